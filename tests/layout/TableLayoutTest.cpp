// Table layout: the grid after spans, column widths, row heights, vertical
// alignment, width and height requests, captions and the column limit.
// Fixed metrics: 12pt text is 8 pixels a character and 18 pixels a line.
#include <gtest/gtest.h>

#include "TableTestKit.h"

namespace kniga::test {
namespace {

struct Built {
  TDocBuilder B;
  TTableKit Kit{B};
  explicit Built(const std::string& desc, int width = 400) {
    B.Width = width;
    Kit.Run(desc);
  }
  ThtmlTable& T(size_t i = 0) { return *Kit.Tables.at(i); }
};

// The grid as text: a letter per real cell (its first character), "." for a
// placeholder, "-" for an empty slot; rows separated by "/".
std::string Grid(const ThtmlTable& t) {
  std::string out;
  for (const CellListPtr& row : t.Rows) {
    if (!out.empty()) out += '/';
    for (const TCellSlot& slot : row->Cells) {
      if (slot.IsPlaceholder()) {
        out += '.';
      } else if (!slot.Obj) {
        out += '-';
      } else {
        const auto& items = slot.Obj->Cell->Items();
        const auto* sec = items.empty() ? nullptr : dynamic_cast<const TSection*>(items[0].get());
        out += sec && !sec->Buff.empty() ? sec->Buff[0] : '?';
      }
    }
  }
  return out;
}

TEST(TableGrid, SpansBecomePlaceholdersAndPushLaterCells) {
  struct Case {
    const char* desc;
    const char* grid;
    int cols;
  } cases[] = {
      // Implicit row, two cells.
      {"table\ntd\nt a\ntd\nt b\nendtable", "ab", 2},
      // A column span without a row span leaves empty slots.
      {"table\ntr\ntd colspan=3\nt a\ntr\ntd\nt b\nendtable", "a--/b", 3},
      // Both spans: the placeholders of the first row carry on below it.
      {"table\ntr\ntd rowspan=2 colspan=2\nt a\ntd\nt b\ntr\ntd\nt c\nendtable", "a.b/..c", 3},
      // A row span past the last row is cut at the table's end.
      {"table\ntr\ntd rowspan=10000\nt a\ntd\nt b\ntr\ntd\nt c\nendtable", "ab/.c", 2},
      // A row span into a short row pads it with placeholders first.
      {"table\ntr\ntd\nt a\ntd\nt b\ntd rowspan=2\nt c\ntr\ntd\nt d\nendtable", "abc/d..", 3},
  };
  for (const Case& c : cases) {
    Built b(c.desc);
    EXPECT_EQ(Grid(b.T()), c.grid) << c.desc;
    EXPECT_EQ(b.T().NumCols, c.cols) << c.desc;
  }
}

TEST(TableGrid, MoreThan200ColumnsIsOneErrorAndOnlyTheTableGoes) {
  auto columns = [](int n, const char* extra = "") {
    std::string d = "text before\ntable\ntr\n";
    for (int i = 0; i < n; ++i) d += std::string("td") + extra + "\nt x\n";
    return d + "endtable\n";
  };
  Built ok(columns(200));
  EXPECT_TRUE(ok.B.Host.Errors.empty());
  EXPECT_EQ(ok.T().NumCols, 200);

  Built bad(columns(201));
  ASSERT_EQ(bad.B.Host.Errors.size(), 1u);
  EXPECT_EQ(bad.B.Host.Errors[0], "Table has too many Columns");
  // The table went; the text built before it stays.
  const std::string dump = bad.B.Dump();
  EXPECT_NE(dump.find("\"before\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("table"), std::string::npos) << dump;
  bad.B.LayOut();  // a second layout has nothing left to fail
  EXPECT_EQ(bad.B.Host.Errors.size(), 1u);
  EXPECT_EQ(bad.B.Dump(), dump);

  // A huge column span fails the same way without making its slots.
  Built span("table\ntd colspan=100000\nt x\nendtable");
  EXPECT_EQ(span.B.Host.Errors, std::vector<std::string>{"Table has too many Columns"});
}

TEST(TableGrid, BackgroundsPassFromTableAndRowToCells) {
  Built b(
      "table bgcolor=#0000FF\n"
      "tr bgcolor=#FF0000\ntd\nt a\ntd bgcolor=#00FF00\nt b\n"
      "tr\ntd\nt c\nendtable");
  auto color = [&](int r, int c) { return b.T().Rows[size_t(r)]->Cells[size_t(c)].Obj->Cell->BkColor & 0xFFFFFF; };
  EXPECT_EQ(color(0, 0), MakeRGB(255, 0, 0));
  EXPECT_EQ(color(0, 1), MakeRGB(0, 255, 0));
  EXPECT_EQ(color(1, 0), MakeRGB(0, 0, 255));
}

TEST(TableAttributes, SpacingPaddingAndBorderColours) {
  struct Case {
    const char* attrs;
    int spacing, padding;
  } cases[] = {
      {"", 2, 1},
      {"border=1", 4, 1},  // a border adds two to the spacing
      {"border=1 cellspacing=0", 2, 1},
      {"cellspacing=500 cellpadding=500", 40, 50},
      {"cellspacing=-3 cellpadding=-3", 2, 1},
  };
  for (const Case& c : cases) {
    Built b(std::string("table ") + c.attrs + "\ntd\nt a\nendtable");
    EXPECT_EQ(b.T().CellSpacing, c.spacing) << c.attrs;
    EXPECT_EQ(b.T().CellPadding, c.padding) << c.attrs;
  }
  Built col("table bordercolor=#FF0000 bordercolordark=#0000FF\ntd\nt a\nendtable");
  EXPECT_EQ(col.T().BorderColorLight & 0xFFFFFF, MakeRGB(255, 0, 0));
  EXPECT_EQ(col.T().BorderColorDark & 0xFFFFFF, MakeRGB(0, 0, 255));
}

TEST(TableWidths, AutoColumnsTakeTheirMaximaOrShareTheShortfall) {
  // Each column is content + spacing 2 + padding 2.
  Built wide("table\ntd\nt aaa\ntd\nt bb bb\nendtable");
  EXPECT_EQ(wide.T().Widths, (std::vector<int>{28, 44}));
  EXPECT_EQ(wide.T().GridWidth, 74);
  EXPECT_EQ(wide.T().SectionHeight, 2 + 18 + 2 + 2);

  // Body content 40, so 38 for the columns: less than the minima (28 and
  // 20), which are used.
  Built narrow("table\ntd\nt aaa\ntd\nt bb bb bb bb bb\nendtable", 60);
  EXPECT_EQ(narrow.T().Widths, (std::vector<int>{28, 20}));

  Built mid("table\ntd\nt aaa\ntd\nt bb bb bb bb bb\nendtable", 120);
  // 98 for the columns between the minima (48) and maxima (144): each
  // column gets its minimum plus its share of the 50 above them.
  EXPECT_EQ(mid.T().Widths, (std::vector<int>{28, 70}));
}

TEST(TableWidths, SpanningCellPushesColumnsApartByTheirMinima) {
  Built b(
      "table\ntr\ntd\nt a\ntd\nt bb\ntd\nt cccc\n"
      "tr\ntd colspan=3\nt xxxxxxxxxxxxxxxxxxxx\nendtable");
  // Minima 12, 20, 36 (sum 68) grow to 164 in that proportion.
  EXPECT_EQ(b.T().Widths, (std::vector<int>{28, 48, 86}));
}

TEST(TableWidths, PixelAndPercentCells) {
  // A pixel width: the simple measure, maxima when they fit.
  Built px("table\ntd width=100\nt a\ntd\nt bbb\nendtable");
  EXPECT_TRUE(px.T().HasPixelCellWidth);
  EXPECT_EQ(px.T().Widths, (std::vector<int>{104, 28}));

  // 50 percent of the 200 pixels left for the columns, although the text
  // beside would rather take them: without it the split is 28 and 172.
  const std::string text = "t bbb bbb bbb bbb bbb bbb bbb bbb bbb bbb bbb";
  Built pct("table\ntd width=50%\nt aaa\ntd\n" + text + "\nendtable", 222);
  EXPECT_EQ(pct.T().Widths, (std::vector<int>{100, 100}));
  Built plain("table\ntd\nt aaa\ntd\n" + text + "\nendtable", 222);
  EXPECT_EQ(plain.T().Widths, (std::vector<int>{28, 172}));

  // With a width request the percent column takes its share of it.
  Built req("table width=300\ntd width=25%\nt aaa\ntd\nt bbb\nendtable");
  EXPECT_EQ(req.T().Widths, (std::vector<int>{74, 224}));
  EXPECT_EQ(req.T().GridWidth, 300);
}

TEST(TableWidths, DistributionWithARequest) {
  struct Case {
    int a;
    std::vector<int> mins, maxs, pcts, want;
  } cases[] = {
      // Space shared by slack; the rounding remainder goes to the first.
      {200, {10, 10}, {50, 100}, {0, 0}, {66, 134}},
      // Slack below half the space: shared evenly.
      {200, {10, 10}, {20, 20}, {0, 0}, {100, 100}},
      // Percent column at its share, the free column takes the rest.
      {200, {10, 10}, {30, 30}, {500, 0}, {100, 100}},
      // Only percent columns: the space goes by percent.
      {200, {10, 10}, {10, 10}, {250, 250}, {100, 100}},
      // Too wide: the column held at its minimum keeps it, the other gives.
      {200, {150, 10}, {150, 10}, {250, 750}, {150, 50}},
  };
  for (const Case& c : cases) {
    std::vector<int> w;
    ThtmlTable::DistributeWithRequest(c.a, c.mins, c.maxs, c.pcts, w);
    EXPECT_EQ(w, c.want) << "a=" << c.a << " first min " << c.mins[0];
  }
}

TEST(TableWidths, PercentWidthOfTheEnclosingWidthButNotBelowTheMinimum) {
  Built half("table width=50%\ntd\nt a\nendtable", 620);  // body content 600
  EXPECT_EQ(half.Kit.Blocks[0]->NewWidth, 300);
  EXPECT_EQ(half.T().GridWidth, 300);

  const std::string word(50, 'w');  // 400 pixels
  Built wide("table width=50%\ntd\nt " + word + "\nendtable", 620);
  EXPECT_EQ(wide.Kit.Blocks[0]->NewWidth, 400 + 4 + 2);
}

TEST(TableHeights, RowSpanRaisesItsRowsEvenlyTheLastTakingTheRest) {
  Built b("table\ntr\ntd rowspan=2 height=61\nt a\ntd\nt b\ntr\ntd\nt c\nendtable");
  // Rows need 22 each; the spanning cell 61 + 2 = 63: 19 more, 9 and 10.
  EXPECT_EQ(b.T().Rows[0]->RowHeight, 31);
  EXPECT_EQ(b.T().Rows[1]->RowHeight, 32);
  EXPECT_EQ(b.T().Rows[0]->Cells[0].Obj->Ht, 63);
}

TEST(TableHeights, HeightRequestIsSpreadOverTheRows) {
  Built b("table height=100\ntr\ntd\nt a\ntr\ntd\nt b\ntr\ntd\nt c\nendtable");
  // 98 for the rows: 32 more than 3 x 22, 10 each and 2 more for the last.
  EXPECT_EQ(b.T().Rows[0]->RowHeight, 32);
  EXPECT_EQ(b.T().Rows[2]->RowHeight, 34);
  EXPECT_EQ(b.T().SectionHeight, 100);

  Built odd("table height=101\ntr\ntd\nt a\ntr\ntd\nt b\nendtable");
  EXPECT_EQ(odd.T().Rows[0]->RowHeight, 49);
  EXPECT_EQ(odd.T().Rows[1]->RowHeight, 50);
}

TEST(TableHeights, VerticalAlignmentOffsets) {
  // The row is 41 + 2 = 43 high; the one-line cell has 43 - 18 - 2 - 2 =
  // 21 pixels free.
  struct Case {
    const char* valign;
    int offset;
  } cases[] = {{"", 10}, {"valign=middle", 10}, {"valign=top", 0}, {"valign=baseline", 0}, {"valign=bottom", 21}};
  for (const Case& c : cases) {
    Built b(std::string("table\ntd height=41\nt a\ntd ") + c.valign + "\nt b\nendtable");
    EXPECT_EQ(b.T().Rows[0]->Cells[1].Obj->YIndent, c.offset) << c.valign;
  }
}

TEST(TableCaption, TopOrBottomAndCentringOfANarrowerGrid) {
  Built top("table\ncaption\nt A long caption\ntd\nt a\nendtable");
  ThtmlTable& t = top.T();
  EXPECT_TRUE(t.TopCaption);
  EXPECT_EQ(t.TableWidth, 8 * 7);  // the caption's minimum: "caption"
  EXPECT_EQ(t.CaptionHeight, 36);  // two lines at that width
  EXPECT_EQ(t.SectionHeight, 36 + 22 + 2);
  EXPECT_EQ(t.TableIndent, (t.TableWidth - t.GridWidth) / 2);

  Built bottom("table\ncaption align=bottom\nt Cap\ntd\nt a\nendtable");
  ThtmlTable& u = bottom.T();
  EXPECT_FALSE(u.TopCaption);
  const int capY = u.Caption->Cell->YValue;
  EXPECT_EQ(capY, u.StartY + 22 + 2);
}

}  // namespace
}  // namespace kniga::test
