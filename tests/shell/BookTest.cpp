// Books kept in one file: a zip of a whole collection behaves as its folder
// (skin, sections, the hit-by-hit search, the results window and the
// index), and a compiled help book shows its contents and index beside the
// page in the plain window.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "ShellFixture.h"
#include "base/FileLookup.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "platform/TextConvert.h"
#include "shell/ContentsPanel.h"
#include "shell/FramePageView.h"
#include "shell/IndexBuilder.h"
#include "shell/MainWindow.h"
#include "shell/ProgressForm.h"
#include "shell/SearchResults.h"
#include "support/TestPaths.h"
#include "support/ZipWriter.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {

namespace fs = std::filesystem;

std::string Cp(const char* utf8) { return FromQString(QString::fromUtf8(utf8), 1251); }

using THit = TSearchStop;

// Every stop of the hit-by-hit search, with the page named below `root`.
std::vector<THit> HitByHit(TForm1& f, const std::string& root, const std::string& text) {
  std::vector<THit> hits = HitByHitStops(f, text);
  for (THit& h : hits) h.file.erase(0, root.size());
  return hits;
}

// The results window's pages and counts, named below `root`.
std::map<std::string, int> Results(TForm1& f, const std::string& root, const std::string& text) {
  f.ShowSearchResults(ToQString(text));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.SearchResults->Running(); }, 60000));
  std::map<std::string, int> pages;
  TSearchResultsModel* m = f.SearchResults->Model();
  for (int r = 0; r < m->rowCount(); ++r)
    pages[m->item(r)->data(TSearchResultsModel::FileRole).toByteArray().toStdString().substr(root.size())] =
        m->item(r)->data(TSearchResultsModel::CountRole).toInt();
  return pages;
}

void ZipFolder(const fs::path& folder, const std::string& zip) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) entries.emplace_back(fs::relative(e.path(), folder).string(), ReadFileOrDie(e.path().string()));
  WriteZip(zip, entries);
}

class BookInZip : public ::testing::TestWithParam<bool> {};

TEST_P(BookInZip, IsReadAndSearchedAsItsFolder) {
  EnsureApp();
  TCollection c;
  c.Write("one/index.htm", Cp("<P>Кошка в начале. <A HREF=\"../Two/Cat.htm\">дальше</A>"));
  c.Write("two/cat.htm", Cp("<P>Вторая кошка и <B>ко</B>шка.<IMG SRC=\"../Pics/X.GIF\">"));
  c.Write("four/deep/page.htm", Cp("<P>кошка глубоко</P>"));
  const std::string zip = (c.Root().parent_path() / (c.Root().filename().string() + ".zip")).string();
  ZipFolder(c.Root(), zip);
  ClearFileLookupCache();

  const bool withIndex = GetParam();
  std::unique_ptr<TForm1> forms[2];
  const std::string roots[2] = {c.Root().string(), zip};
  for (int i = 0; i < 2; ++i) {
    forms[i] = std::make_unique<TForm1>(QString::fromStdString(roots[i]));
    TForm1& f = *forms[i];
    f.IndexFolder = withIndex ? QString::fromStdString(c.Path(".cache" + std::to_string(i))) : QString();
    f.FormCreate();
    ASSERT_TRUE(f.StartupError().isEmpty()) << f.StartupError().toStdString();
    f.OpenStartPage();
    EXPECT_EQ(f.wb->CurrentFileName(), roots[i] + "/one/index.htm");
    EXPECT_FALSE(f.FullWindowMode());  // the skin inside the archive was loaded
    if (withIndex) {
      f.UpdateIndex();
      ASSERT_TRUE(f.IndexBuilder());
      ASSERT_TRUE(f.IndexBuilder()->wait(60000));
    }
  }
  EXPECT_EQ(forms[1]->windowTitle(), forms[0]->windowTitle());
  for (const char* q : {"кошка", "Вторая", "ко шка", "нет такого"}) {
    const std::string text = Cp(q);
    // The folder's pages come in the file system's order, the archive's
    // sorted: the same stops, perhaps in another order.
    std::vector<THit> hits = HitByHit(*forms[0], roots[0], text);
    std::vector<THit> inZip = HitByHit(*forms[1], roots[1], text);
    auto byPlace = [](const THit& a, const THit& b) { return std::tie(a.file, a.start) < std::tie(b.file, b.start); };
    std::sort(hits.begin(), hits.end(), byPlace);
    std::sort(inZip.begin(), inZip.end(), byPlace);
    EXPECT_EQ(inZip, hits) << q;
    EXPECT_EQ(Results(*forms[1], roots[1], text), Results(*forms[0], roots[0], text)) << q;
    // The archive's pages were answered by its index, kept by the archive's
    // path, size and time.
    if (withIndex) {
      EXPECT_TRUE(forms[1]->SearchResults->UsedIndex()) << q;
    }
  }
  EXPECT_GE(HitByHit(*forms[1], roots[1], Cp("кошка")).size(), 4u);
  // A link with the wrong case leads to the page inside the archive.
  forms[1]->wb->OpenFile(zip + "/one/index.htm");
  bool handled = false;
  forms[1]->wbHotSpotTargetClick("", "../Two/Cat.htm", handled);
  EXPECT_EQ(forms[1]->wb->CurrentFileName(), zip + "/two/cat.htm");
  fs::remove(zip);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, BookInZip, ::testing::Bool());

