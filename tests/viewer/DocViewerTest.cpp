// The viewer control on the offscreen platform: loading, properties, scroll
// bars, positions, link names and painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QtTest/qtestspontaneevent.h>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include "images/EngineImages.h"
#include "images/ImageCache.h"
#include "layout/SectionList.h"
#include "support/BmpWriter.h"
#include "support/TestPaths.h"
#include "viewer/DocViewer.h"
#include "support/OffscreenApp.h"

QT_BEGIN_NAMESPACE
// Exported by Qt GUI for the key events of QTest.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace kniga::test {
namespace {

// Gives a test an application and a temporary folder for its pages. The folder name holds only the
// process id, so tests of one process use the same path in turn, and TearDown has to remove it
// with its contents to keep one test's files from the next.
class DocViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because Qt needs its application object before a widget can be made.
    EnsureApp();
    dir_ = std::filesystem::temp_directory_path() / ("kniga-viewer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Page(const std::string& name, const std::string& html) {
    const std::string path = (dir_ / name).string();
    WriteFile(path, html);
    return path;
  }
  // A page of numbered paragraphs with an anchor at paragraph `anchorAt`.
  std::string LongPage(const std::string& name, int paragraphs, int anchorAt = -1) {
    // With the default of -1 the index never matches, so the page has no anchor.
    std::string html = "<html><body>";
    for (int i = 0; i < paragraphs; ++i) {
      if (i == anchorAt) html += "<a name=\"here\"></a>";
      html += "<p>Paragraph " + std::to_string(i) + " with a little text.</p>";
    }
    return Page(name, html + "</body></html>");
  }
  std::filesystem::path dir_;
};

// Pins the values a new viewer starts with, then the limits of its setters: the cache count is
// held between 0 and 20, and a font size of 4 is raised to 6.
TEST_F(DocViewerTest, DefaultsAndClampedProperties) {
  TDocViewer v;
  EXPECT_EQ(v.width(), 150);
  EXPECT_EQ(v.height(), 150);
  EXPECT_EQ(v.DefFontName(), "Times New Roman");
  EXPECT_EQ(v.DefPreFontName(), "Courier New");
  EXPECT_EQ(v.DefFontSize(), 12);
  EXPECT_EQ(v.DefHotSpotColor(), MakeRGB(0, 0, 255));
  EXPECT_EQ(v.DefVisitedLinkColor(), MakeRGB(128, 0, 128));
  EXPECT_EQ(v.ImageCacheCount(), 5);
  EXPECT_EQ(v.MarginWidth(), 10);
  EXPECT_EQ(v.MarginHeight(), 5);
  EXPECT_EQ(v.HtOptions(), unsigned(htPrintTableBackground));
  EXPECT_TRUE(v.ScrollBars() == TScrollStyle::ssBoth);
  EXPECT_TRUE(v.BorderStyle() == THTMLBorderStyle::htFocused);
  EXPECT_TRUE(v.ViewImages());
  // Asks whether the bar would show if the viewer did, so the check works although the viewer
  // itself is not shown.
  EXPECT_FALSE(v.VScrollBar()->isVisibleTo(&v));
  EXPECT_FALSE(v.Timer()->Active());
  EXPECT_EQ(v.Timer()->Interval(), 200);

  struct {
    int in, out;
  } cacheCases[] = {{50, 20}, {-3, 0}, {7, 7}};
  for (auto c : cacheCases) {
    v.SetImageCacheCount(c.in);
    EXPECT_EQ(v.ImageCacheCount(), c.out) << c.in;
  }
  v.SetDefFontSize(4);
  EXPECT_EQ(v.DefFontSize(), 6);
  // Blanks around the path and the slash at its end are dropped.
  v.SetServerRoot("  /srv/root/ ");
  EXPECT_EQ(v.ServerRoot(), "/srv/root");
}

