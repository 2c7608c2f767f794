// Tables read from HTML: how the builder shapes rows, cells and captions,
// and layout dumps of table layouts common in pages of the period
// (tests/data/tables/NAME.htm with NAME.expected; KNIGA_REGEN=1 rewrites
// the expected files from the actual dumps, as tools/regen-dumps.sh does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "layout/Block.h"
#include "layout/DocumentPaint.h"
#include "layout/BlockLI.h"
#include "base/FixedSurface.h"
#include "layout/LayoutDump.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "layout/Table.h"
#include "layout/TableBlock.h"
#include "builder/HtmlBuilder.h"
#include "support/RecordingHost.h"
#include "support/TestPaths.h"

namespace kniga::test {
namespace {

// Turns an HTML string into a laid-out document and checks the sections, cells and captions the
// builder made from it. The constructor runs the whole path, from defaults through parsing to
// layout, so a test can look at the tree as soon as its Page exists. The accessors hand out
// pointers and references into the live document, which are good only as long as that Page. At the
// end of the file the same path runs once for each page in the data directory, and the dump is
// compared with a stored text.
struct Page {
  TFixedFontSystem Fonts;
  TFixedSurface Surface{800, 600};
  TRecordingHost Host;
  // Declared after the fonts and the host because it is built from references to them; members are
  // destroyed in reverse order, so the document goes first.
  TSectionList Doc{Fonts, &Host};
  // Another name for the host's list, so errors reported during parsing and layout show up here
  // without copying.
  std::vector<std::string>& Errors = Host.Errors;
  int Height = 0;

  explicit Page(const std::string& html, int width = 400) {
    Doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080,
                    0xFF0000, clBlack, 12);
    ParseHtmlString(Doc, html);
    int maxW = 0, curs = 0;
    Height = Doc.LayOut(Surface, 0, width, 600, maxW, curs);
  }

