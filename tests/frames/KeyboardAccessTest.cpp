// A page without the mouse: Tab and Shift+Tab through links and controls
// (and on across frames), the ring that marks the link reached, Enter that
// follows it; and what a screen reader learns through Qt's accessibility
// interfaces: the page's text, its links with their names and addresses,
// headings and pictures, and a link's press action opening its page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "support/OffscreenApp.h"
#include "viewer/DocViewer.h"
#include "viewer/PaintPanel.h"

namespace kniga::test {
namespace {

// Windows-1251: "Глава" (a heading) and "Дальше" (a link).
const char kLinksPage[] =
    "<html><head><meta http-equiv=content-type content=\"text/html; charset=windows-1251\">"
    "<title>Links</title></head><body>"
    "<h2>\xC3\xEB\xE0\xE2\xE0</h2>"
    "<p>Read <a href=\"one.htm\">the first page</a> or <a href=\"two.htm\">\xC4\xE0\xEB\xFC\xF8\xE5</a>.</p>"
    "<form><input name=q></form>"
    "<p><a href=\"pic.htm\"><img src=\"none.gif\" alt=\"Picture link\" width=20 height=20></a>"
    " <img src=\"none.gif\" alt=\"A plain picture\" width=20 height=20></p>"
    "</body></html>";

struct TAppFirst {
  TAppFirst() { EnsureApp(); }
};

struct TPages : TAppFirst {
  TPages() {
    dir = std::filesystem::temp_directory_path() / ("kniga-access-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Write("links.htm", kLinksPage);
    for (const char* name : {"one.htm", "two.htm", "pic.htm", "end.htm"})
      Write(name, std::string("<p>Page ") + name + "</p>");
    Write("left.htm", "<p><a href=\"one.htm\">L1</a> <a href=\"two.htm\">L2</a></p>");
    Write("right.htm", "<p><a href=\"end.htm\">R1</a></p>");
    Write("set.htm",
          "<frameset cols=\"50%,50%\"><frame name=a src=\"left.htm\"><frame name=b src=\"right.htm\"></frameset>");
    fv.setAttribute(Qt::WA_DontShowOnScreen);
    fv.resize(640, 400);
    fv.show();
    QApplication::setActiveWindow(&fv);
  }
  ~TPages() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  void Open(const std::string& name) {
    fv.OpenFile((dir / name).string());
    Settle();
  }
  void Settle() {
    fv.grab();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TDocViewer* Viewer(size_t i = 0) { return fv.CurrentSet()->Viewers.at(i); }
  std::string Shown() { return std::filesystem::path(fv.CurrentFileName()).filename().string(); }
  // The link the ring marks in viewer v, by its words; "" for none.
  static std::string Ringed(TDocViewer* v) {
    const int i = v->FocusedItem();
    if (i < 0 || !v->hasFocus()) return "";
    const TPageItem& item = v->Items()[size_t(i)];
    return item.Kind == TPageItemKind::Link ? item.Text : "control";
  }
  std::filesystem::path dir;
  TFrameViewer fv;
};

// The accessible children of the viewer with the given role.
std::vector<QAccessibleInterface*> ChildrenWithRole(QAccessibleInterface* viewer, QAccessible::Role role) {
  std::vector<QAccessibleInterface*> out;
  for (int i = 0; i < viewer->childCount(); ++i)
    if (QAccessibleInterface* c = viewer->child(i); c && c->role() == role) out.push_back(c);
  return out;
}

TEST(PageAccessibility, TheViewerTellsItsTextLinksHeadingsAndPictures) {
  TPages p;
  p.Open("links.htm");
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(p.Viewer());
  ASSERT_NE(acc, nullptr);
  EXPECT_EQ(acc->role(), QAccessible::Document);
  EXPECT_EQ(acc->text(QAccessible::Name), "Links");
  QAccessibleTextInterface* text = acc->textInterface();
  ASSERT_NE(text, nullptr);
  const QString all = text->text(0, text->characterCount());
  EXPECT_TRUE(all.contains(QString::fromUtf8("Глава"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QString::fromUtf8("Read the first page or Дальше."))) << all.toStdString();

  const auto links = ChildrenWithRole(acc, QAccessible::Link);
  ASSERT_EQ(links.size(), 3u);
  const struct {
    const char* name;
    const char* url;
  } expected[] = {{"the first page", "one.htm"}, {"Дальше", "two.htm"}, {"Picture link", "pic.htm"}};
  for (size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(links[i]->text(QAccessible::Name), QString::fromUtf8(expected[i].name)) << i;
    EXPECT_EQ(links[i]->text(QAccessible::Description), expected[i].url) << i;
    EXPECT_TRUE(links[i]->state().linked);
    ASSERT_NE(links[i]->actionInterface(), nullptr);
    EXPECT_TRUE(links[i]->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_FALSE(links[i]->rect().isEmpty()) << i;
    EXPECT_EQ(links[i]->parent(), acc);
  }
  const auto headings = ChildrenWithRole(acc, QAccessible::Heading);
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings[0]->text(QAccessible::Name), QString::fromUtf8("Глава"));
  const auto pictures = ChildrenWithRole(acc, QAccessible::Graphic);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0]->text(QAccessible::Name), "Picture link");
  EXPECT_EQ(pictures[1]->text(QAccessible::Name), "A plain picture");
}

TEST(PageAccessibility, PressingALinkOpensItsPage) {
  TPages p;
  p.Open("links.htm");
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(p.Viewer());
  const auto links = ChildrenWithRole(acc, QAccessible::Link);
  ASSERT_EQ(links.size(), 3u);
  links[1]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  p.Settle();
  EXPECT_EQ(p.Shown(), "two.htm");
  // The children of the page before are stale now, the new page's are new.
  EXPECT_FALSE(links[1]->isValid());
  QAccessibleInterface* now = QAccessible::queryAccessibleInterface(p.Viewer());
  EXPECT_TRUE(ChildrenWithRole(now, QAccessible::Link).empty());
  EXPECT_TRUE(now->textInterface()->text(0, now->textInterface()->characterCount()).contains("Page two.htm"));
}

TEST(PageAccessibility, SelectionAndCaretGoBothWays) {
  TPages p;
  p.Open("links.htm");
  TDocViewer* v = p.Viewer();
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(v)->textInterface();
  const QString all = text->text(0, text->characterCount());
  const int at = int(all.indexOf("first"));
  ASSERT_GE(at, 0);
  // Selected through the interface: the page shows and copies that text.
  text->setSelection(0, at, at + 5);
  EXPECT_EQ(v->SelectedText(), "first");
  // Selected on the page (a search): the interface reports it.
  ASSERT_TRUE(v->SearchText("page or", false));
  int start = 0, end = 0;
  ASSERT_EQ(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  EXPECT_EQ(text->text(start, end), "page or");
  EXPECT_EQ(text->cursorPosition(), end);
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);
}

TEST(PageKeyboard, TabStepsThroughLinksAndControlsAndEnterFollows) {
  TPages p;
  p.Open("links.htm");
  TDocViewer* v = p.Viewer();
  v->setFocus(Qt::OtherFocusReason);
  const QImage before = v->PaintPanel()->grab().toImage();
  QTest::keyClick(v, Qt::Key_Tab);
  EXPECT_EQ(p.Ringed(v), "the first page");
  // The ring is drawn on the page.
  EXPECT_NE(v->PaintPanel()->grab().toImage(), before);
  QTest::keyClick(v, Qt::Key_Tab);
  EXPECT_EQ(p.Ringed(v), "\xC4\xE0\xEB\xFC\xF8\xE5");
  // The form's field comes next, in document order; Tab goes on from it.
  QTest::keyClick(v, Qt::Key_Tab);
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(v->isAncestorOf(field));
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(p.Ringed(v), "Picture link");
  // Shift+Tab goes back through the field to the second link.
  QTest::keyClick(v, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), field);
  QTest::keyClick(field, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(p.Ringed(v), "\xC4\xE0\xEB\xFC\xF8\xE5");
  QTest::keyClick(v, Qt::Key_Return);
  p.Settle();
  EXPECT_EQ(p.Shown(), "two.htm");
}

TEST(PageKeyboard, TabGoesOnIntoTheNextFrameAndBack) {
  TPages p;
  p.Open("set.htm");
  ASSERT_EQ(p.fv.CurrentSet()->Viewers.size(), 2u);
  TDocViewer* left = p.Viewer(0);
  TDocViewer* right = p.Viewer(1);
  left->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(left, Qt::Key_Tab);
  QTest::keyClick(left, Qt::Key_Tab);
  EXPECT_EQ(p.Ringed(left), "L2");
  QTest::keyClick(left, Qt::Key_Tab);
  EXPECT_TRUE(right->hasFocus());
  EXPECT_EQ(p.Ringed(right), "R1");
  QTest::keyClick(right, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(left->hasFocus());
  EXPECT_EQ(p.Ringed(left), "L2");
  // Enter in a frame follows the link as a click in it does.
  QTest::keyClick(left, Qt::Key_Tab);
  QTest::keyClick(right, Qt::Key_Return);
  p.Settle();
  EXPECT_EQ(std::filesystem::path(p.fv.CurrentSet()->Viewers.at(1)->CurrentFile()).filename(), "end.htm");
}

TEST(PageKeyboard, AMouseClickTakesTheRingAway) {
  TPages p;
  p.Open("links.htm");
  TDocViewer* v = p.Viewer();
  v->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(v, Qt::Key_Tab);
  ASSERT_EQ(p.Ringed(v), "the first page");
  QTest::mouseClick(v->PaintPanel(), Qt::LeftButton, Qt::NoModifier, QPoint(v->PaintPanel()->width() - 5, 5));
  EXPECT_EQ(p.Ringed(v), "");
  // Enter without a ring follows nothing.
  QTest::keyClick(v, Qt::Key_Return);
  p.Settle();
  EXPECT_EQ(p.Shown(), "links.htm");
}

TEST(PageKeyboard, APageThatReplacesTheFocusedOneTakesTheFocusWithoutARing) {
  TPages p;
  p.Open("links.htm");
  p.Viewer()->setFocus(Qt::MouseFocusReason);
  // Followed by the mouse, by Enter, and through a frame set and back.
  for (const char* next : {"left.htm", "set.htm", "links.htm"}) {
    p.Open(next);
    TDocViewer* v = p.fv.ActiveViewer() ? p.fv.ActiveViewer() : p.Viewer();
    EXPECT_TRUE(v->hasFocus() || p.fv.isAncestorOf(QApplication::focusWidget())) << next;
    EXPECT_EQ(p.Ringed(v), "") << next;
  }
  QTest::keyClick(p.Viewer(), Qt::Key_Tab);
  ASSERT_EQ(p.Ringed(p.Viewer()), "the first page");
  QTest::keyClick(p.Viewer(), Qt::Key_Return);
  p.Settle();
  EXPECT_EQ(p.Shown(), "one.htm");
  EXPECT_TRUE(p.Viewer()->hasFocus());
  EXPECT_EQ(p.Ringed(p.Viewer()), "");
}

}  // namespace
}  // namespace kniga::test
