// The persistent search index: it never rules out a page that holds the
// text, however the page folds its case or the text is written; it
// survives damaged databases, folders it cannot write, pages that change
// or vanish, and texts of any length or syntax.
#include <gtest/gtest.h>

#include <QTest>

#include <sched.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "platform/TextConvert.h"
#include "shell/IndexBuilder.h"
#include "shell/MainWindow.h"
#include "shell/PageFiles.h"
#include "shell/PageMatch.h"
#include "shell/SearchIndex.h"
#include "shell/SearchResults.h"

namespace kniga::test {
namespace {

std::string Cp(const char* utf8, int codePage = 1251) { return FromQString(QString::fromUtf8(utf8), codePage); }

struct TIndexed {
  TCollection c;
  std::string db;
  std::vector<std::string> files;
  TIndexed() {
    EnsureApp();
    c.Write("a/cat.htm", Cp("<P>Кошка ЁЛКА Straße, кот.</P>"));
    c.Write("a/syntax.htm", Cp("<P>Текст \"*():NEAR OR -\" и a\"b, AND NOT x*</P>"));
    c.Write("b/koi.htm", "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">"
                         "</HEAD><BODY><P>" + Cp("КОШКА на KOI8", 20866) + "</BODY></HTML>");
    c.Write("b/greek.htm", "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1253\">"
                           "</HEAD><BODY><P>" + Cp("ΓΑΤΑ", 1253) + Cp(" и КОШКА") + "</BODY></HTML>");
    c.Write("b/frames.htm", Cp("<FRAMESET><FRAME SRC=\"../a/cat.htm\"></FRAMESET>"));
    c.Write("b/none.htm", Cp("<P>Собака.</P>"));
    // Long enough for the trigrams to be gathered another way.
    std::string longPage = "<P>";
    for (int i = 0; longPage.size() < 400000; ++i) longPage += Cp("Пёс номер ") + std::to_string(i) + " ";
    c.Write("b/long.htm", longPage + Cp("<P>и одна кошка"));
    db = c.Path(".cache/index.sqlite");
    Refresh();
  }
  void Refresh() {
    files.clear();
    CollectPageFiles(c.Root().string(), files);
  }
  bool Build() {
    TSearchIndex index(db);
    return index.Open(true, true) && index.Update(files);
  }
  std::optional<TSearchIndex::TAnswer> Ask(const std::string& text) {
    TSearchIndex index(db);
    if (!index.Open(false)) return std::nullopt;
    return index.Query(text);
  }
  TStampTable Stamps() {
    TSearchIndex index(db);
    if (!index.Open(false)) return {};
    return index.IndexedStamps().value_or(TStampTable{});
  }
  // The index keeps every page that the view finds the text in.
  void ExpectNoPageLost(const std::string& text) {
    const auto answer = Ask(text);
    ASSERT_TRUE(answer) << text;
    for (const std::string& f : files) {
      const auto m = MatchPage(f, text, false, 0);
      if (m && m->Hits > 0) {
        EXPECT_TRUE(answer->Candidates.Holds(f)) << text << " in " << f;
      }
    }
  }
};

// The pages are read on threads of their own, or by the writer itself
// when the process may run on one processor only.
class SearchIndexReading : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(::sched_getaffinity(0, sizeof all_, &all_), 0);
    if (!GetParam()) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &all_)) {
        CPU_SET(cpu, &one);
        break;
      }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  }
  void TearDown() override { ::sched_setaffinity(0, sizeof all_, &all_); }
  cpu_set_t all_{};
};

