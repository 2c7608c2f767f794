// Documents no page should hold but a file can: they must lay out, paint
// and be freed without a crash, and without recursion that grows with the
// input. Speed is measured in bench/engine/LayoutBench.cpp.
#include <gtest/gtest.h>

#include "DocBuilder.h"
#include "layout/LayoutDump.h"
#include "layout/Panel.h"

namespace kniga::test {
namespace {

void PaintAll(TDocBuilder& b) {
  b.Doc->DoRender(b.Surface, {0, 0, 800, 600}, 0, 0, 0, 0, b.Width, b.Width);
}

TEST(BadInput, HundredThousandNestedBlocks) {
  TDocBuilder b;
  for (int i = 0; i < 100000; ++i) b.Command("block div");
  b.Command("text deep");
  b.Finish();
  const int h = b.LayOut();
  EXPECT_GE(h, 0);
  PaintAll(b);
  // Content below the nesting bound is kept but not laid out.
  const std::string dump = b.Dump();
  EXPECT_EQ(dump.find("deep"), std::string::npos);
  EXPECT_NE(dump.find("block"), std::string::npos);
  int mn = 0, mx = 0;
  b.Doc->MinMaxWidth(b.Surface, mn, mx);
  b.Doc.reset();  // freed without deep recursion
}

TEST(BadInput, TenMegabyteWord) {
  TDocBuilder b;
  b.OpenSection();
  b.AppendText(std::string(10 * 1024 * 1024, 'w') + " tail");
  TSection* s = b.Section();
  b.Finish();
  b.LayOut();
  ASSERT_EQ(s->Lines.size(), 2u);
  EXPECT_EQ(s->Lines[0].Ln, 10 * 1024 * 1024 + 1);
  EXPECT_EQ(b.MaxWidth, 10 * 1024 * 1024 * 8 + 20);
}

TEST(BadInput, HundredThousandFloatsOnALine) {
  TDocBuilder b;
  b.OpenSection();
  for (int i = 0; i < 100000; ++i) b.Command(i % 2 ? "panel align=left width=3 height=2 hspace=0" : "text x");
  TSection* s = b.Section();
  b.Finish();
  b.LayOut();
  EXPECT_GT(s->Lines.size(), 0u);
  EXPECT_GT(s->DrawHeight, 0);
}

TEST(BadInput, ListNestedTenThousandDeep) {
  TDocBuilder b;
  for (int i = 0; i < 10000; ++i) {
    b.Command("list ul");
    b.Command("li");
    b.Command("text item");
  }
  b.Finish();
  b.LayOut();
  PaintAll(b);
  EXPECT_FALSE(b.Dump().empty());
}

TEST(BadInput, ManyFloatingBlocksInARow) {
  TDocBuilder b;
  for (int i = 0; i < 20000; ++i) {
    b.Command("block div style=\"float: left; width: 5px; height: 5px\"");
    b.Command("end");
  }
  b.Command("text after");
  b.Finish();
  b.LayOut();
  EXPECT_NE(b.Dump().find("after"), std::string::npos);
}

}  // namespace
}  // namespace kniga::test