// A failed load must leave the viewer as it was: the old file name, the old text, and no
// processing state left on.
TEST_F(DocViewerTest, MissingFileRaisesAndKeepsTheOldPage) {
  TDocViewer v;
  v.resize(400, 300);
  const std::string page = Page("a.htm", "<p>old page</p>");
  v.OpenFile(page);
  std::vector<bool> processing;
  // Set after the first load, so the list holds only the events of the failing one.
  v.OnProcessing = [&](TDocViewer*, bool on) { processing.push_back(on); };
  const std::string missing = (dir_ / "nothing.htm").string();
  try {
    v.OpenFile(missing);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Can't locate file: " + missing);
  }
  EXPECT_EQ(v.CurrentFile(), std::filesystem::path(page).lexically_normal().string());
  EXPECT_FALSE(v.Processing());
  // The closing false has to come even though the load ends in an exception.
  EXPECT_EQ(processing, (std::vector<bool>{true, false}));
  EXPECT_GE(v.Document().FindText(0, "old page", true), 0);
}

// The header name is matched without regard to case, while the address keeps its own. A delay of 0
// is reported as 1, a missing address as an empty text, and content that does not begin with a
// number gives no event.
TEST_F(DocViewerTest, RefreshMeta) {
  struct Case {
    std::string httpEq, content;
    int delay;  // -1: no refresh
    std::string url;
  } cases[] = {
      {"refresh", "0; URL=next.htm", 1, "next.htm"},
      {"REFRESH", "5;url=Other.HTM", 5, "Other.HTM"},
      {"Refresh", "3", 3, ""},
      {"refresh", "soon; url=x.htm", -1, ""},
      {"expires", "0; url=x.htm", -1, ""},
  };
  for (const Case& c : cases) {
    TDocViewer v;
    // Stays -1 if the event does not come, which is what the last two rows expect.
    int delay = -1;
    std::string url;
    v.OnMetaRefresh = [&](TDocViewer*, int d, const std::string& u) {
      delay = d;
      url = u;
    };
    const std::string html = "<html><head><meta http-equiv=\"" + c.httpEq + "\" content=\"" + c.content +
                             "\"></head><body>x</body></html>";
    v.OpenBuffer(html.data(), int(html.size()));
    EXPECT_EQ(delay, c.delay) << c.content;
    EXPECT_EQ(url, c.url) << c.content;
  }
}

TEST_F(DocViewerTest, ShortDocumentShowsNoVerticalBarButLeavesRoomForIt) {
  TDocViewer v;
  v.resize(400, 300);
  const std::string page = Page("short.htm", "<p>short</p>");
  v.OpenFile(page);
  EXPECT_FALSE(v.VScrollBar()->isVisibleTo(&v));
  // The width of the bar is taken off although the bar is hidden. Text laid out this way need not
  // be wrapped anew when the bar appears.
  EXPECT_EQ(v.LayoutWidth(), 400 - 3 - v.BarWidth());
  // The option forces the bar to show; with nothing to scroll it is disabled.
  v.SetHtOptions(v.HtOptions() | htShowVScroll);
  EXPECT_TRUE(v.VScrollBar()->isVisibleTo(&v));
  EXPECT_FALSE(v.VScrollBar()->isEnabled());
  EXPECT_EQ(v.PaintPanel()->width(), 400 - v.BarWidth() - 2);

  v.SetScrollBars(TScrollStyle::ssNone);
  EXPECT_EQ(v.LayoutWidth(), 400 - 3);
  // Without the border two more pixels are free: the layout width goes from 397 to 399, and the
  // panel fills the whole control.
  v.SetBorderStyle(THTMLBorderStyle::htNone);
  v.Relayout();
  EXPECT_EQ(v.LayoutWidth(), 400 - 1);
  EXPECT_EQ(v.PaintPanel()->geometry(), QRect(0, 0, 400, 300));
}

