// The main window on a small collection: start-up with the skin, the
// sections, history, both window modes and the keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>

#include "ShellFixture.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "shell/EzRgnBtn.h"
#include "shell/FullToolBar.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/PlasmaForm.h"
#include "shell/PrintModule.h"
#include "shell/ViewBox.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  // Starts the window on the collection as the program does.
  TForm1& Start() {
    form_ = std::make_unique<TForm1>(QString::fromStdString(c_.Root().string()));
    form_->FormCreate();
    form_->OpenStartPage();
    return *form_;
  }
  // The page shown, relative to the collection.
  std::string Shown() const {
    const std::string f = form_->wb->CurrentFileName();
    return f.substr(std::min(f.size(), c_.Root().string().size() + 1));
  }
  std::vector<bool> SectionsEnabled() const {
    std::vector<bool> v;
    for (TEzRgnBtn* b : form_->but) v.push_back(b->isEnabled());
    return v;
  }
  // A link clicked in the named frame of the frame set shown, followed as
  // the window follows it (the route runs once the click is over).
  void ClickInFrame(const std::string& frame, const std::string& url, const std::string& target) {
    auto* fv = qobject_cast<TFrameViewer*>(form_->wb->Widget());
    ASSERT_NE(fv, nullptr);
    const auto it = fv->CurrentSet()->FrameNames.find(frame);
    ASSERT_NE(it, fv->CurrentSet()->FrameNames.end()) << frame;
    TDocViewer* v = it->second->Viewer;
    ASSERT_NE(v, nullptr) << frame;
    v->LinkTarget = target;
    bool handled = false;
    v->OnHotSpotClick(v, url, handled);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // The page shown in the named frame, relative to the collection.
  std::string InFrame(const std::string& frame) const {
    auto* fv = qobject_cast<TFrameViewer*>(form_->wb->Widget());
    const auto it = fv->CurrentSet()->FrameNames.find(frame);
    if (it == fv->CurrentSet()->FrameNames.end()) return "";
    const std::string& f = it->second->Source;
    return f.substr(std::min(f.size(), c_.Root().string().size() + 1));
  }
  TCollection c_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindowTest, StartsSkinnedWithEveryComponentInPlace) {
  TForm1& f = Start();
  ASSERT_TRUE(f.StartupError().isEmpty()) << f.StartupError().toStdString();
  EXPECT_EQ(f.windowTitle(), "Test book");
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(f.size(), QSize(765, 549));
  struct Place {
    QWidget* w;
    QRect r;
  } places[] = {
      {f.close_but, {660, 26, 18, 18}}, {f.max_but, {635, 26, 18, 18}},   {f.min_but, {611, 26, 18, 18}},
      {f.but[0], {205, 80, 111, 18}},   {f.but[1], {317, 80, 111, 18}},   {f.but[2], {429, 80, 111, 18}},
      {f.but[3], {540, 80, 111, 18}},   {f.back_but, {488, 497, 36, 25}}, {f.forw_but, {536, 497, 36, 25}},
      {f.find_but, {129, 500, 62, 18}}, {f.flag_but, {320, 504, 11, 11}}, {f.Edit1, {200, 498, 113, 24}},
      {f.ScrollBox1, {45, 107, 612, 382}}, {f.wb->Widget(), {2, 2, 608, 378}}, {f.PlasmaForm1, {0, 0, 765, 549}},
  };
  for (const Place& p : places) EXPECT_EQ(p.w->geometry(), p.r) << p.w->objectName().toStdString();
  EXPECT_EQ(SectionsEnabled(), (std::vector<bool>{false, true, true, true}));
  EXPECT_FALSE(f.ToolBar1->isVisibleTo(&f));
  EXPECT_FALSE(f.wb2->Widget()->isVisibleTo(&f));
  EXPECT_EQ(f.N1->text(), QString::fromUtf8("Выделить все"));
  EXPECT_EQ(f.N2->text(), QString::fromUtf8("Копировать"));
  EXPECT_EQ(Shown(), "one/index.htm");

  // What shows where: the background, a section at rest, the section shown
  // (its pressed picture), and a crop button's cut corner.
  const QImage shot = f.grab().toImage();
  struct Pixel {
    QPoint at;
    const char* picture;
  } pixels[] = {{{5, 5}, "back"},       {{370, 90}, "but2_up"}, {{260, 90}, "but1_dn"},
                {{205, 80}, "back"},    {{140, 505}, "find_up"}, {{325, 509}, "fl_up"},
                {{488, 497}, "back"},   {{506, 510}, "back_up"}};
  for (const Pixel& p : pixels)
    EXPECT_EQ(shot.pixel(p.at), SkinColour(p.picture)) << p.picture << " at " << p.at.x() << "," << p.at.y();
}

