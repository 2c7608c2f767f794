// The page zoom of one viewer: the layout for the narrower width, the
// enlarged painting (pictures smoothly, controls with the page), the place
// being read kept across steps, and 100 % painting as if never zoomed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <filesystem>
#include <string>

#include "layout/SectionList.h"
#include "support/BmpWriter.h"
#include "support/OffscreenApp.h"
#include "support/TestPaths.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {

class ZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    dir_ = std::filesystem::temp_directory_path() / ("kniga-zoom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Page(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    WriteFile(path, bytes);
    return path;
  }
  // A viewer without border or margins, shown, of the given size.
  static void SetUpViewer(TDocViewer& v, int w, int h) {
    v.SetBorderStyle(THTMLBorderStyle::htNone);
    v.SetMarginWidth(0);
    v.SetMarginHeight(0);
    v.resize(w, h);
    v.show();
  }
  static QImage Shot(TDocViewer& v) { return v.PaintPanel()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Where the first line holding text (page's code page) starts, in page
  // pixels, and its character position.
  static int LineTop(TDocViewer& v, const std::string& text, int* cursor = nullptr) {
    const int at = v.Document().FindText(0, text, true);
    EXPECT_GE(at, 0) << text;
    int y = -1, x = 0;
    EXPECT_TRUE(v.Document().CursorPoint(nullptr, at, y, x));
    if (cursor) *cursor = at;
    return y;
  }
  std::filesystem::path dir_;
};

// A page of wrapped paragraphs, each numbered, so that a narrower layout
// moves every line.
std::string Paragraphs(int count) {
  std::string html;
  for (int i = 0; i < count; ++i)
    html += "<p>Paragraph " + std::to_string(i) + " has words enough to wrap at any of the widths tried here.</p>";
  return html;
}

TEST_F(ZoomTest, ZoomedPageIsLaidOutNarrowerAndPaintedEnlarged) {
  const std::string page =
      Page("box.htm", "<body bgcolor=white><table cellspacing=0 cellpadding=0 border=0><tr>"
                      "<td bgcolor=black width=100 height=50></td></tr></table>" +
                          Paragraphs(30) + "</body>");
  TDocViewer plain, zoomed;
  SetUpViewer(plain, 400, 300);
  SetUpViewer(zoomed, 400, 300);
  zoomed.SetZoom(200);
  EXPECT_EQ(zoomed.Zoom(), 200);
  plain.OpenFile(page);
  zoomed.OpenFile(page);
  EXPECT_EQ(zoomed.LayoutWidth(), plain.LayoutWidth() / 2);
  EXPECT_GT(zoomed.DocHeight(), plain.DocHeight());  // the same text in half the width

  // The 100 x 50 black cell covers 200 x 100 pixels of the view.
  const QImage a = Shot(plain), b = Shot(zoomed);
  struct {
    int x, y;
    bool blackPlain, blackZoomed;
  } points[] = {{5, 5, true, true}, {95, 45, true, true}, {105, 45, false, true},
                {195, 95, false, true}, {205, 95, false, false}, {195, 105, false, false}};
  for (const auto& p : points) {
    EXPECT_EQ(a.pixel(p.x, p.y) == qRgb(0, 0, 0), p.blackPlain) << p.x << "," << p.y;
    EXPECT_EQ(b.pixel(p.x, p.y) == qRgb(0, 0, 0), p.blackZoomed) << p.x << "," << p.y;
  }
}

TEST_F(ZoomTest, ZoomStepsAndDamagedLevels) {
  TDocViewer v;
  struct {
    int asked, kept;
  } cases[] = {{150, 150}, {10, 50}, {-100, 50}, {301, 300}, {100000, 300}, {67, 67}};
  for (const auto& c : cases) {
    v.SetZoom(c.asked);
    EXPECT_EQ(v.Zoom(), c.kept) << c.asked;
  }
  EXPECT_EQ(TZoom::StepIn(100), 110);
  EXPECT_EQ(TZoom::StepOut(100), 90);
  EXPECT_EQ(TZoom::StepIn(300), 300);
  EXPECT_EQ(TZoom::StepOut(50), 50);
  EXPECT_EQ(TZoom::StepIn(120), 125);  // a level between steps goes to the next one
  EXPECT_EQ(TZoom::StepOut(120), 110);
  // Page and view pixels: page pixels round down, also left of the view.
  const TZoom z(150);
  EXPECT_EQ(z.ToView(10), 15);
  EXPECT_EQ(z.ToPage(15), 10);
  EXPECT_EQ(z.ToPage(-1), -1);
  EXPECT_EQ(z.ToPageCeil(16), 11);
  EXPECT_EQ(z.ToView(-4000), -6000);
}

// Every zoom step keeps the line that was at the top of the view there,
// also inside a layout table's column, and back at 100 % the page is where
// it was.
TEST_F(ZoomTest, StepsKeepTheTextAtTheTopOfTheView) {
  struct {
    const char* what;
    std::string html;
  } pages[] = {
      {"plain paragraphs", Paragraphs(150)},
      {"a layout table's second column",
       "<table width=100%><tr><td width=25% valign=top>Contents<br>Index</td><td>" + Paragraphs(150) +
           "</td></tr></table>"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.what);
    TDocViewer v;
    SetUpViewer(v, 500, 300);
    v.OpenFile(Page("top.htm", p.html));
    Shot(v);
    int cursor = 0;
    const int startTop = LineTop(v, "Paragraph 90 ", &cursor);
    v.SetScrollTop(startTop + 3);  // a little into the line
    for (int zoom : {200, 75, 300, 50, 110, 100}) {
      v.SetZoom(zoom);
      Shot(v);
      int y = 0, x = 0;
      ASSERT_TRUE(v.Document().CursorPoint(nullptr, cursor, y, x));
      EXPECT_EQ(v.ScrollTop(), y + 3) << zoom;
    }
    EXPECT_EQ(v.ScrollTop(), startTop + 3);
  }
}

// Back at 100 % the view paints exactly what a viewer never zoomed paints.
TEST_F(ZoomTest, BackAtNormalPaintsAsNeverZoomed) {
  Page("pic.bmp", Bmp(30, 20, [](int x, int y) { return (x + y) % 2 ? 0xFF0000u : 0x0000FFu; }));
  const std::string page = Page("mixed.htm", "<h1>Title</h1><p><img src=\"pic.bmp\"> and a <a href=x.htm>link</a>"
                                             "<hr><ul><li>one<li>two</ul><table border=2><tr><td>cell</table>" +
                                                 Paragraphs(10));
  TDocViewer never, back;
  SetUpViewer(never, 400, 300);
  SetUpViewer(back, 400, 300);
  never.OpenFile(page);
  back.OpenFile(page);
  back.SetScrollTop(40);
  back.SetZoom(250);
  Shot(back);
  back.SetZoom(100);
  back.SetScrollTop(0);
  EXPECT_EQ(Shot(back), Shot(never));
}

// A picture enlarged is scaled smoothly: between a black and a white pixel
// of it lie greys, not a hard step.
TEST_F(ZoomTest, PicturesAreEnlargedSmoothly) {
  Page("stripes.bmp", Bmp(8, 8, [](int x, int) { return x % 2 ? 0xFFFFFFu : 0x000000u; }));
  TDocViewer v;
  SetUpViewer(v, 300, 200);
  v.SetZoom(300);
  v.OpenFile(Page("pic.htm", "<body bgcolor=white><img src=\"stripes.bmp\"></body>"));
  const QImage shot = Shot(v);
  int greys = 0;
  for (int x = 0; x < 24; ++x) {
    const int g = qGray(shot.pixel(x, 12));
    if (g > 40 && g < 215) ++greys;
  }
  EXPECT_GE(greys, 4);
  // And its black columns still lie where the picture's are: three view
  // pixels each.
  EXPECT_LT(qGray(shot.pixel(1, 12)), 60);
  EXPECT_GT(qGray(shot.pixel(4, 12)), 195);
}

// A page's form control moves and grows with the page; the layout keeps
// its size in page pixels.
TEST_F(ZoomTest, FormControlsScaleWithThePage) {
  TDocViewer v;
  SetUpViewer(v, 500, 300);
  v.OpenFile(Page("form.htm", "<p>Name: <input type=text size=12 value=\"Ivan\"></p>"));
  Shot(v);
  // The shown one: the widget measured for the kind waits hidden for its
  // deletion.
  auto control = [&]() -> QWidget* {
    for (QWidget* w : v.PaintPanel()->findChildren<QWidget*>("kniga-form-control"))
      if (w->isVisible()) return w;
    return nullptr;
  };
  QWidget* w = control();
  ASSERT_NE(w, nullptr);
  const QRect before = w->geometry();
  const QFontInfo fontBefore(w->font());
  v.SetZoom(200);
  Shot(v);
  w = control();
  ASSERT_NE(w, nullptr);
  const QRect after = w->geometry();
  EXPECT_NEAR(after.x(), 2 * before.x(), 2);
  EXPECT_NEAR(after.y(), 2 * before.y(), 2);
  EXPECT_NEAR(after.width(), 2 * before.width(), 2);
  EXPECT_NEAR(after.height(), 2 * before.height(), 2);
  EXPECT_GE(QFontInfo(w->font()).pixelSize(), 2 * fontBefore.pixelSize() - 1);
  EXPECT_TRUE(w->isVisible());
  v.SetZoom(100);
  Shot(v);
  EXPECT_EQ(control()->geometry(), before);
}

// Ctrl and the wheel ask the host for zoom steps by whole notches; the
// page does not scroll.
TEST_F(ZoomTest, CtrlWheelAsksForStepsAndDoesNotScroll) {
  TDocViewer v;
  SetUpViewer(v, 400, 300);
  v.OpenFile(Page("wheel.htm", Paragraphs(100)));
  v.SetScrollTop(500);
  int asked = 0;
  v.OnZoomWheel = [&](TDocViewer*, int notches) { asked += notches; };
  struct {
    int angle, times, total;
  } turns[] = {{120, 1, 1}, {-240, 1, -1}, {30, 3, -1}, {30, 1, 0}, {360, 1, 3}};
  for (const auto& t : turns) {
    for (int i = 0; i < t.times; ++i) {
      QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, t.angle), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&v, &e);
    }
    EXPECT_EQ(asked, t.total) << t.angle;
  }
  EXPECT_EQ(v.ScrollTop(), 500);
  // Zoomed, a wheel notch still moves the view 60 of its pixels.
  v.SetZoom(200);
  const int top = v.ScrollTop();
  QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(&v, &e);
  EXPECT_EQ(v.ScrollTop(), top + 30);
}

}  // namespace
}  // namespace kniga::test