TEST_F(DocViewerTest, LongDocumentScrollsAndWideLinesAreCappedAt6000) {
  TDocViewer v;
  v.resize(400, 300);
  v.OpenFile(LongPage("long.htm", 200));
  EXPECT_TRUE(v.VScrollBar()->isVisibleTo(&v));
  EXPECT_GT(v.DocHeight(), 1000);
  v.SetScrollTop(-50);
  EXPECT_EQ(v.ScrollTop(), 0);
  // Far beyond the end, so the position is cut to the last one that still fills the panel:
  // document height less panel height.
  v.SetScrollTop(1 << 30);
  EXPECT_EQ(v.ScrollTop(), v.DocHeight() - v.PaintPanel()->height());
  // The document keeps its own copy of the offset, and the two must agree after a scroll.
  EXPECT_EQ(v.Document().ScrollOffset, v.ScrollTop());

  // One line without a place to break, far wider than the panel. Its width is cut to 6000, which
  // still calls for the horizontal bar.
  const std::string wide = "<pre>" + std::string(3000, 'w') + "</pre>";
  v.OpenBuffer(wide.data(), int(wide.size()));
  EXPECT_EQ(v.DocWidth(), 6000);
  EXPECT_TRUE(v.HScrollBar()->isVisibleTo(&v));
  EXPECT_EQ(v.ScrollTop(), 0);
}

// The steps run on from one another: a line down is 16, a page more is 16 + page, and a line up
// from there is page. At either end further steps change nothing.
TEST_F(DocViewerTest, ScrollBarActionsMoveByLinePageAndToTheEnds) {
  TDocViewer v;
  v.resize(400, 300);
  v.OpenFile(LongPage("bar.htm", 200));
  T32ScrollBar* bar = v.VScrollBar();
  // A page is the panel height less one line of 16 pixels, so one line stays in view across a page
  // step.
  const int page = v.PaintPanel()->height() - 16;
  const int bottom = v.DocHeight() - v.PaintPanel()->height();
  struct Step {
    QAbstractSlider::SliderAction action;
    int expected;
  } steps[] = {
      {QAbstractSlider::SliderSingleStepAdd, 16},   {QAbstractSlider::SliderPageStepAdd, 16 + page},
      {QAbstractSlider::SliderSingleStepSub, page}, {QAbstractSlider::SliderToMaximum, bottom},
      {QAbstractSlider::SliderPageStepAdd, bottom}, {QAbstractSlider::SliderToMinimum, 0},
      {QAbstractSlider::SliderSingleStepSub, 0},
  };
  for (const Step& s : steps) {
    // Works the slider as a user's action would, so the bar's own handling is tested and not just
    // SetScrollTop.
    bar->triggerAction(s.action);
    EXPECT_EQ(v.ScrollTop(), s.expected) << s.action;
    EXPECT_EQ(v.Document().ScrollOffset, s.expected) << s.action;
  }
}

TEST_F(DocViewerTest, ReloadKeepsThePositionAndAnAnchorJumps) {
  TDocViewer v;
  v.resize(400, 300);
  const std::string page = LongPage("anchor.htm", 200, 120);
  v.OpenFile(page);
  v.SetScrollTop(500);
  // Opening the file that is already shown keeps the scroll position, unlike a different file at
  // the end of the test.
  v.OpenFile(page);
  EXPECT_EQ(v.ScrollTop(), 500);
  v.OpenFile(page + "#here");
  const int anchorTop = v.ScrollTop();
  EXPECT_GT(anchorTop, 1000);
  // Anchor names match in any case, and the leading "#" may be given. An unknown name returns
  // false.
  EXPECT_TRUE(v.ScrollToAnchor("#HERE"));
  EXPECT_EQ(v.ScrollTop(), anchorTop);
  EXPECT_FALSE(v.ScrollToAnchor("nowhere"));
  // Another file starts at the top.
  v.OpenFile(LongPage("other.htm", 200));
  EXPECT_EQ(v.ScrollTop(), 0);
}