TEST_F(MainWindowTest, AMissingSkinPictureStopsTheStartUpAndNamesIt) {
  std::filesystem::remove(c_.Root() / "interface" / "but3_mv.bmp");
  TForm1& f = Start();
  const std::string error = f.StartupError().toStdString();
  EXPECT_NE(error.find(c_.Path("interface/but3_mv.bmp")), std::string::npos) << error;
  // Pictures before it are in, none after it; nothing later ran.
  EXPECT_FALSE(f.but[1]->Picture(TEzRgnBtn::PicDown).isNull());
  EXPECT_FALSE(f.but[2]->Picture(TEzRgnBtn::PicIdle).isNull());
  EXPECT_TRUE(f.but[2]->Picture(TEzRgnBtn::PicUp).isNull());
  EXPECT_TRUE(f.close_but->Picture(TEzRgnBtn::PicIdle).isNull());
  EXPECT_TRUE(f.but[0]->isEnabled());
  EXPECT_TRUE(f.wb->CurrentFileName().empty());
  // Without its skin the window keeps a frame, so it can still be moved
  // and closed.
  EXPECT_FALSE(f.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(MainWindowTest, SectionsAndHistoryKeepTheButtonsInStep) {
  TForm1& f = Start();
  EXPECT_FALSE(f.back_but->isEnabled());
  f.buttonsclick(f.but[2]);
  EXPECT_EQ(Shown(), "three/index.htm");
  EXPECT_EQ(SectionsEnabled(), (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(f.back_but->isEnabled());
  EXPECT_FALSE(f.forw_but->isEnabled());
  f.buttonsclick(f.but[2]);  // the section shown: its button is disabled
  EXPECT_EQ(f.wb->HistoryCount(), 2);

  f.back_butClick();
  EXPECT_EQ(Shown(), "one/index.htm");
  EXPECT_EQ(SectionsEnabled(), (std::vector<bool>{false, true, true, true}));
  EXPECT_TRUE(f.forw_but->isEnabled());
  EXPECT_TRUE(f.ToolBar1->SpeedButton2->isEnabled());
  EXPECT_FALSE(f.back_but->isEnabled());
  f.forw_butClick();
  EXPECT_EQ(Shown(), "three/index.htm");

  // A page of another section opened any way marks that section.
  f.wb->OpenFile(c_.Path("two/other.htm"));
  EXPECT_EQ(SectionsEnabled(), (std::vector<bool>{true, false, true, true}));

  // The window coming to the front looks at the top-level history only.
  f.back_butClick();
  f.FormActivate();
  EXPECT_TRUE(f.forw_but->isEnabled());
  EXPECT_TRUE(f.back_but->isEnabled());

  // A section whose start page is missing: the error goes up, the button
  // stays enabled.
  std::filesystem::remove(c_.Root() / "four" / "index.htm");
  EXPECT_THROW(f.buttonsclick(f.but[3]), std::exception);
  EXPECT_TRUE(f.but[3]->isEnabled());
}

TEST_F(MainWindowTest, ActivationShowsTheStepsOfFramesAsWellAsOfTopDocuments) {
  // The first section starts on a frame set: its one top-level entry has
  // nowhere to go, only the frames have.
  c_.Write("one/index.htm",
           "<HTML><FRAMESET COLS=\"40%,*\"><FRAME NAME=toc SRC=toc.htm><FRAME NAME=main SRC=first.htm>"
           "</FRAMESET></HTML>");
  c_.Write("one/toc.htm", "<P><A HREF=\"second.htm\" TARGET=main>second</A>");
  c_.Write("one/first.htm", "<P>First page");
  c_.Write("one/second.htm", "<P>Second page");
  TForm1& f = Start();
  f.show();
  QWidget other;
  other.resize(100, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  // The window loses and regains the front, as after alt-tab or when a
  // message box closes.
  auto activate = [&] {
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  };
  activate();
  ASSERT_EQ(f.wb->HistoryCount(), 1);
  EXPECT_FALSE(f.back_but->isEnabled());
  EXPECT_FALSE(f.forw_but->isEnabled());

  ClickInFrame("TOC", "second.htm", "main");
  ASSERT_EQ(InFrame("MAIN"), "one/second.htm");
  ASSERT_EQ(f.wb->HistoryCount(), 1);
  activate();
  EXPECT_TRUE(f.back_but->isEnabled());
  EXPECT_FALSE(f.forw_but->isEnabled());

  f.back_butClick();
  EXPECT_EQ(InFrame("MAIN"), "one/first.htm");
  activate();
  EXPECT_FALSE(f.back_but->isEnabled());
  EXPECT_TRUE(f.forw_but->isEnabled());
  // And what the buttons show is what they do.
  f.forw_butClick();
  EXPECT_EQ(InFrame("MAIN"), "one/second.htm");
}

TEST_F(MainWindowTest, ALinkForAnotherWindowOpensInTheWholeView) {
  c_.Write("one/index.htm",
           "<HTML><FRAMESET COLS=\"40%,*\"><FRAME NAME=toc SRC=toc.htm><FRAME NAME=main SRC=first.htm>"
           "</FRAMESET></HTML>");
  c_.Write("one/toc.htm", "<P>contents");
  c_.Write("one/first.htm", "<P>First page");
  std::string tall = "<P>top";
  for (int i = 0; i < 200; ++i) tall += "<P>line " + std::to_string(i);
  c_.Write("one/second.htm", tall + "<P><A NAME=x>x</A>");
  TForm1& f = Start();
  for (const char* target : {"_blank", "_new", "nosuchframe"}) {
    f.wb->OpenFile(c_.Path("one/index.htm"));
    const int entries = f.wb->HistoryCount();
    // A page at an anchor: the window leaves it to the view, which has no
    // window to open and so shows it whole.
    ClickInFrame("TOC", "second.htm#x", target);
    EXPECT_EQ(Shown(), "one/second.htm") << target;
    EXPECT_EQ(f.wb->HistoryCount(), entries + 1) << target;
    auto* fv = qobject_cast<TFrameViewer*>(f.wb->Widget());
    ASSERT_NE(fv->ActiveViewer(), nullptr);
    EXPECT_GT(fv->ActiveViewer()->ScrollTop(), 0) << target;
    EXPECT_TRUE(f.back_but->isEnabled());
  }
}

TEST_F(MainWindowTest, KeysTypedInAPageFieldAreTheFields) {
  std::string page = "<FORM><INPUT NAME=q VALUE=\"hello world\"><TEXTAREA NAME=t>two words</TEXTAREA></FORM>";
  for (int i = 0; i < 100; ++i) page += "<P>line " + std::to_string(i);
  c_.Write("one/form.htm", page);
  TForm1& f = Start();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.wb->OpenFile(c_.Path("one/form.htm"));
  auto* fv = qobject_cast<TFrameViewer*>(f.wb->Widget());
  TDocViewer* viewer = fv->ActiveViewer();
  ASSERT_NE(viewer, nullptr);
  // The page's widgets are made as they are first painted.
  QLineEdit* field = nullptr;
  QPlainTextEdit* memo = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QLineEdit* e : viewer->findChildren<QLineEdit*>())
      if (e->text() == "hello world") field = e;
    const auto memos = viewer->findChildren<QPlainTextEdit*>();
    memo = memos.isEmpty() ? nullptr : memos.front();
    return field && memo;
  }));
  auto focusOn = [&](QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([&] { return QApplication::focusWidget() == w; });
  };

  // Ctrl+A selects the field's text; the focus and the page stay as they were.
  ASSERT_TRUE(focusOn(field));
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(field->selectedText(), "hello world");
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_EQ(viewer->SelectionLength(), 0);
  ASSERT_TRUE(focusOn(memo));
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(memo->textCursor().selectedText(), "two words");
  EXPECT_EQ(QApplication::focusWidget(), memo);
  EXPECT_EQ(viewer->SelectionLength(), 0);

  // Ctrl+C copies what the field has selected, and nothing of the page.
  QClipboard* clip = QApplication::clipboard();
  ASSERT_TRUE(focusOn(field));
  field->setSelection(0, 5);
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clip->text(), "hello");
  f.wb->SelectAllInPage();
  ASSERT_NE(viewer->SelectionLength(), 0);
  field->deselect();
  clip->setText("before");
  QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clip->text(), "before");

  // The arrows, Home and End move the caret in the field and never scroll
  // the page.
  field->setCursorPosition(0);
  const struct {
    Qt::Key key;
    int caret;
  } moves[] = {{Qt::Key_End, 11}, {Qt::Key_Left, 10}, {Qt::Key_Home, 0}, {Qt::Key_Right, 1},
               {Qt::Key_Down, 1},  {Qt::Key_Up, 1}};
  for (const auto& m : moves) {
    QTest::keyClick(field, m.key);
    EXPECT_EQ(field->cursorPosition(), m.caret) << m.key;
    EXPECT_EQ(viewer->ScrollTop(), 0) << m.key;
    EXPECT_EQ(QApplication::focusWidget(), field) << m.key;
  }
}

