/*
 * Checks that books packed as CHM or ZIP can be searched, listed and read through ordinary paths,
 * with the container file standing as a folder in the path. Sound books are compared with their
 * loose source pages, while odd or damaged ones are written into a temporary folder by the tests
 * themselves. Lookups go through a shared cache, which has to be cleared when a file is rewritten
 * under a name already looked up. The last part turns links into compiled help books into such
 * paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/BookLinks.h"
#include "base/ChmStorage.h"
#include "base/CollectionStorage.h"
#include "base/FileLookup.h"
#include "support/TestPaths.h"
#include "support/ZipWriter.h"

namespace kniga {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own for the containers it writes, and starts and ends
// with a clear cache, so nothing remembered about a removed file reaches the next test.
class CollectionStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kniga-storage-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ClearFileLookupCache();
  }
  void TearDown() override {
    ClearFileLookupCache();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The expected bytes come from the unpacked copy of the same book in the test data.
  std::string Source(const std::string& name) const {
    return test::ReadFileOrDie(test::DataDir() + "/books/ru/" + name);
  }
  fs::path dir_;
};

// Both containers of the same pages answer the same lookups: case-blind,
// through "..", folders made from their files' names.
TEST_F(CollectionStorage, ChmAndZipFindAndReadTheirPagesWithoutRegardToCase) {
  for (const char* book : {"ru.chm", "ru.zip"}) {
    SCOPED_TRACE(book);
    const std::string root = test::BooksDir() + "/" + book;
    struct {
      std::string asked;
      std::optional<std::string> found;
    } cases[] = {
        {root + "/html/intro.htm", root + "/html/intro.htm"},
        {root + "/HTML/Chapter1.HTM", root + "/html/chapter1.htm"},
        {root + "/html/../Book.css", root + "/book.css"},
        {root + "/Pics", root + "/pics"},
        {root + "/html/missing.htm", std::nullopt},
        {root + "/../" + book + "/html/intro.htm", std::nullopt},  // ".." before the container stays outside
        {root + "/html/../../x.htm", std::nullopt},               // and never climbs out of it
    };
    // What comes back is the spelling stored in the book, not the one asked for.
    for (const auto& c : cases) EXPECT_EQ(FindFile(c.asked), c.found) << c.asked;
    EXPECT_EQ(ReadWholeFile(root + "/HTML/chapter2.htm"), Source("html/chapter2.htm"));
    EXPECT_EQ(ReadWholeFile(root + "/pics/dot.gif"), Source("pics/dot.gif"));
    EXPECT_EQ(ListFolder(root + "/html"), (std::vector<std::string>{"chapter1.htm", "chapter2.htm", "intro.htm"}));
    ASSERT_TRUE(StatFile(root));
    EXPECT_TRUE(StatFile(root)->Folder);
    ASSERT_TRUE(StatFile(root + "/html/intro.htm"));
    // The size reported is that of the unpacked page, not of its compressed data.
    EXPECT_EQ(StatFile(root + "/html/intro.htm")->Size, Source("html/intro.htm").size());
  }
}

TEST_F(CollectionStorage, ChmTellsItsCodePageStartPageContentsAndIndex) {
  std::shared_ptr<TCollectionStorage> chm = OpenCollection(test::BooksDir() + "/ru.chm");
  ASSERT_EQ(chm->Kind(), TCollectionStorage::skChm);
  EXPECT_EQ(chm->CodePage(), 1251);
  EXPECT_EQ(chm->StartPage(), "html/intro.htm");
  EXPECT_EQ(chm->ContentsFile(), "toc.hhc");
  EXPECT_EQ(chm->IndexFile(), "index.hhk");
  // The path of a page inside the book is enough to find the book's code page; a loose page
  // belongs to no container and gives 0.
  EXPECT_EQ(CollectionCodePage(test::BooksDir() + "/ru.chm/html/intro.htm"), 1251);
  EXPECT_EQ(CollectionCodePage(test::DataDir() + "/books/ru/html/intro.htm"), 0);
  EXPECT_EQ(OpenCollection(test::DataDir())->Kind(), TCollectionStorage::skFolder);
}

// A book whose directory spans several chunks lists every page, the ones
// of the chunk its header does not name as the first included.
TEST_F(CollectionStorage, ChmListsEveryChunkOfItsDirectory) {
  const std::string book = test::BooksDir() + "/many.chm";
  EXPECT_EQ(ListFolder(book + "/pages").size(), 600u);
  // The first two pages, one from the middle and the last, so that reads are spread over the
  // directory.
  for (int i : {0, 1, 299, 599}) {
    const std::string page = book + "/pages/page" + std::to_string(i) + ".htm";
    EXPECT_EQ(ReadWholeFile(page), "<P>Page " + std::to_string(i) + "\n") << page;
  }
}

// The low ten bits of a language id name the language and the rest its variant. 0x0C1A and 0x081A
// share the language 0x1A, Serbian, but one is written in Cyrillic and the other in Latin letters,
// so the whole id has to be looked at. Japanese, 0x0411, has no single-byte page and gives 0.
TEST(ChmLanguages, CodePageOfLanguage) {
  struct {
    uint32_t lcid;
    int codePage;
  } cases[] = {{0x0419, 1251}, {0x0422, 1251}, {0x0423, 1251}, {0x0409, 1252}, {0x0407, 1252},
               {0x0415, 1250}, {0x0C1A, 1251}, {0x081A, 1250}, {0x0408, 1253}, {0x041F, 1254},
               {0x0411, 0}};
  for (const auto& c : cases) EXPECT_EQ(TChmStorage::CodePageOfLanguage(c.lcid), c.codePage) << std::hex << c.lcid;
}

// Entries whose names would reach outside the book are left out of it; the
// rest of the archive stays readable.
TEST_F(CollectionStorage, ZipLeavesOutEntriesNamedOutsideTheBook) {
  const std::string zip = Path("names.zip");
  // The last name is "Про" in CP866, as DOS archivers write it; the listing below expects it in
  // UTF-8.
  test::WriteZip(zip, {{"../evil.htm", "a"}, {"/abs.htm", "b"}, {"C:\\dos.htm", "c"}, {"a/../../up.htm", "d"},
                       {"dir\\page.htm", "e"}, {"ok.htm", "f"}, {"\x8F\xE0\xAE.htm", "g"}});
  auto storage = OpenCollection(zip);
  ASSERT_EQ(storage->Kind(), TCollectionStorage::skZip);
  EXPECT_EQ(ReadWholeFile(zip + "/ok.htm"), "f");
  EXPECT_EQ(ReadWholeFile(zip + "/dir/page.htm"), "e");  // a DOS separator is a separator
  EXPECT_FALSE(FileExists(zip + "/evil.htm"));
  EXPECT_FALSE(FileExists(zip + "/abs.htm"));
  EXPECT_FALSE(FileExists(zip + "/up.htm"));
  // Opening the archive must not have written the entry beside it either.
  EXPECT_FALSE(FileExists(Path("evil.htm")));
  // The full listing also shows that the entry with a drive letter was left out.
  EXPECT_EQ(ListFolder(zip), (std::vector<std::string>{"dir", "ok.htm", "Про.htm"}));
}

// A zip whose central directory claims sizes the data cannot back.
void PatchDeclaredSize(const std::string& path, uint32_t size) {
  std::string data = test::ReadFileOrDie(path);
  // This signature starts a central directory record, and the first one found is patched. The
  // unpacked size is a little-endian 32-bit field 24 bytes into it, so 300 << 20, or 0x12C00000,
  // is written as 00 00 C0 12.
  const size_t central = data.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  for (int i = 0; i < 4; ++i) data[central + 24 + size_t(i)] = char((size >> (8 * i)) & 0xFF);
  test::WriteFile(path, data);
}

TEST_F(CollectionStorage, ZipBombsAreNotInflated) {
  // Highly repetitive data far above the ratio limit, while a small entry
  // of the same kind is read...
  const std::string ratio = Path("ratio.zip");
  test::WriteZip(ratio, {{"zeros.htm", std::string(size_t(20) << 20, ' ')}, {"ok.htm", "fine"},
                         {"flat.bmp", std::string(size_t(2) << 20, '\x7f')}});
  EXPECT_EQ(ReadWholeFile(ratio + "/flat.bmp")->size(), size_t(2) << 20);
  // The refused entry is still found by name; only reading it fails.
  EXPECT_TRUE(FileExists(ratio + "/zeros.htm"));
  EXPECT_FALSE(ReadWholeFile(ratio + "/zeros.htm"));
  EXPECT_EQ(ReadWholeFile(ratio + "/ok.htm"), "fine");
  // ...and an entry declaring more than the cap.
  const std::string declared = Path("declared.zip");
  test::WriteZip(declared, {{"big.htm", "small"}});
  // Only the declared size changes; the data packed behind it is still the word "small".
  PatchDeclaredSize(declared, 300u << 20);
  ClearFileLookupCache();
  EXPECT_FALSE(ReadWholeFile(declared + "/big.htm"));
}

TEST_F(CollectionStorage, DamagedContainersGiveNoBookAndAReason) {
  const std::string chm = test::ReadFileOrDie(test::BooksDir() + "/ru.chm");
  const std::string zip = test::ReadFileOrDie(test::BooksDir() + "/ru.zip");
  struct {
    std::string name, data;
  } cases[] = {
      {"empty.zip", ""},
      {"text.zip", "this is no archive"},
      {"half.zip", zip.substr(0, zip.size() / 2)},
      {"empty.chm", ""},
      {"text.chm", "ITSF but nothing else"},
      {"head.chm", chm.substr(0, 200)},
  };
  for (const auto& c : cases) {
    test::WriteFile(Path(c.name), c.data);
    EXPECT_FALSE(FileExists(Path(c.name) + "/html/intro.htm")) << c.name;
    EXPECT_FALSE(ContainerError(Path(c.name)).empty()) << c.name;
  }
  // A directory whose chain of listing chunks leads back to its start
  // would keep chmlib walking it for ever: refused before chmlib sees it.
  {
    std::string looping = chm;
    // Each byte goes through uint8_t first, since a plain char of 0x80 or more may be negative and
    // would spill ones into the higher bits.
    auto dword = [&](size_t at) {
      return uint32_t(uint8_t(looping[at])) | uint32_t(uint8_t(looping[at + 1])) << 8 |
             uint32_t(uint8_t(looping[at + 2])) << 16 | uint32_t(uint8_t(looping[at + 3])) << 24;
    };
    // The file header holds the offset of the directory at 0x48. The directory's own header gives
    // its length at 0x08, the chunk size at 0x10 and the number of the first listing chunk at
    // 0x20. That listing chunk therefore starts at the directory's offset plus its header length
    // plus the chunk number times the chunk size.
    const size_t dir = dword(0x48), chunkLen = dword(dir + 0x10), head = dword(dir + 0x20);
    const size_t listing = dir + dword(dir + 0x08) + head * chunkLen;
    // Makes sure the offsets led to a listing chunk before anything in it is overwritten.
    ASSERT_EQ(looping.compare(listing, 4, "PMGL"), 0);
    // A listing chunk keeps the number of the next one at offset 16. Writing its own number there
    // makes the chain a circle of one chunk.
    for (int i = 0; i < 4; ++i) looping[listing + 16 + size_t(i)] = char((head >> (8 * i)) & 0xFF);
    test::WriteFile(Path("loop.chm"), looping);
    EXPECT_FALSE(FileExists(Path("loop.chm") + "/html/intro.htm"));
    EXPECT_NE(ContainerError(Path("loop.chm")).find("circle"), std::string::npos) << ContainerError(Path("loop.chm"));
  }
  // A compiled help file cut short keeps what lies before the cut; reading
  // the rest fails without harm.
  for (size_t cut : {chm.size() / 2, chm.size() - 100}) {
    test::WriteFile(Path("cut.chm"), chm.substr(0, cut));
    // Both rounds write the same file name, so what was remembered of the first cut must go before
    // the second is read.
    ClearFileLookupCache();
    for (const char* page : {"html/intro.htm", "html/chapter1.htm", "book.css", "toc.hhc"})
      (void)ReadWholeFile(Path("cut.chm") + "/" + page);
  }
}

TEST_F(CollectionStorage, ZipOfAHundredThousandEntries) {
  std::vector<std::pair<std::string, std::string>> entries;
  // Numbers ending in the same two digits share a folder: 99907 % 100 = 7 puts p99907.htm in d7,
  // and each of the hundred folders gets 1000 files.
  for (int i = 0; i < 100000; ++i) entries.emplace_back("d" + std::to_string(i % 100) + "/p" + std::to_string(i) + ".htm", "");
  entries.emplace_back("last.htm", "end");
  const std::string zip = Path("many.zip");
  test::WriteZip(zip, entries);
  EXPECT_EQ(ReadWholeFile(zip + "/LAST.HTM"), "end");
  EXPECT_TRUE(FileExists(zip + "/d7/p99907.htm"));
  EXPECT_EQ(ListFolder(zip + "/d3").size(), 1000u);
}

}  // namespace
}  // namespace kniga

namespace kniga {
namespace {

// A link to the book that holds the page resolves to that very book, whatever the case of its name
// or the folder the link gives. Another book is looked for beside the page's book, or beside the
// page itself when it is a loose file. Backslashes become slashes and an anchor is kept. Without
// "::", or with something other than a .chm name before it, the link is no book link and gives
// nullopt.
TEST(BookLinks, LinksIntoCompiledHelpBooks) {
  const std::string books = test::BooksDir();
  const std::string from = books + "/ru.chm/html/intro.htm";
  struct {
    std::string url, fromFile;
    std::optional<std::string> path;
  } cases[] = {
      {"ms-its:ru.chm::/html/chapter2.htm#end", from, books + "/ru.chm/html/chapter2.htm#end"},
      {"MS-ITS:RU.CHM::/html/chapter1.htm", from, books + "/ru.chm/html/chapter1.htm"},
      {"mk:@MSITStore:C:\\Books\\ru.chm::/book.css", from, books + "/ru.chm/book.css"},
      {"ru.chm::\\html\\intro.htm", from, books + "/ru.chm/html/intro.htm"},
      {"ms-its:other.chm::/a.htm", from, books + "/other.chm/a.htm"},  // another book lies beside it
      {"ms-its:other.chm::/a.htm", "/home/u/pages/p.htm", "/home/u/pages/other.chm/a.htm"},
      {"ms-its:ru.chm", from, std::nullopt},
      {"chapter1.htm", from, std::nullopt},
      {"http://x.ru/a::b", from, std::nullopt},
      {"ms-its:notes.txt::/a.htm", from, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(BookLinkPath(c.url, c.fromFile), c.path) << c.url;
}

}  // namespace
}  // namespace kniga
