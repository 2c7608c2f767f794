// Where printed pages end: never through a text line, nor through a table
// row, picture or float that fits on a page; a page-break tag starts a page.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "images/HeadlessHost.h"
#include "images/ImageFetcher.h"
#include "layout/PageBreaks.h"
#include "BuilderTestUtil.h"

namespace kniga {
namespace {

using Breaks = std::vector<int>;

// Checks the break positions at two levels. Hand-written spans go straight into TPageKeeps, where
// each expected result can be worked out on paper, and then whole pages are built, laid out and
// given to PageBreaks. For those, the spans to protect are read back from the text of DumpLayout.
// Positions are pixels from the top of the document, and the end of the document is not itself
// listed as a break.
struct TSpanCase {
  const char* name;
  std::vector<TPageSpan> lines, wholes;
  std::vector<int> forced;
  int docHeight, pageHeight;
  Breaks expected;
};

// A break moves up from the foot until it cuts nothing. With rows at 0-30 and 25-60 and a foot at
// 50, that leads back to 0, so the rows are given up and the lines alone give 40. If the lines
// also lead back to the page top, the cut stays at the foot, as with 45. A row of 72 on a page of
// 40 is not kept whole. A tag at 120 still breaks, though the remaining 50 would fit.
TEST(PageBreaks, CutsFallBetweenWhatTheyMustNotCut) {
  const TSpanCase cases[] = {
      {"fits on one page", {{0, 18}, {18, 36}}, {}, {}, 36, 100, {}},
      {"exactly one page high", {{0, 50}, {50, 100}}, {}, {}, 100, 100, {}},
      {"between two lines at the foot", {{0, 60}, {60, 120}}, {}, {}, 120, 60, {60}},
      {"above the line the foot cuts", {{0, 18}, {18, 36}, {36, 54}}, {}, {}, 54, 40, {36}},
      {"above a row that fits", {{0, 18}, {20, 38}, {38, 56}}, {{20, 56}}, {}, 60, 50, {20}},
      {"through a row taller than a page, between its lines",
       {{0, 18}, {18, 36}, {36, 54}, {54, 72}}, {{0, 72}}, {}, 72, 40, {36}},
      {"above a picture that fits", {{0, 18}}, {{18, 60}}, {}, 90, 50, {18, 68}},
      {"a picture alone on its page is not cut", {}, {{0, 40}}, {}, 100, 50, {50}},
      {"at the foot when lines overlap all the way",
       {{0, 30}, {20, 50}, {40, 70}, {60, 90}}, {}, {}, 90, 45, {45}},
      {"lines only when rows leave no place", {{0, 20}, {20, 40}, {40, 60}}, {{0, 30}, {25, 60}}, {}, 60, 50, {40}},
      {"at a page-break tag", {{0, 18}, {18, 36}}, {}, {18}, 36, 100, {18}},
      {"a tag at the very top makes no empty page", {{0, 18}}, {}, {0}, 18, 100, {}},
      {"a tag after the last page's foot", {{0, 50}, {50, 100}, {100, 150}}, {}, {120}, 150, 100, {100, 120}},
  };
  for (const TSpanCase& c : cases) {
    TPageKeeps keeps;
    for (const TPageSpan& l : c.lines) keeps.KeepLine(l.Top, l.Bottom);
    for (const TPageSpan& w : c.wholes) keeps.KeepWhole(w.Top, w.Bottom);
    for (int f : c.forced) keeps.ForceBreak(f);
    EXPECT_EQ(keeps.Breaks(c.docHeight, c.pageHeight), c.expected) << c.name;
  }
}

// A page of no height could never move down the document, so the result must be empty.
TEST(PageBreaks, NothingToCutOnAPageOfNoHeight) {
  TPageKeeps keeps;
  keeps.KeepLine(0, 18);
  EXPECT_TRUE(keeps.Breaks(100, 0).empty());
  EXPECT_TRUE(keeps.Breaks(0, 100).empty());
}

// A page read by the builder and laid out, with pictures sized from their
// attributes.
struct TLaidOut {
  // The members initialise in declaration order, fetcher, host, page, so the host is ready when it
  // is set here, before parsing.
  explicit TLaidOut(const std::string& html, int width = 400) {
    page.Doc->SetHost(&host);
    page.Parse(html);
    height = page.LayOut(width);
  }
  // The top and bottom of every dumped item of a kind.
  std::vector<TPageSpan> Items(const std::string& kind) const {
    std::vector<TPageSpan> out;
    std::istringstream in(DumpLayout(*page.Doc));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string k, at, size;
      words >> k >> at >> size;
      if (k != kind) continue;
      // A dumped line starts with kind, x,y and WxH, so the top follows the comma and the height
      // follows the x.
      const int y = std::stoi(at.substr(at.find(',') + 1));
      const int h = std::stoi(size.substr(size.find('x') + 1));
      out.push_back({y, y + h});
    }
    return out;
  }
  TImageFetcher fetcher;
  THeadlessHost host{fetcher};
  test::TBuiltPage page;
  int height = 0;
};

void ExpectNoneCut(const std::vector<TPageSpan>& items, const Breaks& breaks, const std::string& what) {
  // Both comparisons are strict, so a break exactly at a top or bottom edge is allowed.
  for (int b : breaks)
    for (const TPageSpan& s : items) EXPECT_FALSE(s.Top < b && b < s.Bottom) << what << " cut at " << b;
}

TEST(PageBreaks, LongTextIsCutBetweenLinesOnPagesNoTallerThanAsked) {
  std::string html;
  for (int i = 0; i < 60; ++i)
    html += "<p>Paragraph " + std::to_string(i) + " holds enough words to wrap onto a second and a third line here.";
  TLaidOut doc(html);
  const std::vector<TPageSpan> lines = doc.Items("line");
  for (int pageHeight : {100, 250, 333, 1000}) {
    const Breaks breaks = PageBreaks(*doc.page.Doc, doc.height, pageHeight);
    ASSERT_FALSE(breaks.empty()) << pageHeight;
    ExpectNoneCut(lines, breaks, "a line at page height " + std::to_string(pageHeight));
    int top = 0;
    for (int b : breaks) {
      EXPECT_GT(b, top);
      EXPECT_LE(b - top, pageHeight);
      top = b;
    }
    // The last page has no break of its own, so its height is checked separately.
    EXPECT_LE(doc.height - top, pageHeight);
  }
}

TEST(PageBreaks, TableRowsThatFitStayWhole) {
  std::string html = "<table border=1>";
  for (int r = 0; r < 12; ++r)
    html += "<tr><td>Row " + std::to_string(r) + "<br>second line<br>third line<td>x</tr>";
  html += "</table>";
  TLaidOut doc(html);
  const std::vector<TPageSpan> cells = doc.Items("cell");
  ASSERT_EQ(cells.size(), 24u);
  const Breaks breaks = PageBreaks(*doc.page.Doc, doc.height, 130);
  ASSERT_GE(breaks.size(), 2u);
  ExpectNoneCut(cells, breaks, "a cell");
}

// Both columns hold the same 30 lines, so a gap between lines in one is a gap in the other and a
// clean break exists.
TEST(PageBreaks, ARowTallerThanAPageIsCutBetweenItsLines) {
  std::string cell;
  for (int i = 0; i < 30; ++i) cell += "line " + std::to_string(i) + "<br>";
  TLaidOut doc("<table><tr><td>" + cell + "<td>" + cell + "</table>");
  const Breaks breaks = PageBreaks(*doc.page.Doc, doc.height, 200);
  ASSERT_GE(breaks.size(), 2u);
  ExpectNoneCut(doc.Items("line"), breaks, "a line");
}

// The files are missing, but both sizes are given, so the boxes are fixed. Floats of 90 and inline
// pictures of 70 both fit on a page of 150.
TEST(PageBreaks, PicturesThatFitStayWhole) {
  std::string html;
  for (int i = 0; i < 8; ++i)
    html += "<p>Text before the picture.<img src=missing" + std::to_string(i) +
            ".gif width=60 height=90 align=left>Text beside it.<p><img src=m.gif width=40 height=70>";
  TLaidOut doc(html);
  const std::vector<TPageSpan> pictures = doc.Items("image");
  ASSERT_EQ(pictures.size(), 16u);
  const Breaks breaks = PageBreaks(*doc.page.Doc, doc.height, 150);
  ASSERT_GE(breaks.size(), 2u);
  ExpectNoneCut(pictures, breaks, "a picture");
}

TEST(PageBreaks, APageTagStartsAPage) {
  TLaidOut doc("<p>One<page><p>Two");
  const std::vector<TPageSpan> lines = doc.Items("line");
  ASSERT_EQ(lines.size(), 2u);
  // The page is far taller than the text, so the single break can come only from the tag.
  const Breaks breaks = PageBreaks(*doc.page.Doc, doc.height, 1000);
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_GT(breaks[0], lines[0].Bottom - 1);
  EXPECT_LE(breaks[0], lines[1].Top);
}

}  // namespace
}  // namespace kniga
