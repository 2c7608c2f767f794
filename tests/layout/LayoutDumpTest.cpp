// Layout dumps of small documents compared with expected text files.
//
// Each tests/data/layout/NAME.txt is a document description (see
// DocBuilder.h); NAME.expected holds its dump. With KNIGA_REGEN=1 in the
// environment the expected files are rewritten from the actual dumps
// (tools/regen-dumps.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "DocBuilder.h"
#include "support/TestPaths.h"

namespace kniga::test {
namespace {

std::vector<std::string> DumpCases() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(DataDir() + "/layout"))
    if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class LayoutDump : public ::testing::TestWithParam<std::string> {};

TEST_P(LayoutDump, MatchesExpected) {
  const std::string base = DataDir() + "/layout/" + GetParam();
  TDocBuilder b;
  b.Run(ReadFileOrDie(base + ".txt"));
  const std::string actual = b.Dump();
  const char* regen = std::getenv("KNIGA_REGEN");
  if (regen && std::string(regen) == "1") {
    WriteFile(base + ".expected", actual);
    GTEST_SKIP() << "expected dump rewritten";
  }
  EXPECT_EQ(actual, ReadFileOrDie(base + ".expected")) << "description: " << base << ".txt";
}

INSTANTIATE_TEST_SUITE_P(Files, LayoutDump, ::testing::ValuesIn(DumpCases()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kniga::test