  // Sections of the document in order, nested ones included.
  template <typename T>
  std::vector<T*> All() {
    // A work list replaces recursion: cells found inside a section are queued and read later. The
    // result therefore runs level by level, with a nested cell's sections after those of the cells
    // queued before it.
    std::vector<T*> out;
    std::vector<TCellBasic*> cells{&Doc};
    // The loop goes by index because the body appends to the vector, which may reallocate and
    // would invalidate iterators.
    for (size_t i = 0; i < cells.size(); ++i) {
      for (SectionPtr& sec : cells[i]->Items()) {
        // The type test is separate from the container tests below, so a section that is itself
        // asked for, such as a list item, is both reported and entered.
        if (auto* s = dynamic_cast<T*>(sec.get())) out.push_back(s);
        if (auto* b = dynamic_cast<TBlock*>(sec.get())) cells.push_back(b->MyCell.get());
        if (auto* t = dynamic_cast<ThtmlTable*>(sec.get())) {
          if (t->Caption) cells.push_back(t->Caption->Cell.get());
          // A slot may have no cell object of its own, so Obj is tested before its cell is queued.
          for (CellListPtr& row : t->Rows)
            for (TCellSlot& slot : row->Cells)
              if (slot.Obj) cells.push_back(slot.Obj->Cell.get());
        }
      }
    }
    return out;
  }
  // Counts tables in the order of All, so 0 is an outermost one. An index past the end throws from
  // at() and fails the test.
  ThtmlTable& Table(size_t i = 0) { return *All<ThtmlTable>().at(i); }
  // Row and column count from 0 and are range-checked by at(). The slot must own a cell, since Obj
  // is dereferenced directly.
  TCellObj& CellAt(int r, int c, size_t table = 0) {
    return *Table(table).Rows.at(size_t(r))->Cells.at(size_t(c)).Obj;
  }
  // The text of the first section of a cell.
  static std::string TextOf(const TCellObj& cell) {
    // Looks only at the cell's direct sections; text inside a nested block is not found, and a
    // cell without a text section gives an empty string.
    for (const SectionPtr& sec : cell.Cell->Items())
      if (auto* s = dynamic_cast<const TSection*>(sec.get())) return std::string(s->Buff);
    return {};
  }
};

// A cell tag with no row before it opens the row itself, and each new cell or row tag ends the
// cell before it.
TEST(TableHtml, RowsAndCellsWithoutEndTags) {
  Page p("<table><td>a<td>b</table>");
  ASSERT_EQ(p.Table().Rows.size(), 1u);
  EXPECT_EQ(Page::TextOf(p.CellAt(0, 0)), "a");
  EXPECT_EQ(Page::TextOf(p.CellAt(0, 1)), "b");

  Page rows("<table><tr><td>a<tr><td>b<td>c</table>after");
  ASSERT_EQ(rows.Table().Rows.size(), 2u);
  // The widest row decides: the first row has one cell and the second has two.
  EXPECT_EQ(rows.Table().NumCols, 2);
  EXPECT_EQ(Page::TextOf(rows.CellAt(1, 1)), "c");
  // The first item of the document is the body's block. A cast to a reference throws if the type
  // is another, so a wrong shape fails the test here.
  const auto& body = dynamic_cast<TBlock&>(*rows.Doc.Items().at(0));
  EXPECT_EQ(dynamic_cast<TSection&>(*body.MyCell->Items().back()).Buff, "after");
}

TEST(TableHtml, TextBetweenTablePartsGoesInFrontOfTheTable) {
  Page p("<table>x<tr><td>y</table>");
  const auto& body = dynamic_cast<TBlock&>(*p.Doc.Items().at(0));
  // Stops the test on a wrong count, because items 0 and 1 are indexed next.
  ASSERT_EQ(body.MyCell->Count(), 2);
  EXPECT_EQ(dynamic_cast<TSection&>(*body.MyCell->Items()[0]).Buff, "x");
  EXPECT_NE(dynamic_cast<TTableBlock*>(body.MyCell->Items()[1].get()), nullptr);
  EXPECT_EQ(Page::TextOf(p.CellAt(0, 0)), "y");
}

TEST(TableHtml, CellAlignmentDefaultsAndOverrides) {
  Page p(
      "<style>td.r { text-align: right }</style>"
      "<table><tr><th>h<td>d<td align=right>r<td class=r>s<th align=left>l</table>");
  // The alignment is read from the cell's first section, where the cell's final setting ends up.
  auto justify = [&](int c) {
    return dynamic_cast<TSection&>(*p.CellAt(0, c).Cell->Items().at(0)).Justify;
  };
  // Header cells centre and data cells go left by default; the attribute and the style rule each
  // override that, and align=left beats the header's centring.
  EXPECT_EQ(justify(0), TJustify::Center);
  EXPECT_EQ(justify(1), TJustify::Left);
  EXPECT_EQ(justify(2), TJustify::Right);
  EXPECT_EQ(justify(3), TJustify::Right);
  EXPECT_EQ(justify(4), TJustify::Left);
}

TEST(TableHtml, NowrapOnlyWithoutAPixelWidth) {
  Page p("<table><tr><td nowrap width=100>aa bb cc<td nowrap width=50%>aa bb cc<td nowrap>aa bb cc</table>");
  // Equal minimum and maximum widths mean the text has no place to break. With breaks allowed the
  // minimum is about one word, "aa", and the maximum the whole "aa bb cc".
  auto unbroken = [&](int c) {
    int mn = 0, mx = 0;
    p.CellAt(0, c).Cell->MinMaxWidth(p.Surface, mn, mx);
    return mn == mx;
  };
  EXPECT_FALSE(unbroken(0));
  EXPECT_TRUE(unbroken(1));
  EXPECT_TRUE(unbroken(2));
  EXPECT_FALSE(p.Doc.NoBreak);  // restored after the table
}

TEST(TableHtml, CaptionPlacement) {
  struct Case {
    const char* tag;
    bool top;
  } cases[] = {{"<caption>", true}, {"<caption align=bottom>", false}, {"<caption align=BOTTOM>", false},
               {"<caption align=left>", true}};
  // Only "bottom", in either case of letters, moves the caption below; "left" leaves it on top.
  for (const Case& c : cases) {
    Page p(std::string("<table>") + c.tag + "cap</caption><tr><td>a</table>");
    EXPECT_EQ(p.Table().TopCaption, c.top) << c.tag;
    ASSERT_TRUE(p.Table().Caption) << c.tag;
    EXPECT_EQ(p.Table().Caption->Cell->Count(), 1) << c.tag;
    // The caption's text must not spill into the grid, so the first cell still holds just its own
    // letter.
    EXPECT_EQ(Page::TextOf(p.CellAt(0, 0)), "a") << c.tag;
  }
}

TEST(TableHtml, OpenLinkEndsAtTheNextCell) {
  Page p("<table><td><a href=x.htm>a<td>b</table>");
  auto& second = dynamic_cast<TSection&>(*p.CellAt(0, 1).Cell->Items().at(0));
  // The link is never closed in the page, so every run of the second cell is checked; the first
  // cell's run below shows that the link did exist.
  for (const auto& run : second.Fonts.Items()) EXPECT_FALSE(run->IsLink());
  auto& first = dynamic_cast<TSection&>(*p.CellAt(0, 0).Cell->Items().at(0));
  EXPECT_TRUE(first.Fonts.Items().front()->IsLink());
}

TEST(TableHtml, AlignmentFromTheSurroundings) {
  Page centred("<div align=center><table><td>a</table></div>");
  EXPECT_EQ(centred.All<TTableBlock>().at(0)->Justify, TTableJustify::Center);
  Page floated("<div align=center><table align=left><td>a</table></div>");
  TTableBlock& b = *floated.All<TTableBlock>().at(0);
  EXPECT_EQ(b.FloatLR, oaLeft);
  // Floating takes the place of the centring: the table does not also inherit the DIV's alignment.
  EXPECT_EQ(b.Justify, TTableJustify::None);
}

TEST(TableHtml, ElevenNestedTablesBuildTen) {
  std::string html;
  for (int i = 0; i < 11; ++i) html += "<table><tr><td>";
  html += "deep";
  // All eleven sets of end tags are written though only ten tables are built. The nesting count
  // must come back down through them, or the table after would not be built and the total would be
  // 10.
  for (int i = 0; i < 11; ++i) html += "</td></tr></table>";
  html += "<table><td>after</table>";
  Page p(html);
  EXPECT_EQ(p.All<ThtmlTable>().size(), 11u);  // ten nested and the one after
  auto texts = p.All<TSection>();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](TSection* s) { return s->Buff == "deep"; }));
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](TSection* s) { return s->Buff == "after"; }));
}

