/*
 * Checks how IndentManager turns edge records and floats into the left and right limits of a line
 * at a given Y. Init sets the outer edges, which apply wherever nothing narrows them. Edge records
 * belong to the CurrentID in force when they are added and count only while it is current again.
 * Floats narrow the limits down to their bottoms, which the clear and next-bottom queries use too.
 */
#include <gtest/gtest.h>

#include "layout/FloatingObj.h"
#include "layout/IndentManager.h"

namespace kniga {
namespace {

struct TBox : TFloatingObj {
  // The vertical spaces are not set, so a float placed at Y ends at Y plus its height.
  TBox(TObjAlign a, int w, int h, int space = 0) {
    FAlign = a;
    FFullWidth = w;
    FFullHeight = h;
    FSpaceLeft = FSpaceRight = space;
  }
  std::unique_ptr<TFloatingObj> Duplicate(TSectionList*) const override { return std::make_unique<TBox>(*this); }
};

TEST(IndentManager, EdgesFollowRecordsOfTheCurrentOwnerAndFloats) {
  IndentManager im;
  im.Init(0, 500);
  // Only the addresses of these two matter, as identities of the owners; their values are not
  // used.
  int ownerA = 0, ownerB = 0;
  im.CurrentID = &ownerA;
  im.AddLeft(40, 100);   // A's edge from Y 100 down
  im.AddRight(300, 100);
  im.CurrentID = &ownerB;
  im.AddLeft(80, 0);     // B's edge, not seen while A is current
  im.CurrentID = &ownerA;
  struct Case {
    int y, left, right;
  } cases[] = {{0, 0, 500}, {99, 0, 500}, {100, 40, 300}, {5000, 40, 300}};
  for (const Case& c : cases) {
    EXPECT_EQ(im.LeftIndent(c.y), c.left) << c.y;
    EXPECT_EQ(im.RightIndent(c.y), c.right) << c.y;
  }
  im.CurrentID = &ownerB;
  EXPECT_EQ(im.LeftIndent(0), 80);
  EXPECT_EQ(im.RightIndent(200), 500);
}

TEST(IndentManager, PlacesFloatsSideBySideAndReportsTheirBottoms) {
  IndentManager im;
  im.Init(0, 400);
  // With its spaces the first float takes 3 + 100 + 3 = 106, so the second spans 106 to 126. The
  // right one takes 60 + 4 = 64 and leaves 336.
  TBox a(oaLeft, 100, 50, 3), b(oaLeft, 20, 80), r(oaRight, 60, 30, 2);
  im.PlaceObject(10, a);
  im.PlaceObject(10, b);
  im.PlaceObject(10, r);
  EXPECT_EQ(a.FIndentX, 3);
  EXPECT_EQ(b.FIndentX, 106);           // beside the first one, after its spaces
  EXPECT_EQ(r.FIndentX, 400 - 64 + 2);  // right edge less width and spaces, plus left space
  EXPECT_EQ(im.LeftIndent(10), 126);
  EXPECT_EQ(im.RightIndent(39), 336);
  EXPECT_EQ(im.RightIndent(40), 400);   // the right float ends at 10 + 30
  EXPECT_EQ(im.LeftIndent(60), 126);    // the second left float is still there
  EXPECT_EQ(im.LeftIndent(90), 0);
  EXPECT_EQ(im.LowestFloatBottom(), 90);
  EXPECT_EQ(im.NextFloatBottom(10), 40);
  EXPECT_EQ(im.NextFloatBottom(40), 60);
  EXPECT_EQ(im.NextFloatBottom(90), 90);  // none below: Y itself
  // The distance runs from the given Y to the lowest bottom on that side: 90 - 20 = 70 on the
  // left, 40 - 20 = 20 on the right.
  EXPECT_EQ(im.ClearDistance(TClearKind::Left, 20), 70);
  EXPECT_EQ(im.ClearDistance(TClearKind::Right, 20), 20);
  EXPECT_EQ(im.ClearDistance(TClearKind::All, 20), 70);
  EXPECT_EQ(im.ClearDistance(TClearKind::None, 20), 0);
  EXPECT_EQ(im.ClearDistance(TClearKind::All, 100), 0);
}

TEST(IndentManager, FloatBlocksAndRemovalByIndex) {
  IndentManager im;
  im.Init(0, 300);
  const int l = im.AddLeft(20, 0);
  const int r = im.AddRight(280, 0);
  im.AddFloatBlock(0, 120, true, 40);
  im.AddFloatBlock(0, 50, false, 20);
  EXPECT_EQ(im.LeftIndent(5), 120);
  // The block is measured from the edge in force when it is added, 280 - 50 = 230, and keeps that
  // limit after the edge is removed below.
  EXPECT_EQ(im.RightIndent(5), 230);
  im.RemoveRight(r);
  im.RemoveLeft(l);
  EXPECT_EQ(im.LeftIndent(50), 0);
  EXPECT_EQ(im.RightIndent(5), 230);
  EXPECT_EQ(im.LowestFloatBottom(), 40);
  im.Reset();
  EXPECT_EQ(im.LowestFloatBottom(), 0);
}

}  // namespace
}  // namespace kniga
