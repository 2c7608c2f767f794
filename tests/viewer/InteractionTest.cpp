// The viewer driven as a user drives it (offscreen platform, QTest): mouse
// on links, pictures and text, selecting, copying, the wheel, the keys, the
// scroll modes, and event handlers that replace the page under the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "layout/SectionList.h"
#include "platform/QtSurface.h"
#include "platform/TextConvert.h"
#include "support/BmpWriter.h"
#include "support/ManualTime.h"
#include "support/TestPaths.h"
#include "viewer/DocViewer.h"
#include "viewer/PageText.h"
#include "support/OffscreenApp.h"

namespace kniga::test {
namespace {

// Page text is written here in UTF-8 and stored as Windows-1251.
std::string Cp1251(const std::string& utf8) { return TCodePage::Get(1251).FromUtf8(utf8); }
std::string Utf8(const std::string& cp1251) { return TCodePage::Get(1251).ToUtf8(cp1251); }

class InteractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    dir_ = std::filesystem::temp_directory_path() / ("kniga-interaction-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The viewer's timers run on a clock the tests advance.
    TDocViewer::LastScrollTick = 0;
    v_ = std::make_unique<TDocViewer>(nullptr, &time_);
    v_->SetBorderStyle(THTMLBorderStyle::htNone);
    v_->resize(400, 300);
    v_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v_.get(), 30000));
  }
  void TearDown() override {
    v_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    WriteFile(path, bytes);
    return path;
  }
  // Opens a page given in UTF-8 and paints it, so that hit tests answer for
  // what is shown.
  void Open(const std::string& utf8Html, const std::string& name = "page.htm") {
    v_->OpenFile(File(name, Cp1251(utf8Html)));
    Paint();
  }
  void Paint() { v_->PaintPanel()->grab(); }
  QWidget* Panel() { return v_->PaintPanel(); }
  TSectionList& Doc() { return v_->Document(); }
  // Lets ms milliseconds of the viewer's time pass, its timers firing.
  void Elapse(int ms) { time_.Advance(ms); }

  // The panel point over character `offset` of the first occurrence of the
  // text (UTF-8), a little inside the character.
  QPoint At(const std::string& utf8, int offset = 0) {
    const int pos = Doc().FindText(0, Cp1251(utf8), true) + offset;
    EXPECT_GE(pos, offset) << utf8;
    TQtSurface s(1, 1);
    int y = 0, x = 0, y2 = 0, x2 = 0;
    EXPECT_TRUE(Doc().CursorPoint(&s, pos, y, x)) << utf8;
    const int right = Doc().CursorPoint(&s, pos + 1, y2, x2) && y2 == y ? x2 : x + 6;
    return {x + std::max(1, (right - x) / 3), y - v_->ScrollTop() + 8};
  }
  std::string Selected() { return Utf8(v_->SelectedText()); }
  // The characters of the selection range, without the line breaks a copy adds.
  std::string SelectedChars() {
    std::string out;
    for (int i = Doc().SelStart; i < Doc().SelEnd; ++i) {
      char c = 0;
      TSectionBase* owner = nullptr;
      if (Doc().CharAtCursor(i, c, owner)) out += c;
    }
    return Utf8(out);
  }

  std::filesystem::path dir_;
  TManualTime time_;
  std::unique_ptr<TDocViewer> v_;
};

const char* LinkPage =
    "<p>Plain words here and <a href=\"next.htm#part\" target=\"side\">the link</a> after.</p>"
    "<p>Second paragraph.</p>";

