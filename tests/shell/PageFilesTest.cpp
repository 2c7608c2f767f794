// The walk that lists the collection's pages, and stopping a search.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "ShellFixture.h"
#include "shell/CollectionSearch.h"
#include "shell/MainWindow.h"
#include "shell/PageFiles.h"
#include "shell/PageView.h"
#include "shell/ProgressForm.h"

namespace kniga::test {
namespace {

TEST(PageFiles, OwnPagesFirstThenSubFoldersAndNoLoops) {
  TCollection c;
  c.Write("pages/a.htm", "");
  c.Write("pages/B.HTM", "");
  c.Write("pages/c.shtml", "");
  c.Write("pages/d.html", "");
  c.Write("pages/e.htmx", "");
  c.Write("pages/f.txt", "");
  c.Write("pages/sub/g.Htm", "");
  c.Write("pages/sub/deeper/h.htm", "");
  namespace fs = std::filesystem;
  fs::create_directory_symlink(c.Root() / "pages", c.Root() / "pages" / "sub" / "loop");
  fs::create_directory_symlink(c.Root() / "nowhere", c.Root() / "pages" / "dangling");
  std::vector<std::string> list;
  ASSERT_TRUE(CollectPageFiles(c.Path("pages"), list));
  auto rel = [&](size_t i) { return list[i].substr(c.Path("pages").size() + 1); };
  ASSERT_EQ(list.size(), 6u);
  // The folder's own ".htm" pages, then its ".shtml", then the sub-folder.
  std::set<std::string> own{rel(0), rel(1), rel(2)};
  EXPECT_EQ(own, (std::set<std::string>{"a.htm", "B.HTM", "d.html"}));
  EXPECT_EQ(rel(3), "c.shtml");
  EXPECT_EQ(rel(4), "sub/g.Htm");
  EXPECT_EQ(rel(5), "sub/deeper/h.htm");

  // A walk can be stopped; a missing folder is an empty collection.
  list.clear();
  EXPECT_TRUE(CollectPageFiles(c.Path("missing"), list));
  EXPECT_TRUE(list.empty());
  for (int i = 0; i < 600; ++i) c.Write("many/p" + std::to_string(i) + ".htm", "");
  EXPECT_FALSE(CollectPageFiles(c.Path("many"), list, [] { return false; }));
}

TEST(CollectionSearch, EscapeStopsASearchAndLeavesItsPlace) {
  EnsureApp();
  TCollection c;
  // Every page of the one folder holds the word once; the start page not.
  for (int i = 0; i < 40; ++i) c.Write("one/p" + std::to_string(i) + ".htm", "<P>nothing to see " + std::to_string(i));
  TForm1 f(QString::fromStdString(c.Root().string()));
  f.FormCreate();
  f.OpenStartPage();
  f.Edit1->setText("nothing");
  f.find_butClick();
  const int hit = f.State().SearchResumeIndex;
  const std::string shown = f.wb->CurrentFileName();
  // The progress window hears Escape while the search runs (it processes
  // events between pages); the search stops and keeps its place.
  f.Search().FastPath = false;
  QTimer::singleShot(0, f.Form2, [&f] { f.Form2->OnCancel(); });
  f.find_butClick();
  EXPECT_FALSE(f.Search().Running());
  EXPECT_FALSE(f.Form2->isVisible());
  EXPECT_EQ(f.State().SearchResumeIndex, hit);
  EXPECT_EQ(f.wb->CurrentFileName(), shown);
  // The next search goes on from there.
  f.find_butClick();
  EXPECT_GT(f.State().SearchResumeIndex, hit);
  EXPECT_NE(f.wb->CurrentFileName(), shown);
}

}  // namespace
}  // namespace kniga::test