INSTANTIATE_TEST_SUITE_P(Processors, SearchIndexReading, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OneProcessor" : "All"; });

TEST_P(SearchIndexReading, KeepsEveryPageThatHoldsTheText) {
  TIndexed x;
  ASSERT_TRUE(x.Build());
  for (const char* t : {"кошка", "КОШКА", "Ёлка", "ёлка", "strasse", "STRAßE", "кот", "\"*():NEAR OR -",
                        "a\"b", "AND NOT x*", "near or", "ΓΑΤΑ"})
    x.ExpectNoPageLost(Cp(t));
  // It does rule pages out, and frame sets always pass.
  const auto answer = x.Ask(Cp("кошка"));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->Candidates.Holds(x.c.Path("b/none.htm")));
  EXPECT_FALSE(answer->Candidates.Holds(x.c.Path("a/syntax.htm")));
  EXPECT_TRUE(answer->Candidates.Holds(x.c.Path("b/koi.htm")));
  EXPECT_TRUE(answer->Candidates.Holds(x.c.Path("b/long.htm")));
  EXPECT_TRUE(answer->Candidates.Holds(x.c.Path("b/frames.htm")));
  const auto dog = x.Ask(Cp("пёс номер 999"));
  ASSERT_TRUE(dog);
  EXPECT_TRUE(dog->Candidates.Holds(x.c.Path("b/long.htm")));
  EXPECT_FALSE(dog->Candidates.Holds(x.c.Path("a/cat.htm")));
  EXPECT_EQ(x.Stamps().Size(), x.files.size());
  // Syntax is plain text: a query that would be an FTS5 expression finds
  // only the page that holds those characters.
  const auto syntax = x.Ask(Cp("\"*():NEAR OR -"));
  ASSERT_TRUE(syntax);
  EXPECT_TRUE(syntax->Candidates.Holds(x.c.Path("a/syntax.htm")));
  EXPECT_FALSE(syntax->Candidates.Holds(x.c.Path("a/cat.htm")));
  // One or two characters are too few for trigrams: the caller reads the
  // pages. Ten thousand are looked up by their start.
  EXPECT_FALSE(x.Ask(Cp("к")));
  EXPECT_FALSE(x.Ask(Cp("ко")));
  EXPECT_FALSE(x.Ask("   "));
  const auto longText = x.Ask(std::string(10000, 'x'));
  ASSERT_TRUE(longText);
  EXPECT_FALSE(longText->Candidates.Holds(x.c.Path("a/cat.htm")));
  x.ExpectNoPageLost(Cp("кошка") + std::string(9995, ' '));
}

TEST_P(SearchIndexReading, FollowsChangedAddedAndRemovedPages) {
  TIndexed x;
  ASSERT_TRUE(x.Build());
  // A page that changed since it was indexed is not vouched for.
  x.c.Write("b/none.htm", Cp("<P>Собака и кошка, и ещё кошка.</P>"));
  auto answer = x.Ask(Cp("кошка"));
  ASSERT_TRUE(answer);
  const auto stamp = TSearchIndex::StampOf(x.c.Path("b/none.htm"));
  ASSERT_TRUE(stamp);
  EXPECT_FALSE(*x.Stamps().Find(x.c.Path("b/none.htm")) == *stamp);
  // After an update it is, with its new text; removed pages go, new ones
  // come.
  std::filesystem::remove(x.c.Path("a/cat.htm"));
  x.c.Write("c/new.htm", Cp("<P>Новая кошка</P>"));
  x.Refresh();
  ASSERT_TRUE(x.Build());
  answer = x.Ask(Cp("кошка"));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(*x.Stamps().Find(x.c.Path("b/none.htm")) == *stamp);
  EXPECT_TRUE(answer->Candidates.Holds(x.c.Path("b/none.htm")));
  EXPECT_TRUE(answer->Candidates.Holds(x.c.Path("c/new.htm")));
  EXPECT_FALSE(x.Stamps().Holds(x.c.Path("a/cat.htm")));
  // A page that lost the text is no longer named: what its old version
  // left in the index belongs to no page now.
  x.c.Write("b/koi.htm", Cp("<P>Только собака.</P>"));
  ASSERT_TRUE(x.Build());
  answer = x.Ask(Cp("кошка"));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->Candidates.Holds(x.c.Path("b/koi.htm")));
  EXPECT_TRUE(answer->Candidates.Holds(x.c.Path("c/new.htm")));
  EXPECT_TRUE(x.Stamps().Holds(x.c.Path("b/koi.htm")));

  // A page that changes while it is indexed is left for the searches to
  // read themselves: the index never vouches for it as it is now.
  std::string big = "<P>";
  for (int i = 0; i < 6000; ++i) big += Cp("кошка <B>собака</B> ");
  x.c.Write("c/big.htm", big);
  x.Refresh();
  TSearchIndex index(x.db);
  ASSERT_TRUE(index.Open(true));
  // The big page grows whenever the indexer looks up, also while it reads
  // that page.
  ASSERT_TRUE(index.Update(x.files, [&] {
    std::ofstream(x.c.Path("c/big.htm"), std::ios::app) << "<P>more";
    return true;
  }));
  const auto stamps = index.IndexedStamps();
  ASSERT_TRUE(stamps);
  const auto bigNow = TSearchIndex::StampOf(x.c.Path("c/big.htm"));
  ASSERT_TRUE(bigNow);
  const TFileStamp* bigKept = stamps->Find(x.c.Path("c/big.htm"));
  EXPECT_TRUE(!bigKept || !(*bigKept == *bigNow));
  EXPECT_TRUE(stamps->Holds(x.c.Path("c/new.htm")));

  // A reader who stops the build stops it: the update says so, and what
  // was written before stays sound.
  for (int i = 0; i < 40; ++i) x.c.Write("d/p" + std::to_string(i) + ".htm", Cp("<P>Кошка номер ") + std::to_string(i));
  x.Refresh();
  std::atomic<int> asked{0};
  EXPECT_FALSE(index.Update(x.files, [&] { return ++asked < 5; }));
  EXPECT_TRUE(index.Update(x.files));
  EXPECT_TRUE(index.Query(Cp("кошка номер 39"))->Candidates.Holds(x.c.Path("d/p39.htm")));
}

