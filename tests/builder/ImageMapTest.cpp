// Image map areas: reading coordinates, the shape hit tests, the first
// area deciding, and which MAP elements the builder keeps.
#include <gtest/gtest.h>

#include "images/ImageMap.h"
#include "reader/Attributes.h"
#include "BuilderTestUtil.h"

namespace kniga {
namespace {

// Checks image maps from the inside out: coordinate text to numbers, single regions against
// points, whole maps against points, and finally maps made by the builder from HTML. Area makes
// the attribute lists for the map tests; an empty shape or href leaves that attribute out instead
// of adding it empty, while the coordinates are present in each list. AreaAt goes by the order of
// the AddArea calls, so that order is part of what the map tests check.
TAttributeList Area(const std::string& shape, const std::string& coords, const std::string& href,
                    bool nohref = false) {
  TAttributeList a;
  if (!shape.empty()) a.Add({syShape, 0, shape});
  a.Add({syCoords, 0, coords});
  if (!href.empty()) a.Add({syHref, 0, href});
  if (nohref) a.Add({syNohref, 0, ""});
  return a;
}

// Runs of separators give no entries of their own. Something that is not a number, or is too
// large, reads as 0 and keeps its place, so the numbers after it do not shift.
TEST(AreaCoords, NumbersBetweenRunsOfCommasAndSpaces) {
  struct Case {
    const char* text;
    std::vector<int> want;
  } cases[] = {
      {"1, 2,,3 4", {1, 2, 3, 4}},
      {"  10,20 , 30  ", {10, 20, 30}},
      {"-5,x,7", {-5, 0, 7}},
      {"", {}},
      {"99999999999999999999999,1", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadAreaCoords(c.text), c.want);
  }
  std::string many;
  for (int i = 0; i < 500; ++i) many += "1,";
  EXPECT_EQ(ReadAreaCoords(many).size(), size_t(TMapItem::MaxCoords));
}

// A circle includes its edge: with radius 10, the point 10 to the right is inside, while 8 across
// and 8 down gives 128 against 100 and is outside.
TEST(AreaShapes, ContainsPointsOfEveryShape) {
  struct Case {
    TAreaShape shape;
    std::vector<int> coords;
    int x, y;
    bool in;
  } cases[] = {
      {TAreaShape::Rect, {10, 10, 20, 20}, 10, 10, true},
      {TAreaShape::Rect, {10, 10, 20, 20}, 20, 20, true},  // both ends included
      {TAreaShape::Rect, {10, 10, 20, 20}, 21, 15, false},
      {TAreaShape::Circle, {50, 50, 10}, 60, 50, true},
      {TAreaShape::Circle, {50, 50, 10}, 50, 60, true},
      {TAreaShape::Circle, {50, 50, 10}, 40, 50, true},
      {TAreaShape::Circle, {50, 50, 10}, 58, 58, false},
      {TAreaShape::Circle, {50, 50, 10}, 61, 50, false},
      {TAreaShape::Poly, {0, 0, 10, 0, 0, 10}, 2, 2, true},
      {TAreaShape::Poly, {0, 0, 10, 0, 0, 10}, 8, 8, false},
      // A pentagram: its centre is wound twice and counts as inside.
      {TAreaShape::Poly, {50, 0, 79, 90, 2, 35, 97, 35, 21, 90}, 50, 50, true},
      {TAreaShape::Poly, {50, 0, 79, 90, 2, 35, 97, 35, 21, 90}, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.shape) << " at " << c.x << "," << c.y);
    TAreaRegion r{c.shape, c.coords};
    EXPECT_EQ(r.Contains(c.x, c.y), c.in);
  }
  // Coordinates at the ends of the int range do not overflow.
  TAreaRegion huge{TAreaShape::Poly, {-2147483647, -2147483647, 2147483647, -2147483647, 0, 2147483647}};
  EXPECT_TRUE(huge.Contains(0, 0));
  TAreaRegion big{TAreaShape::Circle, {0, 0, 2147483647}};
  EXPECT_TRUE(big.Contains(1000, 1000));
}

TEST(MapItem, FirstContainingAreaDecides) {
  TMapItem map;
  map.AddArea(Area("rect", "0,0,10,10", "", true));
  map.AddArea(Area("circle", "50,50,10", "b.htm"));
  map.AddArea(Area("RECTANGLE", "0,0,100,100", "all.htm"));
  map.AddArea(Area("poly", "1,2,3,4,5", "few.htm"));  // too few numbers: dropped
  map.AddArea(Area("circ", "1,2", "few.htm"));
  // The two lists run in parallel, one target for each region, and the NOHREF area has its entry
  // too. Both dropped areas must leave no trace in either list.
  ASSERT_EQ(map.FAreaLinks.size(), 3u);
  ASSERT_EQ(map.FTargetList.size(), 3u);
  TUrlTarget link;
  EXPECT_FALSE(map.AreaAt(5, 5, link));  // NOHREF first, though a later area holds the point
  // The point lies on the circle's edge and also inside the large rectangle; the circle was added
  // first and wins.
  ASSERT_TRUE(map.AreaAt(60, 50, link));
  EXPECT_EQ(link.Url, "b.htm");
  ASSERT_TRUE(map.AreaAt(90, 90, link));
  EXPECT_EQ(link.Url, "all.htm");
  EXPECT_FALSE(map.AreaAt(200, 5, link));
}

TEST(MapItem, MissingShapeIsRectangleAndTargetKept) {
  TMapItem map;
  TAttributeList a = Area("", "0,0,5,5", "x.htm");
  a.Add({syTarget, 0, "right"});
  map.AddArea(a);
  TUrlTarget link;
  ASSERT_TRUE(map.AreaAt(5, 5, link));
  EXPECT_EQ(link.Target, "right");
}

// Of three maps one is kept: the second is closed but has no areas, and the third is never closed.
// The kept name is stored in capitals.
TEST(MapBuilder, KeepsClosedMapsAndDropsStrayContent) {
  test::TBuiltPage page("<map name=Nav><area coords=0,0,1,1 href=a><area coords=0,0,2,2 href=b></map>"
                        "<map name=bad><b><i><u></map>"
                        "<map name=open><area coords=0,0,1,1><b><i><u>after");
  ASSERT_EQ(page.Doc->MapList.size(), 1u);
  auto* map = dynamic_cast<TMapItem*>(page.Doc->MapList[0].get());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->FKey, "NAV");
  EXPECT_EQ(map->FAreaLinks.size(), 2u);
  // Text after a map that was never closed is not lost.
  const auto texts = page.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "after"), texts.end());
}

}  // namespace
}  // namespace kniga
