/*
 * Checks single-byte code pages against Unicode, and file lookup that forgives differences in
 * letter case. The lookup tests run on a small temporary tree built by the fixture. Both halves
 * depend on the system code page, which is shared state, so a test sets it before relying on it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/CodePage.h"
#include "base/FileLookup.h"

namespace kniga {
namespace {

TEST(CodePage, Windows1251RoundTripsCyrillic) {
  const TCodePage& cp = TCodePage::Get(1251);
  EXPECT_EQ(cp.ToUnicode(0xC0), U'\u0410');  // А
  EXPECT_EQ(cp.ToUnicode(0xFF), U'\u044F');  // я
  EXPECT_EQ(cp.ToUnicode(0xA8), U'\u0401');  // Ё
  EXPECT_EQ(cp.FromUnicode(U'\u0417'), 0xC7);
  // A character the page has no byte for becomes a question mark.
  EXPECT_EQ(cp.FromUnicode(U'\u4E00'), '?');
  EXPECT_EQ(cp.ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
  EXPECT_EQ(cp.FromUtf8("Привет"), "\xCF\xF0\xE8\xE2\xE5\xF2");
}

TEST(CodePage, CaseFoldingFollowsThePage) {
  const TCodePage& cp = TCodePage::Get(1251);
  EXPECT_EQ(cp.Upper(0xE0), 0xC0);  // а -> А
  EXPECT_EQ(cp.Lower(0xC0), 0xE0);
  EXPECT_EQ(cp.Upper(0xB8), 0xA8);  // ё -> Ё
  EXPECT_EQ(cp.Upper('q'), 'Q');
  const TCodePage& koi = TCodePage::Get(20866);
  EXPECT_EQ(koi.ToUnicode(0xC1), U'\u0430');  // KOI8-R а
  // In KOI8-R the capitals lie above the small letters, the reverse of 1251, so a fixed offset
  // cannot fold case for both pages.
  EXPECT_EQ(koi.Upper(0xC1), 0xE1);
}

TEST(CodePage, CharsetsMapToPages) {
  SetSystemCodePage(1251);
  // Charset 1 is the Windows default charset and answers with the system page set above; 128 falls
  // back to that page too.
  struct { int charset, page; } cases[] = {{0, 1252}, {1, 1251}, {204, 1251}, {238, 1250}, {161, 1253},
                                           {255, 866}, {128, 1251}, {77, 10000}};
  for (auto c : cases) EXPECT_EQ(CodePageOfCharset(c.charset), c.page) << c.charset;
}

class FileLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("kniga-lookup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Part1" / "Pics");
    Write(dir_ / "Part1" / "Index.HTM", "page");
    Write(dir_ / "Part1" / "Pics" / "Cover.GIF", "gif");
    Write(dir_ / "Part1" / "Глава.htm", "ru");
    // Cleared once the files exist, so no answer remembered from earlier hides them.
    ClearFileLookupCache();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static void Write(const std::filesystem::path& p, const char* text) {
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
  }
  std::filesystem::path dir_;
};

TEST_F(FileLookupTest, ExactThenCaseBlindPerComponent) {
  const std::string base = dir_.string();
  EXPECT_EQ(FindFile(base + "/Part1/Index.HTM"), base + "/Part1/Index.HTM");
  EXPECT_EQ(FindFile(base + "/part1/index.htm"), base + "/Part1/Index.HTM");
  EXPECT_EQ(FindFile(base + "/PART1/pics/cover.gif"), base + "/Part1/Pics/Cover.GIF");
  // The ".." stays in the result; only the spelling of the named components is corrected.
  EXPECT_EQ(FindFile(base + "/part1/../Part1/INDEX.htm"), base + "/Part1/../Part1/Index.HTM");
  EXPECT_FALSE(FindFile(base + "/part1/missing.htm"));
  EXPECT_FALSE(FindFile(""));
  // A name written in the system code page finds its UTF-8 form on disk,
  // whatever the case of its letters.
  SetSystemCodePage(1251);
  // These bytes spell the name in small letters, while the file on disk starts with a capital, so
  // both conversion and Cyrillic case folding are needed.
  EXPECT_EQ(FindFile(base + "/part1/\xE3\xEB\xE0\xE2\xE0.htm"), base + "/Part1/Глава.htm");
  EXPECT_EQ(ReadWholeFile(base + "/part1/pics/COVER.gif"), "gif");
  EXPECT_FALSE(ReadWholeFile(base + "/part1"));  // a folder is not read
}

}  // namespace
}  // namespace kniga
