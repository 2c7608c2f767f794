// Blocks: margin collapsing, width resolution, list markers and the
// painting of backgrounds and borders.
#include <gtest/gtest.h>

#include <algorithm>

#include "DocBuilder.h"
#include "layout/BlockLI.h"

namespace kniga::test {
namespace {

// Returns child i of the body block, which the TDocBuilder constructor adds as the document's
// first item. Both casts are unchecked: i must be in range and must name a block, not a section
// made by text standing directly in the body.
TBlock* BlockAt(TDocBuilder& b, int i) {
  auto* body = static_cast<TBlock*>(b.Doc->Items()[0].get());
  return static_cast<TBlock*>(body->MyCell->Items()[size_t(i)].get());
}

TEST(BlockMargins, AdjacentMarginsCollapse) {
  struct Case {
    const char* first;   // bottom margin of the first block
    const char* second;  // top margin of the second
    int gap;
  } cases[] = {{"10px", "20px", 20}, {"30px", "5px", 30}, {"10px", "-4px", 6},
               {"-3px", "8px", 5},   {"-3px", "-8px", -8}, {"0", "0", 0}};
  // Two positive margins leave the larger one (10 and 20 give 20), mixed signs add up (10 and -4
  // give 6), and two negative ones leave the one further from zero (-3 and -8 give -8, an
  // overlap).
  for (const Case& c : cases) {
    TDocBuilder b;
    b.Command(std::string("block div style=\"margin-bottom: ") + c.first + "\"");
    b.Command("text a");
    b.Command("end");
    b.Command(std::string("block div style=\"margin-top: ") + c.second + "\"");
    b.Command("text b");
    b.Command("end");
    b.Finish();
    b.LayOut();
    TBlock* one = BlockAt(b, 0);
    TBlock* two = BlockAt(b, 1);
    EXPECT_EQ(two->YValue - one->ContentBot, c.gap) << c.first << " / " << c.second;
  }
}

TEST(BlockMargins, FirstParagraphOfAnItemHasNoTopGapAndTheLastNoBottomGap) {
  TDocBuilder b;
  b.Run(
      "list ul\nli\nblock p\ntext one\nend\nblock p\ntext two\nend\nend\nend\n"
      "block p\ntext after\nend\n");
  auto* list = BlockAt(b, 0);
  auto* item = static_cast<TBlockLI*>(list->MyCell->Items()[0].get());
  auto* first = static_cast<TBlock*>(item->MyCell->Items()[0].get());
  auto* last = static_cast<TBlock*>(item->MyCell->Items()[1].get());
  EXPECT_EQ(first->YValue, item->YValue);
  // The "end" that closes the item calls ZeroLastDefaultMargin on the item's cell while the second
  // paragraph is its last child. Without a bottom margin, the item ends exactly where that
  // paragraph's content does.
  EXPECT_EQ(last->MargArray[piMarginBottom], 0);
  EXPECT_EQ(item->ContentBot, last->ContentBot);
}

// Lefts count from the body's 10-pixel margin. One auto margin takes all the spare room: 10 + 380
// - 200 = 190. Two share it, after padding has widened the box: 200 + 2 * 5 = 210, and 10 + (380 -
// 210) / 2 = 95. Without a width the block fills what the margins leave, 380 - 30 - 50 = 300, and
// a width beyond the room is held to 380.
TEST(BlockWidth, AutoMarginsAndWidths) {
  struct Case {
    const char* style;
    int left;   // border-box left
    int width;  // border-box width
  } cases[] = {
      // 400 - 2 * 10 body margins = 380 pixels of room.
      {"width: 200px", 10, 200},
      {"margin-left: auto; width: 200px", 190, 200},
      {"margin-left: auto; margin-right: auto; width: 200px; padding: 5px", 95, 210},
      {"margin-left: auto; margin-right: auto", 10, 380},
      {"margin-left: 30px; margin-right: 50px", 40, 300},
      {"width: 50%", 10, 190},
      {"width: 1000px", 10, 380},
  };
  for (const Case& c : cases) {
    TDocBuilder b;
    b.Command(std::string("block div style=\"") + c.style + "\"");
    b.Command("text x");
    b.Command("end");
    b.Finish();
    b.LayOut();
    const std::string dump = b.Dump();
    // The 5 is the body's top margin. The closing "x" ends the width, so 190 cannot match 1900,
    // and leaves the height open.
    const std::string want = "block " + std::to_string(c.left) + ",5 " + std::to_string(c.width) + "x";
    EXPECT_NE(dump.find(want), std::string::npos) << c.style << "\n" << dump;
  }
}

TEST(ListMarkers, TextOfNumberedMarkers) {
  struct Case {
    TListStyleType style;
    int number;
    const char* text;
  } cases[] = {{lsDecimal, 7, "7"},
               // Letters: a bijective base 26 past z.
               {lsLowerAlpha, 1, "a"},       {lsUpperAlpha, 26, "Z"},       {lsLowerAlpha, 27, "aa"},
               {lsUpperAlpha, 28, "AB"},     {lsLowerAlpha, 52, "az"},      {lsLowerAlpha, 53, "ba"},
               {lsLowerAlpha, 702, "zz"},    {lsUpperAlpha, 703, "AAA"},    {lsLowerAlpha, 18278, "zzz"},
               {lsLowerAlpha, 2147483647, "fxshrxw"},
               // Roman numerals up to 3999, with their subtractive pairs.
               {lsLowerRoman, 4, "iv"},      {lsUpperRoman, 19, "XIX"},     {lsLowerRoman, 21, "xxi"},
               {lsLowerRoman, 22, "xxii"},   {lsUpperRoman, 40, "XL"},      {lsLowerRoman, 49, "xlix"},
               {lsUpperRoman, 90, "XC"},     {lsLowerRoman, 444, "cdxliv"}, {lsUpperRoman, 1994, "MCMXCIV"},
               {lsUpperRoman, 3999, "MMMCMXCIX"},
               // Outside the range of letters and numerals: the decimal number.
               {lsUpperRoman, 4000, "4000"}, {lsLowerRoman, 0, "0"},        {lsLowerAlpha, -2, "-2"}};
  // Letters have no zero digit: 53 = 2 * 26 + 1 gives "ba", and one and two letters together cover
  // 26 + 676 = 702 numbers, so 703 is the first with three. Roman 444 splits into cd, xl and iv.
  for (const Case& c : cases) EXPECT_EQ(TBlockLI::MarkerText(c.style, c.number), c.text) << c.number;
}

// True if a recorded call starts with the prefix; rfind from position 0 can only match there.
// Whatever follows the prefix, such as the text drawn, is not compared.
bool HasCall(const TFixedSurface& s, const std::string& prefix) {
  return std::any_of(s.Calls().begin(), s.Calls().end(),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

TEST(ListMarkers, PaintedAtTheFirstBaseline) {
  TDocBuilder b;
  // The ordered list starts at 21, so its marker is "xxi.": four characters of 8 pixels, ending 10
  // left of x 50, begin at 50 - 10 - 32 = 8. The last item stands outside both lists.
  b.Run("list ol type=i start=21\nli\ntext x\nend\nend\nlist ul\nli\ntext y\nend\nend\nli\ntext z\nend\n");
  // Drops what was recorded before, so that only the calls of the DoRender below are examined.
  b.Surface.ClearCalls();
  b.Doc->DoRender(b.Surface, {0, 0, 400, 600}, 0, 0, 0, 0, 400, 400);
  const auto& calls = b.Surface.Calls();
  std::string all;
  for (const auto& c : calls) all += c + "\n";
  // "xxi." right-aligned 10 pixels left of the content (x 50, the list's
  // 40-pixel padding), on baseline 20.
  EXPECT_TRUE(HasCall(b.Surface, "text 8,20")) << all;
  EXPECT_NE(all.find("xxi."), std::string::npos) << all;
  // The disc of a first-level bullet list, and the one of a loose item,
  // which stands right of the content's left edge.
  EXPECT_NE(all.find("ellipse 35,32,40,37"), std::string::npos) << all;
  // This item found no open list, so the builder gave it syListNone, and the list level is back at
  // its starting value.
  EXPECT_NE(all.find("ellipse 26,50,31,55"), std::string::npos) << all;
}

TEST(BlockPaint, BackgroundAndBorderRing) {
  TDocBuilder b;
  b.Run("block div style=\"background-color: #ff0000; border: 3px solid #0000ff; padding: 2px; width: 100px\"\n"
        "text x\nend\n");
  b.Surface.ClearCalls();
  b.Doc->DoRender(b.Surface, {0, 0, 400, 600}, 0, 0, 0, 0, 400, 400);
  std::string all;
  for (const auto& c : b.Surface.Calls()) all += c + "\n";
  // Border box 10,5 .. 120,33: the padding box inside the 3-pixel border is
  // filled red, the ring between them blue.
  EXPECT_NE(all.find("#FF0000"), std::string::npos) << all;
  // The border box is 100 + 2 * 2 + 2 * 3 = 110 wide, from 10 to 120. Taking 3 pixels off each
  // side gives 13,8,117,30; the padding belongs to the filled area.
  EXPECT_NE(all.find("fill 13,8,117,30 #FF0000"), std::string::npos) << all;
  EXPECT_NE(all.find("#0000FF"), std::string::npos) << all;
}

}  // namespace
}  // namespace kniga::test

namespace kniga::test {
namespace {

int CountPrefix(const TFixedSurface& s, const std::string& prefix) {
  return int(std::count_if(s.Calls().begin(), s.Calls().end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(BlockPaint, BackgroundPictureTiles) {
  struct Case {
    const char* style;
    int tiles;
    const char* first;  // the first tile drawn
  } cases[] = {
      // Padding box 10,5 .. 20,15; a 4x4 picture.
      {"", 9, "image 10,5,14,9"},
      {"background-repeat: no-repeat; background-position: center", 1, "image 13,8,17,12"},
      {"background-repeat: repeat-x; background-position: 2px 3px", 3, "image 8,8,12,12"},
      {"background-position: right bottom", 9, "image 8,3,12,7"},
  };
  // Tiles repeat in both directions from the positioned one until the box is covered. With "right
  // bottom" that one sits at 16,11; stepping back by 4 reaches 8,3, and three columns by three
  // rows make 9. Centred, the offset is (10 - 4) / 2 = 3, hence 13,8. With repeat-x the tile at
  // 12,8 gains neighbours at 8 and 16 only.
  for (const Case& c : cases) {
    TDocBuilder b;
    // Serves the picture from memory: true means the image was filled in, false that the name is
    // unknown. The mask is left as it came.
    b.Host.Pictures = [](const std::string& name, std::shared_ptr<const TPixelImage>& image,
                             std::shared_ptr<const TPixelImage>& mask) {
      if (name != "tile.gif") return false;
      image = std::make_shared<TPixelImage>(4, 4, 0x123456);
      return true;
    };
    b.Run(std::string("block div style=\"width: 10px; height: 10px; background-image: url(tile.gif); ") + c.style +
          "\"\nend\n");
    b.Surface.ClearCalls();
    b.Doc->DoRender(b.Surface, {0, 0, 400, 600}, 0, 0, 0, 0, 400, 400);
    EXPECT_EQ(CountPrefix(b.Surface, "image "), c.tiles) << c.style;
    EXPECT_TRUE(HasCall(b.Surface, c.first)) << c.style;
  }
}

TEST(BlockPaint, MissingBackgroundPictureIsDropped) {
  TDocBuilder b;
  b.Host.Pictures = [](const std::string&, std::shared_ptr<const TPixelImage>&,
                           std::shared_ptr<const TPixelImage>&) { return false; };
  b.Run("block div style=\"background-image: url(none.gif)\"\ntext x\nend\n");
  b.Surface.ClearCalls();
  b.Doc->DoRender(b.Surface, {0, 0, 400, 600}, 0, 0, 0, 0, 400, 400);
  EXPECT_EQ(CountPrefix(b.Surface, "image "), 0);
  // Besides drawing nothing, the block must no longer have a Background once it has been laid out
  // and painted.
  EXPECT_FALSE(BlockAt(b, 0)->Background);
}

}  // namespace
}  // namespace kniga::test
