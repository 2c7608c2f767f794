// Panels of a page filled by the host: the create event hands the host the
// panel and its widget, painting places the widget, and every way the
// document goes (a new page, ClearView, the viewer itself) raises the
// destroy event once per panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/Panel.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"
#include "support/OffscreenApp.h"

namespace kniga::test {
namespace {

void Open(TDocViewer& v, const std::string& html) { v.OpenBuffer(html.data(), int(html.size())); }

// A host that fills every panel with a widget of one colour and records the
// events it receives.
struct THost {
  struct Created {
    std::string name, type, src;
    TPanelObj* panel;
  };
  std::vector<Created> created;
  std::vector<TPanelObj*> destroyed;
  std::vector<QPointer<QWidget>> contents;
  int widthOverride = 0;

  void Attach(TDocViewer& v) {
    v.OnPanelCreate = [this](TDocViewer* sender, const std::string& name, const std::string& type,
                             const std::string& src, TPanelObj& panel) {
      created.push_back({name, type, src, &panel});
      if (widthOverride > 0) panel.PanelWidth = widthOverride;
      QWidget* place = TDocViewer::PanelWidget(panel);
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place->parentWidget(), sender->PaintPanel());
      auto* fill = new QWidget(place);
      fill->setAutoFillBackground(true);
      QPalette pal = fill->palette();
      pal.setColor(QPalette::Window, QColor(255, 0, 255));
      fill->setPalette(pal);
      fill->setGeometry(0, 0, 10000, 10000);
      contents.emplace_back(fill);
    };
    v.OnPanelDestroy = [this](TDocViewer*, TPanelObj& panel) { destroyed.push_back(&panel); };
  }
  std::vector<TPanelObj*> CreatedPanels() const {
    std::vector<TPanelObj*> out;
    for (const Created& c : created) out.push_back(c.panel);
    return out;
  }
};

int CountColor(const QImage& img, const QRect& r, QRgb color) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++n;
  return n;
}

class ViewerPanel : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
};

TEST_F(ViewerPanel, HostFillsThePanelAndPaintingPlacesIt) {
  THost host;  // outlives the viewer, which raises destroy events as it goes
  TDocViewer v;
  v.resize(400, 300);
  v.SetBorderStyle(THTMLBorderStyle::htNone);
  host.Attach(v);
  Open(v,
       "<body bgcolor=white><p>Before the panel "
       "<panel name=clock type=\"x-clock\" src=\"clock.dat\" width=80 height=40> after it.</p>"
       "<p><panel name=\"bad name!\" width=30 height=20></p></body>");
  ASSERT_EQ(host.created.size(), 2u);
  EXPECT_EQ(host.created[0].name, "clock");
  EXPECT_EQ(host.created[0].type, "x-clock");
  EXPECT_EQ(host.created[0].src, "clock.dat");
  EXPECT_EQ(host.created[1].name, "");  // not a valid name
  EXPECT_EQ(v.Document().PanelList, host.CreatedPanels());

  const QImage img = v.PaintPanel()->grab().toImage();
  TPanelObj& clock = *host.created[0].panel;
  QWidget* place = TDocViewer::PanelWidget(clock);
  ASSERT_NE(place, nullptr);
  EXPECT_TRUE(place->isVisibleTo(v.PaintPanel()));
  EXPECT_EQ(place->geometry(), QRect(clock.PanelLeft, clock.PanelTop, 80, 40));
  EXPECT_GT(place->x(), 20);  // after the words before it
  // The host's widget shows exactly in the panel's rectangle.
  EXPECT_EQ(CountColor(img, place->geometry(), qRgb(255, 0, 255)), 80 * 40);
  EXPECT_EQ(CountColor(img, QRect(0, 0, img.width(), img.height()), qRgb(255, 0, 255)), 80 * 40 + 30 * 20);

  // Scrolling moves the panel with its text.
  std::string longer = "<body><p>top</p><p>second</p><p><panel width=50 height=50></p>";
  for (int i = 0; i < 60; ++i) longer += "<p>line " + std::to_string(i) + "</p>";
  longer += "</body>";
  Open(v, longer);
  ASSERT_EQ(host.created.size(), 3u);
  TPanelObj& low = *host.created[2].panel;
  v.PaintPanel()->grab();
  const int top = TDocViewer::PanelWidget(low)->y();
  v.SetScrollTop(100);
  v.PaintPanel()->grab();
  ASSERT_EQ(v.ScrollTop(), 100);
  EXPECT_EQ(TDocViewer::PanelWidget(low)->y(), top - 100);
}