// A narrower control wraps the text into more lines, so the same pixel offset would show other
// text. The test measures from the nearest saved anchor instead: the anchor may move, but the
// distance from it to the top of the view must not.
TEST_F(DocViewerTest, ResizeKeepsTheSameTextAtTheTop) {
  TDocViewer v;
  v.resize(600, 300);
  v.show();  // resize events reach a shown control at once
  v.OpenFile(LongPage("resize.htm", 300));
  ASSERT_FALSE(v.Document().Positions().empty());
  v.SetScrollTop(3000);
  const int saved = v.SavedPosition();
  // Values from 65536 up name an anchor. Smaller ones are plain scroll offsets, as the 42 below.
  ASSERT_GE(saved, 65536);
  // The upper part of the packed value is the anchor's index plus one: 65536 * 3 + 20 means entry
  // 2 and 20 pixels below it.
  TSectionBase* anchor = v.Document().Positions()[size_t(saved / 65536 - 1)];
  const int offset = v.ScrollTop() - anchor->AnchorY();
  v.resize(250, 300);
  EXPECT_EQ(v.ScrollTop() - anchor->AnchorY(), offset);
  v.RestorePosition(42);
  EXPECT_EQ(v.ScrollTop(), 42);
  v.RestorePosition(0x7FFF0000);  // no such anchor: nothing happens
  EXPECT_EQ(v.ScrollTop(), 42);
}

// Far below the anchor of one long paragraph (more than the 65535 pixels a
// packed position holds), a re-layout keeps the place.
TEST_F(DocViewerTest, ResizeKeepsThePlaceFarBelowAnAnchor) {
  // A single paragraph of 60000 words, so there is no later paragraph whose anchor could lie
  // closer to the scroll position.
  std::string html = "<p>";
  for (int i = 0; i < 60000; ++i) html += "word" + std::to_string(i % 10) + " ";
  html += "</p>";
  TDocViewer v;
  v.resize(500, 300);
  v.show();
  v.OpenBuffer(html.data(), int(html.size()));
  // Makes sure that 90000 can be reached; it lies well past the 65535 limit that this test is
  // about.
  ASSERT_GT(v.DocHeight(), 100000);
  v.SetScrollTop(90000);
  ASSERT_EQ(v.ScrollTop(), 90000);
  v.resize(500, 250);  // the same width: the same layout
  EXPECT_EQ(v.ScrollTop(), 90000);
  // Switching pictures off has no effect on a page without any, so the text must stay where it
  // was.
  v.SetViewImages(false);
  EXPECT_EQ(v.ScrollTop(), 90000);
}

// Two paragraphs hold the word. Each search goes on from the last hit, so the second one must
// scroll further down, and a third must fail without moving anything.
TEST_F(DocViewerTest, SearchTextSelectsScrollsIntoViewAndContinues) {
  std::string html = "<body>";
  for (int i = 0; i < 200; ++i) html += i == 150 || i == 160 ? "<p>a needle here</p>" : "<p>hay</p>";
  html += "</body>";
  TDocViewer v;
  v.resize(400, 300);
  v.OpenBuffer(html.data(), int(html.size()));
  v.PaintPanel()->grab();
  TSectionList& doc = v.Document();
  int tops[2] = {0, 0};
  // Runs the same search twice and stores the scroll position of each hit through the reference.
  for (int& top : tops) {
    ASSERT_TRUE(v.SearchText("NEEDLE", false));
    EXPECT_EQ(doc.SelEnd - doc.SelStart, 6);
    // The caret goes to the end of the hit; this is where the next search starts.
    EXPECT_EQ(v.CaretPos, doc.SelEnd);
    int y = 0, x = 0;
    ASSERT_TRUE(doc.CursorPoint(nullptr, doc.SelStart, y, x));
    EXPECT_GE(y, v.ScrollTop());
    // Leaves 20 pixels at the lower edge, so the line of the hit is in view and not just its top.
    EXPECT_LE(y, v.ScrollTop() + v.PaintPanel()->height() - 20);
    top = v.ScrollTop();
  }
  EXPECT_GT(tops[1], tops[0]);
  const int selStart = doc.SelStart;
  EXPECT_FALSE(v.SearchText("needle", true));  // no third one: selection and view stay
  EXPECT_EQ(doc.SelStart, selStart);
  EXPECT_EQ(v.ScrollTop(), tops[1]);
  v.OpenBuffer(html.data(), int(html.size()));  // a new page searches from its top again
  EXPECT_TRUE(v.SearchText("needle", true));
  EXPECT_EQ(v.ScrollTop(), tops[0]);
}