TEST(SectionOfPage, LaterSectionsWinAndOnlyLatinLettersFold) {
  const std::array<std::string, 4> dirs{"A", "AB", "", "Книга"};
  const std::array<std::string, 4> none{"x", "y", "z", "w"};
  struct Case {
    const char* file;
    const std::array<std::string, 4>& dirs;
    int section;
  } cases[] = {
      {"/c/ab/page.htm", none, -1},
      {"/C/X/page.htm", none, 0},             // letters a to z fold both ways
      {"/c/y/deep/er/page.htm", none, 1},
      {"/elsewhere/x/page.htm", none, -1},    // not under the folder
      {"/c/a/page.htm", dirs, 2},             // the empty folder matches everything and comes later
      {"/c/Книга/page.htm", dirs, 3},
      {"/c/КНИГА/page.htm", dirs, 2},         // Cyrillic is compared as it stands
  };
  for (const Case& c : cases) EXPECT_EQ(SectionOfPage(c.file, "/c", c.dirs), c.section) << c.file;
  EXPECT_EQ(SectionOfPage("/c/AB/p.htm", "/c", {"A", "AB", "q", "r"}), 1);
  EXPECT_EQ(SectionOfPage("/c/AB/p.htm", "/c", {"AB", "A", "q", "r"}), 1);  // "A" is in "AB" and later
  EXPECT_EQ(SectionOfPage("/c/sub/dir/p.htm", "/c", {"sub\\dir", "x1", "x2", "x3"}), 0);
}