TEST_F(ViewerPanel, EveryEndOfTheDocumentRaisesDestroyOncePerPanel) {
  const std::string twoPanels = "<p><panel name=a width=20 height=20> and <panel name=b width=20 height=20></p>";
  THost host;
  std::vector<TPanelObj*> first;
  {
    TDocViewer v;
    host.Attach(v);
    Open(v, twoPanels);
    first = host.CreatedPanels();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(host.destroyed.empty());

    Open(v, twoPanels);  // a new page
    EXPECT_EQ(host.destroyed, first);
    std::vector<TPanelObj*> second;
    for (size_t i = 2; i < host.created.size(); ++i) second.push_back(host.created[i].panel);
    ASSERT_EQ(second.size(), 2u);

    host.destroyed.clear();
    v.ClearView();
    EXPECT_EQ(host.destroyed, second);
    EXPECT_TRUE(v.Document().PanelList.empty());

    host.destroyed.clear();
    Open(v, twoPanels);
    EXPECT_TRUE(host.destroyed.empty());
  }
  // The viewer going takes its last page's panels with it.
  EXPECT_EQ(host.destroyed.size(), 2u);
  // Panel widgets and the host's contents in them are deleted once control
  // returns to the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const auto& w : host.contents) EXPECT_TRUE(w.isNull());
}

TEST_F(ViewerPanel, HostSizesAndHostilePanels) {
  struct Case {
    const char* name;
    std::string html;
    int widthOverride;
    QSize expected;  // of the panel widget
  } cases[] = {
      {"attributes", "<panel width=70 height=30>", 0, {70, 30}},
      {"host widens", "<panel width=70 height=30>", 150, {150, 30}},
      {"huge", "<panel width=2000000000 height=2000000000>", 0, {32767, 32767}},
      {"host asks for too much", "<panel width=70 height=30>", INT_MAX, {32767, 30}},
      {"negative", "<panel width=-5 height=-7>", 0, {30, 20}},  // the default size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THost host;
    TDocViewer v;
    v.resize(400, 300);
    host.widthOverride = c.widthOverride;
    host.Attach(v);
    Open(v, "<p>x " + c.html + " y</p>");
    ASSERT_EQ(host.created.size(), 1u);
    QWidget* place = TDocViewer::PanelWidget(*host.created[0].panel);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->size(), c.expected);
    v.PaintPanel()->grab();
    EXPECT_GE(v.DocHeight(), c.expected.height());
    EXPECT_EQ(v.DocWidth(), std::min(6000, v.DocWidth()));
  }
}

TEST_F(ViewerPanel, WithoutAHostPanelsOnlyTakeTheirPlace) {
  TDocViewer v;
  v.resize(400, 300);
  Open(v, "<p><panel width=60 height=200></p>");
  ASSERT_EQ(v.Document().PanelList.size(), 1u);
  EXPECT_EQ(TDocViewer::PanelWidget(*v.Document().PanelList[0]), nullptr);
  EXPECT_GE(v.DocHeight(), 200);
  EXPECT_TRUE(v.PaintPanel()->findChildren<QWidget*>().isEmpty());
}

TEST_F(ViewerPanel, AFailingDestroyHandlerIsReportedNotFatal) {
  TDocViewer v;
  int calls = 0;
  v.OnPanelCreate = [](TDocViewer*, const std::string&, const std::string&, const std::string&, TPanelObj&) {};
  v.OnPanelDestroy = [&](TDocViewer*, TPanelObj&) {
    ++calls;
    throw std::runtime_error("host failed");
  };
  Open(v, "<panel><panel>");
  v.ClearView();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(v.Document().PanelList.empty());
}

}  // namespace
}  // namespace kniga::test