TEST_F(InteractionTest, ClickOnALinkFollowsItAndADragOntoItSelects) {
  Open(LinkPage);
  std::vector<std::string> clicks;
  v_->OnHotSpotClick = [&](TDocViewer*, const std::string& src, bool& handled) {
    clicks.push_back(src);
    handled = true;
  };
  QTest::mouseClick(Panel(), Qt::LeftButton, {}, At("the link", 2));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], "next.htm#part");
  EXPECT_EQ(v_->LinkURL, "next.htm#part");
  EXPECT_EQ(v_->LinkTarget, "side");
  EXPECT_TRUE(v_->LinkFollowed());
  EXPECT_EQ(Doc().SelStart, Doc().SelEnd);
  EXPECT_FALSE(v_->LeftDown());

  // Pressed on text, dragged onto the link and released there: a selection.
  QTest::mousePress(Panel(), Qt::LeftButton, {}, At("Plain"));
  EXPECT_TRUE(v_->LeftDown());
  EXPECT_TRUE(v_->Selecting());
  QTest::mouseMove(Panel(), At("the link", 4));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, At("the link", 4));
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(v_->LinkFollowed());
  EXPECT_EQ(Selected(), "Plain words here and the ");
  EXPECT_FALSE(v_->Selecting());
  // The caret is at the end the mouse went to.
  EXPECT_EQ(v_->CaretPos, Doc().SelEnd);
  EXPECT_EQ(v_->SelectionLength(), -(Doc().SelEnd - Doc().SelStart));
}

// On a zoomed page the mouse finds what is drawn under it: the link, the
// word, the text a drag covers. The page point of At() is enlarged to the
// view's.
TEST_F(InteractionTest, ZoomedPageAnswersTheMouseWhereItIsShown) {
  v_->SetZoom(200);
  Open(LinkPage);
  std::vector<std::string> clicks;
  v_->OnHotSpotClick = [&](TDocViewer*, const std::string& src, bool& handled) {
    clicks.push_back(src);
    handled = true;
  };
  auto shown = [](QPoint page) { return page * 2; };
  QTest::mouseDClick(Panel(), Qt::LeftButton, {}, shown(At("Second", 2)));
  EXPECT_EQ(SelectedChars(), "Second");
  // Where the link lies on the page, the zoomed view shows plain words.
  QTest::mouseClick(Panel(), Qt::LeftButton, {}, At("the link", 2));
  EXPECT_TRUE(clicks.empty());
  QTest::mouseMove(Panel(), shown(At("the link", 2)));
  EXPECT_EQ(v_->PanelCursor(), crLinkHand);
  QTest::mouseClick(Panel(), Qt::LeftButton, {}, shown(At("the link", 2)));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], "next.htm#part");
  QTest::mousePress(Panel(), Qt::LeftButton, {}, shown(At("Plain")));
  QTest::mouseMove(Panel(), shown(At("here", 2)));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, shown(At("here", 2)));
  EXPECT_EQ(Selected(), "Plain words he");
}

TEST_F(InteractionTest, DoubleClickSelectsTheWordUnderTheMouse) {
  Open("<p>Съешь ещё этих мягких булок, well-known 42nd</p><p>Вторая строка</p>");
  int doubles = 0;
  v_->OnMouseDouble = [&](TDocViewer*, Qt::MouseButton b, Qt::KeyboardModifiers, int, int) {
    EXPECT_EQ(b, Qt::LeftButton);
    ++doubles;
  };
  struct Case {
    const char* text;
    int offset;
    const char* word;
  } cases[] = {
      {"мягких", 2, "мягких"},
      {"ещё", 0, "ещё"},        // ё lies outside the 192..255 letters of the code page
      {"булок", 4, "булок"},    // the last letter, not the comma after it
      {"known", 1, "known"},    // a hyphen splits the word
      {"well", 3, "well"},
      {"42nd", 1, "42nd"},
      {"Вторая", 0, "Вторая"},  // another paragraph, its own word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QTest::mouseDClick(Panel(), Qt::LeftButton, {}, At(c.text, c.offset));
    EXPECT_EQ(SelectedChars(), c.word);
    EXPECT_EQ(v_->CaretPos, Doc().SelStart);
  }
  EXPECT_EQ(doubles, int(std::size(cases)));
  // On a blank: nothing is selected, the event is still raised.
  Doc().SelStart = Doc().SelEnd = 0;
  QTest::mouseDClick(Panel(), Qt::LeftButton, {}, At("булок", 5));
  EXPECT_EQ(Doc().SelStart, Doc().SelEnd);
  EXPECT_EQ(doubles, int(std::size(cases)) + 1);
}

