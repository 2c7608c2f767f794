// Tables a file may hold that no author meant: huge spans, deep nesting,
// very many rows. Each must end in a laid-out document (or the one layout
// error the column limit gives), never a crash or a runaway allocation.
#include <gtest/gtest.h>

#include <string>

#include "base/FixedSurface.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "layout/Table.h"
#include "builder/HtmlBuilder.h"
#include "support/RecordingHost.h"

namespace kniga::test {
namespace {

struct BadPage {
  TFixedFontSystem Fonts;
  TFixedSurface Surface{800, 600};
  TRecordingHost Host;
  TSectionList Doc{Fonts, &Host};
  std::vector<std::string>& Errors = Host.Errors;
  int Height = 0;

  explicit BadPage(const std::string& html) {
    Doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080,
                    0xFF0000, clBlack, 12);
    ParseHtmlString(Doc, html);
    int maxW = 0, curs = 0;
    Height = Doc.LayOut(Surface, 0, 600, 600, maxW, curs);
    // Painting and a hit test walk the same grid.
    Doc.DoRender(Surface, {0, 0, 800, 600}, 0, 0, 0, 0, 800, 800);
    TInlineControl* ctl = nullptr;
    TUrlTarget link;
    Doc.LinkAtPoint(Surface, 50, 50, ctl, link);
  }
};

TEST(TableBadInput, HugeSpans) {
  // The row span is cut at the table's end: three rows.
  BadPage rows("<table><tr><td rowspan=10000>a<td>b<tr><td>c<tr><td>d</table>");
  EXPECT_TRUE(rows.Errors.empty());
  EXPECT_GT(rows.Height, 0);

  // Every cell spans the rows below it: each row is pushed one further
  // right until the column limit is passed.
  std::string stair = "<table>";
  for (int i = 0; i < 400; ++i) stair += "<tr><td rowspan=10000>x";
  BadPage s(stair + "</table>");
  EXPECT_EQ(s.Errors, std::vector<std::string>{"Table has too many Columns"});

  BadPage cols("<table><tr><td colspan=100000 rowspan=10000>a<tr><td>b</table>");
  EXPECT_EQ(cols.Errors, std::vector<std::string>{"Table has too many Columns"});

  BadPage negative("<table><tr><td colspan=-5 rowspan=-7 width=-3 height=-9>a</table>");
  EXPECT_TRUE(negative.Errors.empty());
}

TEST(TableBadInput, HugeSizesAreBounded) {
  BadPage p("<table width=2000000000 height=2000000000><tr><td width=2000000000 height=2000000000>a"
            "<tr><td style=\"height: 2000000000px\">b</table>");
  EXPECT_TRUE(p.Errors.empty());
  EXPECT_GT(p.Height, 2 * MaxTablePixels);
  EXPECT_LT(p.Height, 3 * MaxTablePixels);
}

TEST(TableBadInput, TenLevelsOfFiftyCells) {
  std::string html;
  for (int level = 0; level < 10; ++level) {
    html += "<table border=1><tr>";
    for (int i = 0; i < 49; ++i) html += "<td>c" + std::to_string(i) + (i % 7 == 6 ? "<tr>" : "");
    html += "<td>";
  }
  html += "innermost";
  for (int level = 0; level < 10; ++level) html += "</table>";
  BadPage r(html);
  EXPECT_TRUE(r.Errors.empty());
  EXPECT_GT(r.Height, 0);
}

TEST(TableBadInput, FiveMegabyteTable) {
  std::string html = "<table border=1 width=100%>";
  for (int row = 0; html.size() < 5u * 1024 * 1024; ++row) {
    html += "<tr>";
    for (int c = 0; c < 6; ++c) html += "<td>row " + std::to_string(row) + " cell " + std::to_string(c) + " text";
  }
  html += "</table>";
  BadPage r(html);
  EXPECT_TRUE(r.Errors.empty());
  EXPECT_GT(r.Height, 100000);
}

TEST(TableBadInput, UnclosedAndStrayTableParts) {
  const char* pages[] = {
      "<table><tr><td>open to the end",
      "</td></tr></table><td>stray<tr><caption>x",
      "<table><caption><table><caption><td>a</table>",
      "<table><td><table><td><table></table></table>",
      "<table><tr></tr><tr></tr></table>",
  };
  for (const char* page : pages) {
    BadPage r(page);
    EXPECT_TRUE(r.Errors.empty()) << page;
  }
}

}  // namespace
}  // namespace kniga::test