QTreeWidgetItem* Entry(QTreeWidget* tree, const char* utf8) {
  const auto found = tree->findItems(QString::fromUtf8(utf8), Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

TEST(BookWindow, CompiledHelpBookShowsItsContentsAndIndex) {
  EnsureApp();
  const std::string book = BooksDir() + "/ru.chm";
  TForm1 f(QString::fromStdString(book));
  f.SetLoosePage(QString::fromStdString(book + "/html/intro.htm"), true);
  f.FormCreate();
  ASSERT_TRUE(f.StartupError().isEmpty()) << f.StartupError().toStdString();
  f.resize(900, 600);
  f.show();
  f.OpenStartPage();
  EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Сказка о рыбаке — Книга"));
  EXPECT_FALSE(f.LooseNote);
  ASSERT_TRUE(f.Contents);
  QTreeWidget* tree = f.Contents->Tree;
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QString::fromUtf8("Введение"));
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(tree->currentItem(), Entry(tree, "Введение"));

  // Clicking an entry opens its page; the selection follows the reader.
  QTreeWidgetItem* second = Entry(tree, "Глава вторая");
  ASSERT_TRUE(second);
  tree->expandAll();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(second).center());
  EXPECT_EQ(f.wb->CurrentFileName(), book + "/html/chapter2.htm");
  EXPECT_EQ(tree->currentItem(), second);
  // The page's text came out of the book in its code page.
  TDocViewer* v = static_cast<TFramePageView*>(f.wb.get())->Viewer()->ActiveViewer();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Document().PageCodePage, 0);  // the book's 1251 is the system's here
  f.back_butClick();
  EXPECT_EQ(f.wb->CurrentFileName(), book + "/html/intro.htm");
  EXPECT_EQ(tree->currentItem(), Entry(tree, "Введение"));

  // A link of the "ms-its:" form inside the book.
  bool handled = false;
  f.wbHotSpotTargetClick("", "ms-its:ru.chm::/html/chapter1.htm", handled);
  EXPECT_EQ(f.wb->CurrentFileName(), book + "/html/chapter1.htm");
  EXPECT_EQ(tree->currentItem(), Entry(tree, "Глава первая"));

  // The index narrows as the user types, without regard to case.
  QListWidget* list = f.Contents->Keywords;
  ASSERT_EQ(list->count(), 4);
  auto shown = [&] {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      if (!list->item(i)->isHidden()) names << list->item(i)->text();
    return names;
  };
  f.Contents->setCurrentIndex(1);
  // Typed letter by letter, the list narrowing at each.
  for (const char* typed : {"С", "Ст", "Ста", "стар"}) f.Contents->Filter->setText(QString::fromUtf8(typed));
  EXPECT_EQ(shown(), (QStringList{QString::fromUtf8("Старик"), QString::fromUtf8("Старуха")}));
  QTest::keyClick(f.Contents->Filter, Qt::Key_Return);
  EXPECT_EQ(f.wb->CurrentFileName(), book + "/html/chapter1.htm");
  f.Contents->Filter->clear();
  EXPECT_EQ(shown().size(), 4);

  // The panel hides and comes back with its button.
  ASSERT_TRUE(f.ContentsButton);
  f.ContentsButton->click();
  EXPECT_FALSE(f.Contents->isVisible());
  f.ContentsButton->click();
  EXPECT_TRUE(f.Contents->isVisible());
}

// A contents page (named in any case) lists its links as a tree, whether the
// pages are in a zip or in a plain folder without name.ini.
class ContentsPage : public ::testing::TestWithParam<bool> {};

TEST_P(ContentsPage, ListsItsLinks) {
  const bool zipped = GetParam();
  EnsureApp();
  TCollection c;
  std::filesystem::remove(c.Path("name.ini"));
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"Contents.htm", Cp("<UL><LI><A HREF=\"a.htm\">Первая</A><UL><LI><A HREF=\"sub/b.htm#x\">Вторая</A></UL></UL>")},
      {"a.htm", "<P>a"},
      {"sub/b.htm", "<P>b<A NAME=x>x</A>"}};
  const std::string root = zipped ? c.Path("book.zip") : c.Path("book");
  if (zipped) {
    WriteZip(root, entries);
  } else {
    for (const auto& [name, bytes] : entries) c.Write("book/" + name, bytes);
  }
  TForm1 f(QString::fromStdString(root));
  f.SetLoosePage(QString::fromStdString(root + "/a.htm"), zipped);
  f.FormCreate();
  ASSERT_TRUE(f.Contents);
  // A folder stays a loose page, its note included.
  EXPECT_EQ(bool(f.LooseNote), !zipped);
  f.show();
  f.OpenStartPage();
  QTreeWidgetItem* b = Entry(f.Contents->Tree, "Вторая");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->parent(), Entry(f.Contents->Tree, "Первая"));
  EXPECT_EQ(f.Contents->Tree->currentItem(), Entry(f.Contents->Tree, "Первая"));
  f.Contents->OnOpen(b->data(0, Qt::UserRole).toString().toStdString());
  EXPECT_EQ(f.wb->CurrentFileName(), root + "/sub/b.htm");
}

INSTANTIATE_TEST_SUITE_P(ZipAndFolder, ContentsPage, ::testing::Bool());

TEST(BookWindow, AFolderWithoutAContentsPageHasNoPanel) {
  EnsureApp();
  TCollection c;
  std::filesystem::remove(c.Path("name.ini"));
  c.Write("loose/page.htm", "<P>text");
  TForm1 f(QString::fromStdString(c.Path("loose")));
  f.SetLoosePage(QString::fromStdString(c.Path("loose/page.htm")));
  f.FormCreate();
  EXPECT_FALSE(f.Contents);
  EXPECT_TRUE(f.LooseNote);
}

}  // namespace
}  // namespace kniga::test