TEST(TableHtml, ListLevelStartsAgainInEachCell) {
  // A list in a cell is a first-level list (disc); after the table the
  // outer list's level is back, so a list nested there is second-level.
  Page p("<ul><li>one<table><td><ul><li>in</ul></table><ul><li>after</ul></ul>");
  // Compares only an item's direct sections, so "in" is not credited to the outer item "one" whose
  // table contains it. Text that is not found gives lsBlank, which fails each check below.
  auto styleOf = [&](const std::string& text) {
    for (TBlockLI* li : p.All<TBlockLI>())
      for (const SectionPtr& sec : li->MyCell->Items())
        if (auto* s = dynamic_cast<TSection*>(sec.get()); s && std::string_view(s->Buff) == text) return li->ListStyle;
    return lsBlank;
  };
  EXPECT_EQ(styleOf("one"), lsDisc);
  EXPECT_EQ(styleOf("in"), lsDisc);
  EXPECT_EQ(styleOf("after"), lsCircle);
}

TEST(TableHtml, TooManyColumnsDropsTheTableAndKeepsTheText) {
  std::string html = "<p>before<table><tr>";
  for (int i = 0; i < 201; ++i) html += "<td>x";
  html += "</table><p>after";
  Page p(html);
  EXPECT_EQ(p.Errors, std::vector<std::string>{"Table has too many Columns"});
  const std::string dump = DumpLayout(p.Doc);
  EXPECT_NE(dump.find("\"before\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"after\""), std::string::npos) << dump;
  // The page's own text never contains the word "table", so finding it in the dump could only mean
  // a table was laid out.
  EXPECT_EQ(dump.find("table"), std::string::npos) << dump;
}