TEST(SearchIndex, StampTableFindsExactlyThePathsAdded) {
  TStampTable table;
  EXPECT_FALSE(table.Find("a.htm"));
  const std::vector<std::string> paths = {"/c/a.htm", "/c/a.htm2", "/c/a.ht", "/c/b/a.htm", "", "/c/\xE0.htm"};
  for (size_t i = 0; i < paths.size(); ++i) table.Add(paths[i], {int64_t(i), int64_t(i) * 10});
  table.Seal();
  EXPECT_EQ(table.Size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const TFileStamp* stamp = table.Find(paths[i]);
    ASSERT_TRUE(stamp) << paths[i];
    EXPECT_EQ(stamp->Size, int64_t(i)) << paths[i];
  }
  for (const char* absent : {"/c/a.htm ", "/C/a.htm", "/c/", "/c/b/a.ht"}) EXPECT_FALSE(table.Holds(absent)) << absent;
}

TEST(SearchIndex, NamesManyCandidatesAsExactlyAsFew) {
  // Thousands of candidates are read from the file table in one walk, a
  // few one by one; both name the same pages with their stamps.
  EnsureApp();
  TCollection c;
  std::vector<std::string> cats;
  for (int i = 0; i < 4500; ++i) {
    const std::string name = "p" + std::to_string(i / 100) + "/" + std::to_string(i) + ".htm";
    const bool cat = i % 7 != 3;
    c.Write(name, Cp(cat ? "<P>кошка</P>" : "<P>собака</P>"));
    if (cat) cats.push_back(c.Path(name));
  }
  c.Write("p9/rare.htm", Cp("<P>кашалот</P>"));
  std::vector<std::string> files;
  CollectPageFiles(c.Root().string(), files);
  const std::string db = c.Path(".cache/index.sqlite");
  TSearchIndex index(db);
  ASSERT_TRUE(index.Open(true) && index.Update(files));
  // As the next run finds it: the file table comes from what the build
  // kept, not from this process.
  TSearchIndex::ForgetFileTables();
  const auto many = index.Query(Cp("кошка"));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->Candidates.Size(), cats.size());
  for (const std::string& f : cats) {
    const TFileStamp* stamp = many->Candidates.Find(f);
    ASSERT_TRUE(stamp) << f;
    EXPECT_TRUE(*stamp == *TSearchIndex::StampOf(f)) << f;
  }
  const auto few = index.Query(Cp("кашалот"));
  ASSERT_TRUE(few);
  ASSERT_EQ(few->Candidates.Size(), 1u);
  const TFileStamp* rare = few->Candidates.Find(c.Path("p9/rare.htm"));
  ASSERT_TRUE(rare);
  EXPECT_TRUE(*rare == *TSearchIndex::StampOf(c.Path("p9/rare.htm")));
  EXPECT_TRUE(index.Query(Cp("носорог"))->Candidates.Empty());

  // A page added later is named too, by this run and the next.
  c.Write("p9/late.htm", Cp("<P>поздняя кошка</P>"));
  files.push_back(c.Path("p9/late.htm"));
  ASSERT_TRUE(index.Update(files));
  for (int run = 0; run < 2; ++run) {
    if (run == 1) TSearchIndex::ForgetFileTables();
    const auto later = index.Query(Cp("кошка"));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->Candidates.Size(), cats.size() + 1) << run;
    EXPECT_TRUE(later->Candidates.Holds(c.Path("p9/late.htm"))) << run;
    EXPECT_EQ(index.IndexedStamps()->Size(), files.size()) << run;
  }
}