TEST_F(MainWindowTest, FullWindowModeAndBackKeepTextFlagAndViewBounds) {
  TForm1& f = Start();
  f.show();
  f.Edit1->setText("abc");
  f.flag_butClick();
  EXPECT_TRUE(f.State().MatchCase);
  EXPECT_EQ(f.flag_but->Picture(TEzRgnBtn::PicIdle).pixel(5, 5), SkinColour("fl_dn"));

  f.max_butClick();
  ASSERT_TRUE(f.FullWindowMode());
  EXPECT_FALSE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(f.ToolBar1->isVisible());
  EXPECT_FALSE(f.PlasmaForm1->isVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{f.but[0], f.but[3], f.min_but, f.max_but, f.close_but,
                                                     f.find_but, f.forw_but, f.back_but, f.Edit1, f.flag_but})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(f.ToolBar1->Edit2->text(), "abc");
  EXPECT_TRUE(f.ToolBar1->CheckBox1->isChecked());
  EXPECT_EQ(f.ScrollBox1->geometry(), QRect(0, TFullToolBar::BarHeight, f.width(), f.height() - TFullToolBar::BarHeight));
  const auto& saved = f.State().SavedViewBounds;
  EXPECT_EQ(QRect(saved.Left, saved.Top, saved.Width, saved.Height), QRect(45, 107, 612, 382));

  // In this mode the section buttons are left alone...
  f.wb->OpenFile(c_.Path("three/other.htm"));
  EXPECT_EQ(SectionsEnabled(), (std::vector<bool>{false, true, true, true}));
  f.ToolBar1->Edit2->setText("xyz");
  f.ToolBar1->CheckBox1->click();
  EXPECT_FALSE(f.State().MatchCase);

  f.SpeedButton3Click();
  EXPECT_FALSE(f.FullWindowMode());
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(f.size(), QSize(765, 549));
  EXPECT_EQ(f.ScrollBox1->geometry(), QRect(45, 107, 612, 382));
  EXPECT_EQ(f.Edit1->text(), "xyz");
  EXPECT_EQ(f.flag_but->Picture(TEzRgnBtn::PicIdle).pixel(5, 5), SkinColour("fl_up"));
  EXPECT_TRUE(f.but[0]->isVisible() && f.back_but->isVisible() && f.Edit1->isVisible());
  EXPECT_FALSE(f.ToolBar1->isVisible());
  // ...and brought up to date on the way back; crop outlines are cut again.
  EXPECT_EQ(SectionsEnabled(), (std::vector<bool>{true, true, false, true}));
  EXPECT_FALSE(f.but[1]->mask().isEmpty());
  EXPECT_FALSE(f.back_but->mask().isEmpty());
}