// A relative name is joined to the page's folder, backslashes become slashes and ".." is folded. A
// name with a leading slash is left alone until a server root is set, and is then put below that
// root.
TEST_F(DocViewerTest, ExpandLinkName) {
  TDocViewer v;
  const std::string page = Page("links.htm", "<p>x</p>");
  v.OpenFile(page);
  const std::string folder = std::filesystem::path(page).lexically_normal().parent_path().string();
  EXPECT_EQ(v.ExpandLinkName("sub/next.htm"), folder + "/sub/next.htm");
  EXPECT_EQ(v.ExpandLinkName("sub\\..\\next.htm"), folder + "/next.htm");
  EXPECT_EQ(v.ExpandLinkName("/abs/x.htm"), "/abs/x.htm");
  v.SetServerRoot("/srv/");
  EXPECT_EQ(v.ExpandLinkName("\\doc\\a.htm"), "/srv/doc/a.htm");
  // The frame base takes the place of the page's folder for relative names.
  v.SetFrameBase("/base/dir/");
  EXPECT_EQ(v.ExpandLinkName("a.htm"), "/base/dir/a.htm");
  // This word works as a switch, not as a folder: the name comes back unchanged.
  v.SetFrameBase("dospath");
  EXPECT_EQ(v.ExpandLinkName("a.htm"), "a.htm");
}

TEST_F(DocViewerTest, LoadsTextAndImageFilesAndClears) {
  TDocViewer v;
  v.resize(300, 200);
  const std::string text = Page("notes.txt", "plain <b>text</b>\nsecond line\n");
  v.OpenTextFile(text);
  EXPECT_TRUE(v.DocKind() == TDocKind::dkText);
  // In a text file the tags are ordinary text and can be found as such.
  EXPECT_GE(v.Document().FindText(0, "<b>text</b>", true), 0);
  v.ClearView();
  EXPECT_EQ(v.Document().FindText(0, "text", false), -1);
  EXPECT_TRUE(v.Base().empty());
  EXPECT_FALSE(v.VScrollBar()->isVisibleTo(&v));
}

TEST_F(DocViewerTest, SwitchingToASharedCacheLetsThePicturesOfTheOldOneGo) {
  const std::string bmp = (dir_ / "dot.bmp").string();
  WriteFile(bmp, ReadFileOrDie(DataDir() + "/images/bmp-24.bmp"));
  const std::string page = Page("pic.htm", "<body><img src=\"dot.bmp\"> text</body>");
  // Declared outside the inner block because it has to outlive the viewer that uses it.
  TStringBitmapList shared;
  {
    TDocViewer v;
    v.resize(300, 200);
    v.OpenFile(page);  // the viewer's own cache now holds the picture
    // The page shown still uses pictures of the viewer's own cache, so the change of cache has to
    // let go of them first.
    v.UseImageCache(&shared);
    // The old page's pictures are gone with the old cache; loading again
    // fills the shared one, and the viewer can be destroyed safely.
    v.OpenFile(page);
    EXPECT_GE(shared.IndexOf(bmp), 0);
    v.grab();
  }
  // The viewer is gone by now, yet the picture remains: destroying a viewer does not empty a cache
  // it shares.
  EXPECT_EQ(shared.Count(), 1);
}

TEST_F(DocViewerTest, PaintsTheDocumentOnItsBackground) {
  TDocViewer v;
  v.resize(300, 200);
  v.SetBorderStyle(THTMLBorderStyle::htNone);
  const std::string html = "<body bgcolor=\"#00FF00\"><font size=7>XXXX</font></body>";
  v.OpenBuffer(html.data(), int(html.size()));
  const QImage img = v.PaintPanel()->grab().toImage();
  ASSERT_FALSE(img.isNull());
  int green = 0, other = 0;
  // The mask removes the alpha byte, so only the colour is compared.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) (img.pixel(x, y) & 0xFFFFFF) == 0x00FF00 ? ++green : ++other;
  // The text covers little of the page, so over half of the pixels must be plain background.
  EXPECT_GT(green, img.width() * img.height() / 2);
  EXPECT_GT(other, 50);  // the text
}