// The file table kept between runs reads back as it was written, and a
// damaged one reads as nothing (the rows are then read one by one).
TEST(SearchIndex, KeptFileTableReadsBackOrNotAtAll) {
  TFileTable table;
  ASSERT_TRUE(table.Add(3, "/a/b.htm", {120, 7}));
  ASSERT_TRUE(table.Add(9, "", {0, 0}));
  ASSERT_TRUE(table.Add(70, "/c/д.htm", {-1, 1700000000000000000}));
  const std::string blob = table.Blob();
  const auto back = TFileTable::FromBlob(blob, 5);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Generation, 5);
  ASSERT_EQ(back->Rows.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back->Rows[i].Id, table.Rows[i].Id);
    EXPECT_EQ(back->Path(back->Rows[i]), table.Path(table.Rows[i]));
    EXPECT_TRUE(back->Rows[i].Stamp == table.Rows[i].Stamp);
  }
  auto changed = [&](size_t at, char byte) {
    std::string b = blob;
    b[at] = byte;
    return b;
  };
  const size_t firstRow = 16, secondId = firstRow + 32;
  const std::string damaged[] = {
      "",
      blob.substr(0, blob.size() - 1),
      blob + "x",
      blob.substr(0, 20),
      changed(0, 'X'),                      // not our mark
      changed(8, char(200)),                // more rows than the blob holds
      changed(secondId, 1),                 // ids not rising
      changed(firstRow + 24, char(0xFF)),   // a path longer than the rest
      std::string(4096, '\xFF'),
  };
  for (const std::string& d : damaged) EXPECT_FALSE(TFileTable::FromBlob(d, 1)) << d.size();
}

TEST(SearchIndex, DamagedDatabasesAreMadeAnew) {
  TIndexed x;
  ASSERT_TRUE(x.Build());
  const auto size = std::filesystem::file_size(x.db);
  struct Damage {
    const char* what;
    std::function<void()> apply;
  } damages[] = {
      {"garbage", [&] { std::ofstream(x.db, std::ios::binary | std::ios::trunc) << std::string(5000, 'k'); }},
      {"truncated", [&] { std::filesystem::resize_file(x.db, size / 3); }},
      {"empty", [&] { std::ofstream(x.db, std::ios::binary | std::ios::trunc); }},
      {"foreign", [&] {
         std::filesystem::remove(x.db);
         TSearchIndex other(x.db);
         ASSERT_TRUE(other.Open(true));
       }},
  };
  for (const Damage& d : damages) {
    ASSERT_TRUE(x.Build()) << d.what;
    // Checkpoint and close everything, then damage the file.
    for (const char* s : {"-wal", "-shm"}) std::filesystem::remove(x.db + s);
    d.apply();
    // A reader never crashes on it: it answers or declines.
    {
      TSearchIndex reader(x.db);
      if (reader.Open(false)) reader.Query(Cp("кошка"));
    }
    // The builder makes it anew, and it answers again.
    ASSERT_TRUE(x.Build()) << d.what;
    x.ExpectNoPageLost(Cp("кошка"));
    EXPECT_TRUE(x.Ask(Cp("кошка"))->Candidates.Holds(x.c.Path("a/cat.htm"))) << d.what;
  }
}

TEST(SearchIndex, TheSearchGoesOnWithoutAWritableCache) {
  EnsureApp();
  TCollection c;
  c.Write("p.htm", Cp("<P>кошка</P>"));
  c.Write("name.ini", "");
  c.Write("blocker", "a file where the cache folder should be");
  TForm1 f(QString::fromStdString(c.Root().string()));
  f.FormCreate();
  f.IndexFolder = QString::fromStdString(c.Path("blocker/index"));
  f.ShowSearchResults(ToQString(Cp("кошка")));
  ASSERT_TRUE(f.SearchResults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !f.SearchResults->Running(); }, 60000));
  if (f.IndexBuilder()) f.IndexBuilder()->wait(60000);
  EXPECT_EQ(f.SearchResults->Model()->rowCount(), 1);
  EXPECT_FALSE(f.SearchResults->UsedIndex());
  EXPECT_FALSE(std::filesystem::exists(c.Path("blocker/index")));
}

}  // namespace
}  // namespace kniga::test