TEST_F(InteractionTest, DoubleClickOnALinkFollowsItOnceAndSelectsNothing) {
  Open(LinkPage);
  int clicks = 0;
  v_->OnHotSpotClick = [&](TDocViewer*, const std::string&, bool& handled) {
    ++clicks;
    handled = true;
  };
  const QPoint p = At("link", 1);
  QTest::mousePress(Panel(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(Panel(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, p);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Doc().SelStart, Doc().SelEnd);
}

TEST_F(InteractionTest, CopyPutsTheSelectionOnTheClipboardAsUnicode) {
  Open("<p>Первая строка текста.</p><p>Second&nbsp;line.</p>");
  QClipboard* clip = QGuiApplication::clipboard();
  clip->setText("before");
  v_->CopySelected();  // nothing selected: the clipboard stays
  EXPECT_EQ(clip->text(), "before");

  v_->SelectEverything();
  EXPECT_EQ(Doc().SelStart, 0);
  v_->CopySelected();
  EXPECT_EQ(clip->text(), QString::fromUtf8("Первая строка текста.\r\nSecond line.\r\n"));

  // The keyboard's copy and select-all.
  Doc().SelStart = Doc().SelEnd = 0;
  clip->setText("before");
  v_->setFocus();
  QTest::keyClick(v_.get(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(v_.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(clip->text().startsWith(QString::fromUtf8("Первая")));

  // A mouse selection copies what it covers.
  QTest::mousePress(Panel(), Qt::LeftButton, {}, At("строка"));
  QTest::mouseMove(Panel(), At("текста", 0));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, At("текста", 0));
  v_->CopySelected();
  EXPECT_EQ(clip->text(), QString::fromUtf8("строка "));

  // NoSelect: select-all does nothing.
  v_->SetNoSelect(true);
  v_->SelectEverything();
  EXPECT_EQ(Doc().SelStart, -1);
}

TEST_F(InteractionTest, PageTextOperationsOfTheFrameViewer) {
  const std::string html = "<p>" + std::string(32000, 'x') + "</p><p>" + Cp1251("Найти Слово и слово") + "</p>";
  v_->OpenBuffer(html.data(), int(html.size()));
  QClipboard* clip = QGuiApplication::clipboard();
  clip->setText("before");
  CopyFromPage(v_.get());  // no selection
  EXPECT_EQ(clip->text(), "before");

  // Any length copies whole, the caret at either end (here the first
  // paragraph with its end).
  Doc().SelStart = 0;
  Doc().SelEnd = 32000;
  for (int caret : {0, 32000}) {
    clip->setText("before");
    v_->CaretPos = caret;
    CopyFromPage(v_.get());
    EXPECT_EQ(clip->text(), QString(32000, QLatin1Char('x')) + "\r\n") << caret;
  }
  SelectAllInPage(v_.get());
  EXPECT_EQ(Doc().SelStart, 0);
  EXPECT_GT(Doc().SelEnd, 32000);

  // Find: case-blind finds the capital word, then the next one; with case
  // only the small one.
  v_->CaretPos = 0;
  EXPECT_TRUE(FindInPage(v_.get(), Cp1251("слово"), false));
  const int first = Doc().SelStart;
  EXPECT_TRUE(FindInPage(v_.get(), Cp1251("слово"), false));
  EXPECT_GT(Doc().SelStart, first);
  v_->CaretPos = 0;
  EXPECT_TRUE(FindInPage(v_.get(), Cp1251("слово"), true));
  EXPECT_EQ(Doc().SelStart, first + 8);
  EXPECT_FALSE(FindInPage(v_.get(), Cp1251("слово"), true));

  // With no active viewer nothing happens.
  SelectAllInPage(nullptr);
  CopyFromPage(nullptr);
  EXPECT_FALSE(FindInPage(nullptr, "x", false));
}

TEST_F(InteractionTest, WheelScrollsHalfTheTurnAndTouchpadsByPixels) {
  std::string html;
  for (int i = 0; i < 200; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
  Open(html);
  v_->SetScrollTop(1000);
  struct Turn {
    QPoint pixels, angle;
    int times;
    int top;
  } turns[] = {
      {{}, {0, -120}, 1, 1060},  // one notch back: 60 pixels down
      {{}, {0, 120}, 2, 940},
      {{}, {0, -15}, 8, 1000},   // eighths of a notch add up
      {{0, -37}, {0, -15}, 1, 1037},
      {{0, 500}, {0, 120}, 1, 537},
  };
  for (const Turn& t : turns) {
    for (int i = 0; i < t.times; ++i) {
      QWheelEvent e(QPointF(50, 50), QPointF(50, 50), t.pixels, t.angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(v_.get(), &e);
      EXPECT_TRUE(e.isAccepted());
    }
    EXPECT_EQ(v_->ScrollTop(), t.top) << t.angle.y() << " " << t.pixels.y();
  }
}

TEST_F(InteractionTest, HoverShowsCursorsAndLeavingTheViewerClearsTheLink) {
  Open(LinkPage + std::string("<p><br><br><br><br></p><p>End.</p>"));
  std::vector<std::string> covered;
  v_->OnHotSpotCovered = [&](TDocViewer*, const std::string& src) { covered.push_back(src); };
  struct Spot {
    QPoint at;
    int cursor;
  } spots[] = {
      {At("Plain", 1), crText},
      {At("the link", 1), crLinkHand},
      {QPoint(390, 200), crArrow},  // right of all text
  };
  for (const Spot& s : spots) {
    QTest::mouseMove(Panel(), s.at);
    EXPECT_EQ(v_->PanelCursor(), s.cursor) << s.at.x() << "," << s.at.y();
    EXPECT_EQ(Panel()->cursor().shape(), s.cursor == crArrow ? Qt::ArrowCursor : Qt::BitmapCursor);
  }
  EXPECT_EQ(covered, (std::vector<std::string>{"next.htm#part", ""}));

  QTest::mouseMove(Panel(), At("the link", 1));
  EXPECT_TRUE(v_->Timer()->Active());
  // The mouse leaves the viewer while over the link: noticed within 200 ms.
  QCursor::setPos(v_->mapToGlobal(QPoint(1000, 1000)));
  Elapse(199);
  EXPECT_EQ(covered.size(), 3u);
  EXPECT_FALSE(v_->LinkURL.empty());
  Elapse(1);
  EXPECT_EQ(covered.back(), "");
  EXPECT_EQ(covered.size(), 4u);
  EXPECT_TRUE(v_->LinkURL.empty());
  EXPECT_FALSE(v_->Timer()->Active());
}

TEST(AutoScrollStep, RatesOfTheTwoModes) {
  struct Case {
    bool drag;
    int y, dragStart, step;
  } cases[] = {
      // Selecting past an edge of a 300-pixel panel.
      {false, -16, 0, -128}, {false, -15, 0, -16}, {false, 0, 0, -16},
      {false, 301, 0, 16},   {false, 315, 0, 16},  {false, 316, 0, 128},
      // The middle-button mode, by distance from where it began.
      {true, 100 - 61, 100, -32}, {true, 100 - 60, 100, -8}, {true, 100 - 21, 100, -8},
      {true, 100 - 20, 100, 0},   {true, 120, 100, 0},       {true, 121, 100, 8},
      {true, 160, 100, 8},        {true, 161, 100, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TDocViewer::AutoScrollStep(c.drag, c.y, 300, c.dragStart), c.step)
        << c.drag << " " << c.y;
}

TEST_F(InteractionTest, MiddleButtonScrollModeScrollsByDistanceAndEndsOnAKey) {
  std::string html;
  for (int i = 0; i < 300; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
  Open(html);
  QTest::mousePress(Panel(), Qt::MiddleButton, {}, QPoint(100, 100));
  QTest::mouseRelease(Panel(), Qt::MiddleButton, {}, QPoint(100, 100));
  EXPECT_TRUE(v_->DragScrollMode());
  EXPECT_EQ(v_->DragStartY(), 100);
  EXPECT_EQ(v_->PanelCursor(), crScrollBoth);

  // 30 pixels below the start: 8 pixels a step, at most one step per 100 ms.
  // The loop looks at the mouse every 20 ms and steps at its first look.
  QCursor::setPos(Panel()->mapToGlobal(QPoint(100, 130)));
  QTest::mouseMove(Panel(), QPoint(100, 130));
  EXPECT_EQ(v_->ScrollTop(), 0);
  Elapse(20);
  EXPECT_EQ(v_->ScrollTop(), 8);
  Elapse(99);
  EXPECT_EQ(v_->ScrollTop(), 8);
  Elapse(1);
  EXPECT_EQ(v_->ScrollTop(), 16);
  Elapse(300);
  const int slow = v_->ScrollTop();
  EXPECT_EQ(slow, 40);
  EXPECT_EQ(v_->PanelCursor(), crScrollDown);
  // 70 pixels below: 32 a step.
  QCursor::setPos(Panel()->mapToGlobal(QPoint(100, 170)));
  QTest::mouseMove(Panel(), QPoint(100, 170));
  Elapse(200);
  EXPECT_EQ(v_->ScrollTop() - slow, 64);
  // Back near the start: the loop ends and the cursor is the two-way one.
  QCursor::setPos(Panel()->mapToGlobal(QPoint(100, 105)));
  QTest::mouseMove(Panel(), QPoint(100, 105));
  Elapse(20);
  const int still = v_->ScrollTop();
  Elapse(250);
  EXPECT_EQ(v_->ScrollTop(), still);
  EXPECT_EQ(time_.Running(), 0);
  EXPECT_FALSE(v_->AutoScrolling());
  EXPECT_EQ(v_->PanelCursor(), crScrollBoth);

  // Any key ends the mode and does nothing else.
  v_->setFocus();
  QTest::keyClick(v_.get(), Qt::Key_Down);
  EXPECT_FALSE(v_->DragScrollMode());
  EXPECT_EQ(v_->ScrollTop(), still);
  EXPECT_EQ(v_->PanelCursor(), crText);
}

TEST_F(InteractionTest, SelectingPastTheBottomScrollsAndExtendsTheSelection) {
  std::string html;
  for (int i = 0; i < 300; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
  Open(html);
  QTest::mousePress(Panel(), Qt::LeftButton, {}, At("Line 0"));
  QTest::mouseMove(Panel(), QPoint(50, Panel()->height() + 30));
  EXPECT_TRUE(v_->AutoScrolling());
  Elapse(450);
  // Far past the edge: eight lines a step, a step every 100 ms.
  EXPECT_EQ(v_->ScrollTop(), 5 * 128);
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, QPoint(50, Panel()->height() + 30));
  EXPECT_FALSE(v_->AutoScrolling());
  const int top = v_->ScrollTop();
  EXPECT_EQ(Doc().SelStart, 0);
  EXPECT_GT(Doc().SelEnd, 40);
  Elapse(250);
  EXPECT_EQ(v_->ScrollTop(), top);
}

TEST_F(InteractionTest, RightClickAndPictureEventsTellWhatIsUnderTheMouse) {
  File("pic.bmp", Bmp(40, 30, [](int, int) { return 0x2080C0u; }));
  Open("<p>Word <a href=\"a.htm\" target=\"t\">linked text</a></p><p><img src=\"pic.bmp\"></p>");
  std::vector<TRightClickParameters> rights;
  v_->OnRightClick = [&](TDocViewer*, const TRightClickParameters& p) { rights.push_back(p); };
  int overs = 0, clicks = 0;
  QPoint overAt;
  v_->OnImageOver = [&](TDocViewer*, TFloatingObj* image, Qt::KeyboardModifiers, int x, int y) {
    EXPECT_NE(image, nullptr);
    overAt = {x, y};
    ++overs;
  };
  v_->OnImageClick = [&](TDocViewer*, TFloatingObj*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++clicks; };

  QTest::mouseClick(Panel(), Qt::RightButton, {}, At("linked", 2));
  ASSERT_EQ(rights.size(), 1u);
  EXPECT_EQ(rights[0].URL, "a.htm");
  EXPECT_EQ(rights[0].Target, "t");
  EXPECT_EQ(rights[0].ClickWord, "linked");
  EXPECT_EQ(rights[0].Image, nullptr);

  // The picture: find it on the panel by its colour.
  const QImage shot = Panel()->grab().toImage();
  QPoint corner(-1, -1);
  for (int y = 0; y < shot.height() && corner.x() < 0; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if ((shot.pixel(x, y) & 0xFFFFFF) == 0x2080C0) {
        corner = {x, y};
        break;
      }
  ASSERT_GE(corner.x(), 0);
  QTest::mouseMove(Panel(), corner + QPoint(5, 7));
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(overAt, QPoint(5, 7));
  EXPECT_EQ(v_->PanelCursor(), crArrow);
  QTest::mouseClick(Panel(), Qt::RightButton, {}, corner + QPoint(10, 3));
  ASSERT_EQ(rights.size(), 2u);
  EXPECT_NE(rights[1].Image, nullptr);
  EXPECT_EQ(QPoint(rights[1].ImageX, rights[1].ImageY), QPoint(10, 3));
  EXPECT_TRUE(rights[1].URL.empty());
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(Panel(), Qt::LeftButton, {}, corner + QPoint(10, 3));
  EXPECT_EQ(clicks, 2);
}

// Handlers that open another page while the mouse is busy with this one,
// input while a page loads, and input on an empty viewer.
TEST_F(InteractionTest, PagesReplacedUnderTheMouseAndEmptyOrBusyViewers) {
  const std::string other = File("other.htm", "<p>Another page entirely.</p>");
  Open(LinkPage);
  v_->OnHotSpotClick = [&](TDocViewer* v, const std::string&, bool& handled) {
    v->OpenFile(other);
    handled = true;
  };
  const QPoint link = At("the link", 1);
  QTest::mouseMove(Panel(), link);
  QTest::mouseClick(Panel(), Qt::LeftButton, {}, link);
  EXPECT_EQ(v_->CurrentFile(), std::filesystem::absolute(other).lexically_normal().string());
  Paint();
  QTest::mouseDClick(Panel(), Qt::LeftButton, {}, link);
  QTest::mouseMove(Panel(), link + QPoint(5, 0));
  QTest::mouseClick(Panel(), Qt::RightButton, {}, link);

  // Every handler that can run during a drag opens a page.
  Open(LinkPage);
  auto reopen = [&] { v_->OpenFile(other); };
  v_->OnMouseDown = [&](TDocViewer*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { reopen(); };
  v_->OnMouseMove = [&](TDocViewer*, Qt::KeyboardModifiers, int, int) { reopen(); };
  v_->OnMouseUp = [&](TDocViewer*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { reopen(); };
  v_->OnHotSpotCovered = [&](TDocViewer*, const std::string&) { reopen(); };
  QTest::mousePress(Panel(), Qt::LeftButton, {}, At("Plain"));
  QTest::mouseMove(Panel(), QPoint(20, 400));
  QTest::mouseRelease(Panel(), Qt::LeftButton, {}, QPoint(20, 400));
  Elapse(150);
  EXPECT_FALSE(v_->AutoScrolling());

  // Input while a load runs is ignored.
  v_->OnMouseDown = nullptr;
  v_->OnMouseMove = nullptr;
  v_->OnMouseUp = nullptr;
  v_->OnHotSpotCovered = nullptr;
  int during = 0;
  v_->OnProcessing = [&](TDocViewer* v, bool on) {
    if (!on) return;
    ++during;
    QTest::mousePress(v->PaintPanel(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(v->PaintPanel(), QPoint(30, 10));
    QTest::mouseRelease(v->PaintPanel(), Qt::LeftButton, {}, QPoint(30, 10));
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
    QTest::keyClick(v, Qt::Key_End);
  };
  v_->OpenFile(other);
  EXPECT_EQ(during, 1);
  EXPECT_FALSE(v_->LeftDown());

  // An empty viewer.
  v_->OnProcessing = nullptr;
  v_->ClearView();
  TDocViewer empty(nullptr, &time_);
  empty.resize(200, 100);
  empty.show();
  for (TDocViewer* v : {v_.get(), &empty}) {
    QWidget* p = v->PaintPanel();
    QTest::mouseMove(p, QPoint(10, 10));
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(p, QPoint(20, 300));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(20, 300));
    QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(p, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(p, Qt::MiddleButton, {}, QPoint(10, 10));
    QTest::mouseMove(p, QPoint(10, 90));
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
    QTest::keyClick(v, Qt::Key_PageDown);
    v->SelectEverything();
    v->CopySelected();
    EXPECT_EQ(v->SelectionLength(), 0);
    EXPECT_EQ(v->ScrollTop(), 0);
  }
  Elapse(150);
}

}  // namespace
}  // namespace kniga::test
