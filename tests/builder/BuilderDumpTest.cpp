// Pages read by the builder and laid out, compared with expected dumps.
//
// Each tests/data/pages/NAME.htm is laid out 300 pixels wide; NAME.txt holds
// its dump. With KNIGA_REGEN=1 in the environment the expected files are
// rewritten from the actual dumps (tools/regen-dumps.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "BuilderTestUtil.h"
#include "support/TestPaths.h"

namespace kniga::test {
namespace {

std::vector<std::string> PageCases() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(DataDir() + "/pages"))
    if (e.path().extension() == ".htm") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PageDump : public ::testing::TestWithParam<std::string> {};

TEST_P(PageDump, MatchesExpected) {
  const std::string base = DataDir() + "/pages/" + GetParam();
  TBuiltPage page;
  page.Builder->ParseHtmlFile(base + ".htm");
  const std::string actual = page.Dump(300);
  const char* regen = std::getenv("KNIGA_REGEN");
  if (regen && std::string(regen) == "1") {
    WriteFile(base + ".txt", actual);
    GTEST_SKIP() << "expected dump rewritten";
  }
  EXPECT_EQ(actual, ReadFileOrDie(base + ".txt")) << "page: " << base << ".htm";
}

INSTANTIATE_TEST_SUITE_P(Pages, PageDump, ::testing::ValuesIn(PageCases()),
                         [](const auto& info) { return info.param; });

// The same text in Windows-1251, KOI8-R and UTF-8, each declared by its
// META, reads and lays out the same.
TEST(PageDump, DeclaredCodePagesGiveTheSameDocument) {
  std::string dumps[3], titles[3];
  const char* names[3] = {"codepage_cp1251", "codepage_koi8r", "codepage_utf8"};
  for (int i = 0; i < 3; ++i) {
    TBuiltPage page;
    page.Builder->ParseHtmlFile(DataDir() + "/pages/" + names[i] + ".htm");
    dumps[i] = page.Dump(300);
    titles[i] = page.Builder->DocTitleText;
    EXPECT_EQ(page.Doc->PageCodePage, 1251) << names[i];
  }
  EXPECT_NE(dumps[0].find("\"Жил старик"), std::string::npos) << dumps[0];
  EXPECT_EQ(titles[0], "\xD1\xEA\xE0\xE7\xEA\xE0 \xEE \xF0\xFB\xE1\xE0\xEA\xE5");  // Сказка о рыбаке
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(dumps[i], dumps[0]) << names[i];
    EXPECT_EQ(titles[i], titles[0]) << names[i];
  }
}

}  // namespace
}  // namespace kniga::test
