// The main window on a small collection: start-up with the skin, the
// sections, history, both window modes and the keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "ShellFixture.h"
#include "layout/SectionList.h"
#include "shell/EzRgnBtn.h"
#include "shell/FullToolBar.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/PlasmaForm.h"
#include "shell/ViewBox.h"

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

}  // namespace
}  // namespace kniga::test
