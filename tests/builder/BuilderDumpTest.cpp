// Pages read by the builder and laid out, compared with expected dumps.
//
// Each tests/data/pages/NAME.htm is laid out 300 pixels wide; NAME.txt holds
// its dump. With KNIGA_REGEN=1 in the environment the expected files are
// rewritten from the actual dumps (tools/regen-page-dumps.sh).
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

}  // namespace
}  // namespace kniga::test