TEST_F(DocViewerTest, BackgroundTilesStayFixedToTheDocument) {
  // One red pixel in the corner of a 4 x 4 blue tile marks where each tile starts.
  Page("tile.bmp", Bmp(4, 4, [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000u : 0x0000FFu; }));
  std::string html = "<body background=\"tile.bmp\">";
  // Paragraphs without visible text make the page tall enough to scroll and leave the background
  // uncovered.
  for (int i = 0; i < 100; ++i) html += "<p>&nbsp;</p>";
  const std::string page = Page("tiled.htm", html + "</body>");
  TDocViewer v;
  v.resize(200, 200);
  v.SetBorderStyle(THTMLBorderStyle::htNone);
  v.OpenFile(page);
  ASSERT_GT(v.DocHeight(), 400);
  // 3 and 6 are no multiples of 4, so a background fixed to the window would show. At scroll 3 the
  // first red row is y = 1, since (1 + 3) % 4 = 0.
  for (int scroll : {0, 3, 6}) {
    v.SetScrollTop(scroll);
    ASSERT_EQ(v.ScrollTop(), scroll);
    const QImage img = v.PaintPanel()->grab().toImage();
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool red = x % 4 == 0 && (y + scroll) % 4 == 0;
        if ((img.pixel(x, y) & 0xFFFFFF) != (red ? 0xFF0000u : 0x0000FFu)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "scroll " << scroll;
  }
}

// A key press and release as QTest::keyClick delivers them (a spontaneous
// event, offered to the window's shortcuts first), without the test library.
void KeyClick(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // Marks the event as coming from the window system, not from the program.
  QSpontaneKeyEvent::setSpontaneous(&press);
  // If a shortcut takes the key, the widget gets no press. The release is sent in either case.
  if (!qt_sendShortcutOverrideEvent(w, press.timestamp(), key, Qt::NoModifier, QString(), false, 1))
    QApplication::instance()->notify(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QSpontaneKeyEvent::setSpontaneous(&release);
  QApplication::instance()->notify(w, &release);
}

// Each key is tested twice: the viewer must claim it before shortcuts see it, and the click itself
// must then scroll. Up and down move by 16 pixels, left and right by 15, and keys at an edge
// change nothing.
TEST_F(DocViewerTest, NavigationKeysScrollThePageAndNoShortcutTakesThem) {
  QWidget window;
  auto* other = new QWidget(&window);  // somewhere the focus could move to
  other->setFocusPolicy(Qt::StrongFocus);
  auto* v = new TDocViewer(&window);
  v->resize(400, 300);
  // The long line gives the page something to scroll sideways; the paragraphs below give it
  // height.
  std::string html = "<pre>" + std::string(200, 'w') + "</pre>";
  for (int i = 0; i < 200; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
  v->OpenBuffer(html.data(), int(html.size()));
  window.show();
  v->setFocus();
  const int page = v->PaintPanel()->height() - 16;
  const int bottom = v->DocHeight() - v->PaintPanel()->height();
  // With less height, the page steps and the jump to the end could meet at the same position and
  // the table would prove less.
  ASSERT_GT(bottom, 2 * page);
  ASSERT_GT(v->HScrollBar()->maximum(), 30);
  struct Step {
    int key;
    int top, left;
  } steps[] = {
      {Qt::Key_Down, 16, 0},       {Qt::Key_Down, 32, 0},          {Qt::Key_Up, 16, 0},
      {Qt::Key_PageDown, 16 + page, 0}, {Qt::Key_PageUp, 16, 0},   {Qt::Key_PageUp, 0, 0},
      {Qt::Key_Up, 0, 0},          {Qt::Key_End, bottom, 0},       {Qt::Key_Down, bottom, 0},
      {Qt::Key_PageDown, bottom, 0}, {Qt::Key_Home, 0, 0},         {Qt::Key_Right, 0, 15},
      {Qt::Key_Right, 0, 30},      {Qt::Key_Left, 0, 15},          {Qt::Key_Left, 0, 0},
      {Qt::Key_Left, 0, 0},
  };
  for (const Step& s : steps) {
    // What the platform asks before it treats a key as a shortcut.
    QKeyEvent probe(QEvent::ShortcutOverride, s.key, Qt::NoModifier);
    // Events start out accepted, so the flag is cleared first; if it is set afterwards, the viewer
    // has claimed the key.
    probe.ignore();
    QApplication::sendEvent(v, &probe);
    EXPECT_TRUE(probe.isAccepted()) << s.key;

    KeyClick(v, s.key);
    EXPECT_EQ(v->ScrollTop(), s.top) << s.key;
    EXPECT_EQ(v->Document().ScrollOffset, s.top) << s.key;
    EXPECT_EQ(v->HScrollPos(), s.left) << s.key;
  }
  // Tab still moves the focus on; other keys are no business of the page.
  QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier);
  letter.ignore();
  QApplication::sendEvent(v, &letter);
  EXPECT_FALSE(letter.isAccepted());
}

// Palette displays: what reaches the screen is in the display's palette;
// full-colour displays get the painted pixels unchanged.
class DocViewerPaletteTest : public DocViewerTest {
 protected:
  void TearDown() override {
    // The display depth is set for the whole process, so it goes back to full colour before the
    // next test.
    InitEngineImages(24);
    DocViewerTest::TearDown();
  }
  QImage PaintPage(TDocViewer& v) {
    // Red rises by 4 with each column and green by 30 with each row, while blue stays at 77. That
    // makes 64 * 8 = 512 different colours, more than either palette can hold.
    Page("ramp.bmp", Bmp(64, 8, [](int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y * 30) << 8 | 77u; }));
    const std::string page = Page("colours.htm",
                                  "<body bgcolor=\"#123456\" text=\"#FEDCBA\"><img src=\"ramp.bmp\">"
                                  "<p><font size=6 color=\"#3A7F11\">Colours</font> <a href=\"x.htm\">link</a>"
                                  "<table bgcolor=\"#E1C2A3\"><tr><td>cell</td></tr></table></body>");
    v.resize(300, 200);
    v.SetBorderStyle(THTMLBorderStyle::htNone);
    v.OpenFile(page);
    // One fixed pixel format, so the tests can compare colours whatever format the grab returns.
    return v.PaintPanel()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(DocViewerPaletteTest, PaletteDisplaysShowOnlyPaletteColours) {
  for (int bits : {8, 4}) {
    SCOPED_TRACE(bits);
    // Set before the viewer is made, as the test expects the viewer to have the matching palette
    // from the start.
    InitEngineImages(bits);
    const TPalette* expected = bits == 8 ? EnginePalette() : &DefaultPalette16();
    ASSERT_NE(expected, nullptr);
    TDocViewer v;
    EXPECT_EQ(v.ScreenPalette(), expected);
    const QImage img = PaintPage(v);
    std::set<uint32_t> palette;
    for (int i = 0; i < expected->Count; ++i) palette.insert(expected->PixelAt(i));
    std::set<uint32_t> seen;
    int outside = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const uint32_t px = img.pixel(x, y) & 0xFFFFFF;
        seen.insert(px);
        if (!palette.count(px)) ++outside;
      }
    EXPECT_EQ(outside, 0);
    // Guards against an empty or one-coloured picture, which would pass the check above without
    // proving anything.
    EXPECT_GT(seen.size(), 3u);  // background, text, picture, cell
  }
}

TEST_F(DocViewerPaletteTest, FullColourPaintingIsUnchanged) {
  InitEngineImages(24);
  TDocViewer v;
  EXPECT_EQ(v.ScreenPalette(), nullptr);
  const QImage img = PaintPage(v);
  // The exact page colour and the picture's exact ramp survive.
  EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1) & 0xFFFFFF, 0x123456u);
  // Collects the painted colours whose blue is 77, the mark of the ramp; the page background has
  // 86 there.
  std::set<uint32_t> ramp;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFF) == 77) ramp.insert(img.pixel(x, y) & 0xFFFFFF);
  // Half of the 512 ramp colours is enough to show that no palette came between, as one of 256
  // entries would have to spend them all on this picture.
  EXPECT_GE(ramp.size(), 64u * 8u / 2);
}

}  // namespace
}  // namespace kniga::test
