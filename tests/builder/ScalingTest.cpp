// Hostile pages of many nested tables or floats are read into the structure
// the rest of the engine relies on: ten levels of tables and the rest as
// rows of the innermost, and every float kept with the text after it. How
// their time grows with size is measured by the Hostile benchmarks.
#include <gtest/gtest.h>

#include <string>

#include "base/FixedSurface.h"
#include "images/ImageFetcher.h"
#include "images/HeadlessHost.h"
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
  TImageFetcher fetcher;
  THeadlessHost host(fetcher);
  TSectionList doc(fonts, &host);
  doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080, 0xFF0000,
                  clBlack, 12);
  ParseHtmlString(doc, html);
  int maxW = 0, curs = 0;
  doc.LayOut(surface, 0, 780, 600, maxW, curs);
  return DumpLayout(doc);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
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

TEST(Scaling, NestedTablesPastTenLevelsBecomeRowsOfTheInnermost) {
  const std::string dump = ReadAndLayOut(NestedTables(2000));
  EXPECT_EQ(Count(dump, "cols=1"), 10);
  EXPECT_EQ(Count(dump, " cell "), 2000);
  EXPECT_NE(dump.find("\"x\""), std::string::npos);
}

TEST(Scaling, EveryFloatIsKeptAndTheTextFollows) {
  for (const char* align : {"left", "right"}) {
    SCOPED_TRACE(align);
    const std::string dump = ReadAndLayOut(Floats(3000, align));
    EXPECT_EQ(Count(dump, std::string("float=") + align), 3000);
    EXPECT_NE(dump.find("\"end\""), std::string::npos);
  }
}

}  // namespace
}  // namespace kniga::test
