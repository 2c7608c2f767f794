// Hostile pages cost time in proportion to their size: doubling the size
// of a page of deeply nested tables or of many floats may at most a little
// more than double the time to read and lay it out (a quadratic pass would
// take four times as long). Each size is timed a few times and the fastest
// run counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "base/FixedSurface.h"
#include "images/ImageFetcher.h"
#include "images/ImageObj.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"

namespace kniga::test {
namespace {

// Reads and lays out the page; answers the layout dump.
std::string ReadAndLayOut(const std::string& html) {
  TFixedFontSystem fonts;
  TFixedSurface surface(800, 600);
  TSectionList doc(fonts);
  TImageFetcher fetcher;
  InstallImageObjects(doc, fetcher);
  doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080, 0xFF0000,
                  clBlack, 12);
  ParseHtmlString(doc, html);
  int maxW = 0, curs = 0;
  doc.LayOut(surface, 0, 780, 600, maxW, curs);
  return DumpLayout(doc);
}

double FastestSeconds(const std::string& html) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    ReadAndLayOut(html);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Other work on the machine can slow one run down at any moment: the
// comparison is made up to three times and holds when one of them passes.
// A quadratic pass takes four times as long for twice the size and fails
// all three.
void ExpectLinear(const std::function<std::string(int)>& page, int n) {
  const std::string small = page(n), large = page(2 * n);
  double once = 0, twice = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    once = FastestSeconds(small);
    twice = FastestSeconds(large);
    if (twice <= 2.5 * once) return;
  }
  ADD_FAILURE() << n << ": " << once << " s, " << 2 * n << ": " << twice << " s";
}

std::string NestedTables(int n) {
  std::string s = "<p>start";
  for (int i = 0; i < n; ++i) s += "<table><tr><td>";
  return s + "x";
}

std::string Floats(int n, const char* align) {
  std::string s = "<p>";
  for (int i = 0; i < n; ++i) s += std::string("<img align=") + align + " width=1 height=1>";
  return s + "end";
}

TEST(Scaling, NestedTablesTakeLinearTime) {
  // Ten levels are built; every start tag past them opens a row and a
  // cell of the innermost table.
  const std::string dump = ReadAndLayOut(NestedTables(2000));
  EXPECT_EQ(Count(dump, "cols=1"), 10);
  EXPECT_EQ(Count(dump, " cell "), 2000);
  ExpectLinear(NestedTables, 20000);
}

TEST(Scaling, FloatsTakeLinearTime) {
  for (const char* align : {"left", "right"}) {
    SCOPED_TRACE(align);
    const std::string dump = ReadAndLayOut(Floats(3000, align));
    EXPECT_EQ(Count(dump, std::string("float=") + align), 3000);
    EXPECT_NE(dump.find("\"end\""), std::string::npos);
    ExpectLinear([align](int n) { return Floats(n, align); }, 20000);
  }
}

// Floats of many heights one after the other: each one ends at its own row,
// and every line of the text beside them asks for the edges again.
TEST(Scaling, FloatsOfManyHeightsBesideTextTakeLinearTime) {
  auto page = [](int n) {
    std::string s = "<p>";
    for (int i = 0; i < n; ++i)
      s += "<img align=" + std::string(i % 2 ? "right" : "left") + " width=2 height=" + std::to_string(1 + i % 37) +
           ">word ";
    return s;
  };
  ExpectLinear(page, 10000);
}

}  // namespace
}  // namespace kniga::test
