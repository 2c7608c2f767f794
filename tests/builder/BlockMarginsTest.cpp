// Vertical margins of blocks read from pages: those of a block and its
// first or last child collapse as CSS 2.1 has it, with the margins of the
// blocks before and after, unless a border or padding lies between.
#include <gtest/gtest.h>

#include "BuilderTestUtil.h"

namespace kniga::test {
namespace {

// The pixels between the line of the section that starts with "A" and the
// line of the one that starts with "B".
int GapBetweenAAndB(const std::string& html) {
  TBuiltPage page(html);
  page.LayOut(300);
  const TSection* a = nullptr;
  const TSection* b = nullptr;
  for (const TSection* s : page.Sections()) {
    if (s->Lines.empty()) continue;
    if (s->Buff.rfind("A", 0) == 0) a = s;
    if (s->Buff.rfind("B", 0) == 0) b = s;
  }
  if (!a || !b) {
    ADD_FAILURE() << "no A or B in " << html;
    return 0;
  }
  const int aBottom = a->StartY + a->SectionHeight - a->Lines.back().SpaceAfter;
  return b->StartY + b->Lines.front().SpaceBefore - aBottom;
}

TEST(BlockMargins, FirstAndLastChildrenCollapseWithTheirParents) {
  struct Case {
    const char* html;
    int gap;
  } cases[] = {
      // A first child's top margin meets its parent's and the bottom margin
      // before: the largest wins.
      {"<p style='margin:0'>A</p><div style='margin-top:20px'><h3 style='margin-top:10px'>B</h3></div>", 20},
      {"<p style='margin:0'>A</p><div style='margin-top:10px'><h3 style='margin-top:20px'>B</h3></div>", 20},
      {"<p style='margin:0 0 30px'>A</p><div style='margin-top:10px'><h3 style='margin-top:20px'>B</h3></div>", 30},
      {"<p style='margin:0'>A</p><div><div><h3 style='margin-top:25px'>B</h3></div></div>", 25},
      // A border or padding keeps them apart.
      {"<p style='margin:0'>A</p><div style='margin-top:10px; border-top:2px solid'><h3 style='margin-top:20px'>B</h3></div>",
       32},
      {"<p style='margin:0'>A</p><div style='margin-top:10px; padding-top:1px'><h3 style='margin-top:20px'>B</h3></div>",
       31},
      // A last child's bottom margin meets its parent's and the top margin
      // after, through two levels.
      {"<div><h3 style='margin:0 0 20px'>A</h3></div><p style='margin:15px 0 0'>B</p>", 20},
      {"<div style='margin-bottom:5px'><div><h3 style='margin:0 0 12px'>A</h3></div></div><p style='margin:0'>B</p>", 12},
      {"<div style='padding-bottom:1px'><h3 style='margin:0 0 12px'>A</h3></div><p style='margin:0'>B</p>", 13},
      // Negative margins: the largest positive plus the most negative.
      {"<p style='margin:0 0 14px'>A</p><div><p style='margin-top:-6px'>B</p></div>", 8},
      {"<p style='margin:0 0 -4px'>A</p><div style='margin-top:-9px'><p style='margin-top:5px'>B</p></div>", -4},
  };
  for (const Case& c : cases) EXPECT_EQ(GapBetweenAAndB(c.html), c.gap) << c.html;
}

}  // namespace
}  // namespace kniga::test
