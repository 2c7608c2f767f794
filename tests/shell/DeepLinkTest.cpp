// Pages named at start: the argument split into file and anchor, a page of
// a collection opened instead of the first section's, and a loose page
// shown without name.ini, skin or sections.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "ShellFixture.h"
#include "shell/EzRgnBtn.h"
#include "shell/FullToolBar.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

namespace kniga::test {
namespace {

TEST(DeepLink, SplitsTheAnchorOffUnlessTheWholeNameIsAFile) {
  EnsureApp();
  TCollection c;
  c.Write("odd#name.htm", "<P>x");
  const struct {
    QString given, file, anchor;
  } cases[] = {
      {"book/ch1.htm#part2", "book/ch1.htm", "#part2"},
      {"book/ch1.htm", "book/ch1.htm", ""},
      {"dir#x/ch1.htm", "dir#x/ch1.htm", ""},
      {QString::fromStdString(c.Path("odd#name.htm")), QString::fromStdString(c.Path("odd#name.htm")), ""},
  };
  for (const auto& t : cases) {
    const TPageArgument a = SplitPageArgument(t.given);
    EXPECT_EQ(a.File, t.file) << t.given.toStdString();
    EXPECT_EQ(a.Anchor, t.anchor) << t.given.toStdString();
  }
}

TEST(DeepLink, ALoosePageShowsWithoutSkinOrSections) {
  EnsureApp();
  TCollection c;
  c.Write("loose/page.htm", "<TITLE>t</TITLE><P>Loose page text, <A NAME=end>end</A>");
  std::filesystem::remove(c.Path("name.ini"));
  TForm1 f(QString::fromStdString(c.Path("loose")));
  f.SetLoosePage(QString::fromStdString(c.Path("loose/page.htm#end")));
  f.FormCreate();
  EXPECT_TRUE(f.StartupError().isEmpty()) << f.StartupError().toStdString();
  f.show();
  f.OpenStartPage();
  EXPECT_EQ(f.wb->CurrentFileName(), c.Path("loose/page.htm"));
  EXPECT_TRUE(f.FullWindowMode());
  ASSERT_TRUE(f.LooseNote);
  EXPECT_TRUE(f.LooseNote->isVisible());
  EXPECT_TRUE(f.LooseNote->text().contains("name.ini"));
  EXPECT_TRUE(f.ToolBar1->isVisible());
  EXPECT_FALSE(f.ToolBar1->SpeedButton3->isEnabled());
  for (TEzRgnBtn* b : f.but) EXPECT_FALSE(b->isVisible());
  EXPECT_TRUE(f.windowTitle().startsWith("page.htm"));
  // Nothing to go back to: the compact mode stays out of reach.
  f.SpeedButton3Click();
  EXPECT_TRUE(f.FullWindowMode());
  // The search covers the page's folder.
  EXPECT_EQ(f.State().AppFolder, c.Path("loose"));
}

TEST(DeepLink, ALoosePageTakesTheIconOfItsFolder) {
  EnsureApp();
  TCollection c;
  c.Write("loose/page.htm", "<P>x");
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString(c.Path("loose/icon.ico")), "ICO"));
  TForm1 f(QString::fromStdString(c.Path("loose")));
  f.SetLoosePage(QString::fromStdString(c.Path("loose/page.htm")));
  f.FormCreate();
  ASSERT_TRUE(f.StartupError().isEmpty()) << f.StartupError().toStdString();
  const QImage shown = f.windowIcon().pixmap(16, 16).toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(QColor(shown.pixel(8, 8)), QColor(Qt::red));
}

}  // namespace
}  // namespace kniga::test