TEST(TableHtml, FindCopyAndLinksReachIntoCells) {
  Page p("<table><caption align=bottom>cap</caption><tr><td>alpha<td><a href=go.htm>link</a><tr><td>omega</table>");
  // The link check at the end uses painted positions (PaintX, DrawYY), so the page has to be
  // painted first.
  PaintDocument(p.Doc, p.Surface, {0, 0, 800, 600}, 0, 0, 400, 400);

  // Find visits the cells row by row and the bottom caption last.
  const int omega = p.Doc.FindText(0, "omega", false);
  const int cap = p.Doc.FindText(0, "cap", false);
  ASSERT_GE(omega, 0);
  // The caption comes first in the HTML, yet its position is the later one because it is placed at
  // the bottom.
  EXPECT_GT(cap, omega);
  char c = 0;
  TSectionBase* owner = nullptr;
  ASSERT_TRUE(p.Doc.CharAtCursor(omega, c, owner));
  EXPECT_EQ(c, 'o');

  // Copying the whole document collects every cell, then the caption.
  struct Collect : TTextCollector {
    std::string Text;
    void AddText(const char* s, int n) override { Text.append(s, size_t(n)); }
    // The mark after each line keeps words of neighbouring lines from running together into a
    // false match.
    void AddLine(const char* s, int n) override { Text.append(s, size_t(n)) += "|"; }
  } collect;
  p.Doc.SelStart = 0;
  // Far beyond the page's few words, so the selection covers the whole document.
  p.Doc.SelEnd = 1000;
  p.Doc.CB = &collect;
  p.Doc.CollectSelectedText();
  // The collector is a local destroyed before the page, so the document must not keep pointing at
  // it.
  p.Doc.CB = nullptr;
  const size_t a = collect.Text.find("alpha"), l = collect.Text.find("link"), o = collect.Text.find("omega"),
               k = collect.Text.find("cap");
  // One check is enough for all four words: a word not found has the largest possible position and
  // breaks the chain of comparisons below.
  ASSERT_NE(k, std::string::npos) << collect.Text;
  EXPECT_TRUE(a < l && l < o && o < k) << collect.Text;

  // The link in the second cell answers at its painted place.
  const TCellObj& second = p.CellAt(0, 1);
  TInlineControl* ctl = nullptr;
  TUrlTarget link;
  // Past the first column, the spacing (2), the padding (1) and one letter.
  const int x = p.Table().PaintX + p.CellAt(0, 0).Wd + 2 + 1 + 8;
  const int y = second.Cell->DrawYY + second.Ht / 2;
  ASSERT_TRUE(p.Doc.LinkAtPoint(p.Surface, x, y, ctl, link));
  EXPECT_EQ(link.Url, "go.htm");
}

std::vector<std::string> DumpCases() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(DataDir() + "/tables"))
    if (e.path().extension() == ".htm") names.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting gives the tests the same order on each system.
  std::sort(names.begin(), names.end());
  return names;
}

class TableDump : public ::testing::TestWithParam<std::string> {};

TEST_P(TableDump, MatchesExpected) {
  const std::string base = DataDir() + "/tables/" + GetParam();
  std::string html = ReadFileOrDie(base + ".htm");
  int width = 600;
  // A first line "<!-- width N -->" sets the layout width.
  if (html.rfind("<!-- width ", 0) == 0) width = std::atoi(html.c_str() + 11);
  Page p(html, width);
  std::string actual = DumpLayout(p.Doc);
  // Errors become part of the dump, so the expected file also fixes which errors a page gives.
  for (const std::string& e : p.Errors) actual += "error " + e + "\n";
  const char* regen = std::getenv("KNIGA_REGEN");
  if (regen && std::string(regen) == "1") {
    WriteFile(base + ".expected", actual);
    // Skipped rather than passed, so a run that rewrites the files is not taken for a comparison.
    GTEST_SKIP() << "expected dump rewritten";
  }
  EXPECT_EQ(actual, ReadFileOrDie(base + ".expected")) << "page: " << base << ".htm";
}

// The file's stem becomes the test's name, and GoogleTest accepts only letters, digits and
// underscores there. Another .htm file in the directory becomes a test with no change here.
INSTANTIATE_TEST_SUITE_P(Pages, TableDump, ::testing::ValuesIn(DumpCases()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kniga::test