TEST_F(MainWindowTest, KeysOfTheWindow) {
  TForm1& f = Start();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 30000));
  f.buttonsclick(f.but[1]);

  // Ctrl+A typed in the search field selects the page and moves there.
  f.Edit1->setFocus();
  QTest::keyClick(f.Edit1, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(f.wb->Widget()->isAncestorOf(QApplication::focusWidget()) ||
              f.wb->Widget() == QApplication::focusWidget());

  // Alt+Left and the mouse's back button step back; Alt+Right forward.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), "one/index.htm");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Shown(), "two/index.htm");
  QTest::mouseClick(f.wb->Widget(), Qt::BackButton);
  EXPECT_EQ(Shown(), "one/index.htm");
  QTest::mouseClick(f.wb->Widget(), Qt::ForwardButton);
  EXPECT_EQ(Shown(), "two/index.htm");

  // Enter outside the search field does not search; in it, it does.
  f.Edit1->setText("Another page of four");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(f.State().SearchListBuilt);
  f.Edit1->setFocus();
  QTest::keyClick(f.Edit1, Qt::Key_Return);
  EXPECT_TRUE(f.State().SearchListBuilt);
  EXPECT_EQ(Shown(), "four/other.htm");
  EXPECT_EQ(SectionsEnabled(), (std::vector<bool>{true, true, true, false}));

  // Ctrl+F goes to the search field of the mode shown.
  QApplication::setActiveWindow(&f);
  f.wb->Widget()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), f.Edit1);
  f.max_butClick();
  QApplication::setActiveWindow(&f);
  f.wb->Widget()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), f.ToolBar1->Edit2);
}

// Printing goes through the print module, loaded at the first print:
// Ctrl+P shows the system's print dialog, and cancelling it prints and
// says nothing; the same request printed to a file holds the page.
TEST_F(MainWindowTest, PrintingLoadsItsModuleAndPrintsThePageShown) {
  TForm1& f = Start();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 30000));
  f.buttonsclick(f.but[1]);

  QStringList modals;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modals << modal->metaObject()->className();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  closer.start(20);
  f.wb->Widget()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
  closer.stop();
  EXPECT_EQ(modals.join(", ").toStdString(), "QPrintDialog");

  const std::string pdf = c_.Path("printed.pdf");
  TPrintRequest request = f.PrintRequest();
  request.OutputPdf = QString::fromStdString(pdf);
  const TPrintResult printed = RunPrintModule(request);
  EXPECT_EQ(printed.Outcome, TPrintOutcome::Printed) << printed.Error.toStdString();
  QProcess text;
  text.start("pdftotext", {QString::fromStdString(pdf), "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  EXPECT_TRUE(words.contains("Section two")) << words.toStdString();
  EXPECT_TRUE(words.contains("Start page of two")) << words.toStdString();
}

TEST_F(MainWindowTest, EveryCopyPathCopiesTheWholeSelection) {
  // Far more than the 31,999 characters an old copy buffer held.
  const QString text(100000, QLatin1Char('x'));
  c_.Write("one/long.htm", "<P>" + text.toStdString() + "</P>");
  TForm1& f = Start();
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.wb->OpenFile(c_.Path("one/long.htm"));
  f.wb->SelectAllInPage();
  QClipboard* clip = QApplication::clipboard();
  const std::function<void()> paths[] = {
      // Ctrl+C in the search field (nothing selected there): the window's keys.
      [&] {
        f.Edit1->setFocus();
        QTest::keyClick(f.Edit1, Qt::Key_C, Qt::ControlModifier);
      },
      // Ctrl+C in the page: the window's keys and then the viewer's own.
      [&] {
        f.wb->Widget()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
      },
      // The context menu's "Копировать".
      [&] { f.N2->trigger(); },
  };
  for (size_t i = 0; i < std::size(paths); ++i) {
    clip->setText("before");
    paths[i]();
    EXPECT_EQ(clip->text().trimmed(), text) << "path " << i;
  }
}

}  // namespace
}  // namespace kniga::test
