// Kinds by signature, colour keys, masks, display preparation and the
// engine's start-up pictures and palette.
#include <gtest/gtest.h>

#include <set>

#include "support/GifBuilder.h"
#include "ImageTestUtil.h"
#include "images/ColorReduction.h"
#include "images/EngineImages.h"
#include "images/ImageLoader.h"
#include "base/FixedSurface.h"

namespace kniga {
namespace {

// Follows a picture from its first bytes to the screen: its kind is detected, its key colour
// found, its mask made, its colours reduced to what the display can show, and the result drawn.
// InitEngineImages sets the display class and engine palette that loading and reduction depend on,
// and this state outlives a test. Tests that switch to 4 or 8 bits therefore rely on TearDown to
// return to 24. The built-in pictures are checked here as well.
class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { InitEngineImages(24); }
  void TearDown() override { InitEngineImages(24); }
};

TEST_F(ImageLoaderTest, KindsBySignature) {
  // GIF8 is enough for ikGif87, whatever follows, while GIF alone is not. The strings are built
  // from plain literals and end at the first zero byte, so the BMP case consists of the two
  // letters BM.
  const std::pair<std::string, TImageKind> cases[] = {
      {"GIF89a", ikGif89},          {"GIF87a", ikGif87},       {"GIF8", ikGif87},
      {"GIF8x", ikGif87},           {"BM\0\0", ikBmp},         {"\x89PNG\r\n", ikPng},
      {"\xFF\xD8\xFF\xE0", ikJpeg}, {"GIF", ikUnknown},        {"", ikUnknown},
      {"<html>", ikUnknown},        {"\xFF\xD9", ikUnknown},
  };
  for (const auto& [bytes, kind] : cases) EXPECT_EQ(DetectImageKind(bytes), kind) << bytes;
  EXPECT_EQ(FileImageKind(test::ImagePath("jpeg-grey.jpg")), ikJpeg);
  // A file that cannot be found gives the same answer as one with unknown content.
  EXPECT_EQ(FileImageKind(test::ImagePath("no-such-file.gif")), ikUnknown);
}

TEST_F(ImageLoaderTest, GifKeyColorReadsTheTransparentEntry) {
  TColor color = 0;
  EXPECT_TRUE(GifKeyColor(test::ImagePath("gif-transparent.gif"), color));
  EXPECT_EQ(color, MakeRGB(0, 0, 0));  // ImageMagick writes the transparent entry as black
  EXPECT_FALSE(GifKeyColor(test::ImagePath("gif-87a.gif"), color));
  EXPECT_FALSE(GifKeyColor(test::ImagePath("gif-interlaced.gif"), color));  // control block without transparency
  EXPECT_FALSE(GifKeyColor(test::ImagePath("bmp-8.bmp"), color));
  const std::string path = ::testing::TempDir() + "/key.gif";
  // The control block names entry 2, green, while the single pixel uses entry 1, red. The key has
  // to come from the control block and the colour table, not from the pixels.
  test::WriteFile(path, test::TGifBuilder(1, 1, 2, {0, 0xFF0000, 0x00FF00}).Control(0, 0, 2).Image(0, 0, 1, 1, {1}).Done());
  EXPECT_TRUE(GifKeyColor(path, color));
  EXPECT_EQ(color, MakeRGB(0, 255, 0));
}

TEST_F(ImageLoaderTest, MaskedFileLoadingMakesTheMaskFromExactColours) {
  TTransparencyKind tr = tkCorner;
  std::unique_ptr<TBitmap> mask;
  auto bmp = LoadMaskedImageFile(test::ImagePath("bmp-24.bmp"), tr, mask);
  ASSERT_NE(bmp, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(tr, tkCorner);
  EXPECT_EQ(mask->Image.At(0, 10), MaskTransparent);  // the bottom-left pixel itself
  EXPECT_EQ(mask->Image.At(12, 0), MaskOpaque);

  // The request is reset because the call overwrites it. The GIF's transparent entry then yields
  // tkColorKey although nothing was asked for.
  tr = tkNone;
  auto gif = LoadMaskedImageFile(test::ImagePath("gif-transparent.gif"), tr, mask);
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(tr, tkColorKey);
  ASSERT_NE(mask, nullptr);

  tr = tkNone;
  // The mask still holds the GIF's mask at this point, so the check after this one shows that a
  // failed load clears it.
  EXPECT_EQ(LoadMaskedImageFile(test::ImagePath("missing.bmp"), tr, mask), nullptr);
  EXPECT_EQ(mask, nullptr);
}

TEST_F(ImageLoaderTest, DrawMaskedScalesThroughTheMask) {
  TFixedSurface canvas;
  TBitmap pic(TPixelImage(4, 4, 0xFF0000));
  TBitmap mask(TPixelImage(4, 4, MaskOpaque, true));
  DrawMasked(canvas, 10, 20, 8, 8, pic, &mask);
  DrawMasked(canvas, 0, 0, 4, 4, pic, nullptr);
  DrawMasked(canvas, 0, 0, 0, 4, pic, &mask);  // nothing to draw
  // The target is given by position and size but recorded as edges: 10 + 8 = 18 and 20 + 8 = 28.
  // The 4 x 4 source is passed unscaled, and the call with width 0 records nothing.
  EXPECT_EQ(canvas.Calls(), (std::vector<std::string>{"image 10,20,18,28 4x4 masked", "image 0,0,4,4 4x4"}));
}

TEST_F(ImageLoaderTest, DisplayClassesAndEnginePalette) {
  // Depths up to 4 fall into class 4, 5 to 8 into class 8, and the larger ones into class 24. An
  // engine palette exists in class 8 alone.
  const std::pair<int, int> classes[] = {{1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 24}, {16, 24}, {32, 24}};
  for (auto [bits, cls] : classes) {
    InitEngineImages(bits);
    EXPECT_EQ(DisplayColorBits(), cls) << bits;
    EXPECT_EQ(EnginePalette() != nullptr, cls == 8) << bits;
    EXPECT_EQ(CopyEnginePalette() != nullptr, cls == 8) << bits;
  }
  InitEngineImages(8);
  const TPalette& p = *EnginePalette();
  // Red changes fastest: entries 10 to 15 take it from 55 to 255, then entry 16 starts again at
  // red 55 with green one step up at 115. The samples from 225 to 245 are greys, and black and
  // white sit at the two ends.
  const std::pair<int, TPaletteEntry> entries[] = {
      {10, {55, 55, 55}},   {11, {115, 55, 55}},   {15, {255, 55, 55}},  {16, {55, 115, 55}},
      {224, {235, 255, 255}}, {225, {135, 135, 135}}, {230, {160, 160, 160}}, {231, {170, 170, 170}}, {245, {250, 250, 250}},
      {0, {0, 0, 0}},       {255, {255, 255, 255}},
  };
  for (const auto& [i, e] : entries) EXPECT_EQ(p.Entries[size_t(i)], e) << i;
  std::set<uint32_t> distinct;
  for (int i = 0; i < 256; ++i) distinct.insert(p.PixelAt(i));
  // A few repeated colours among the 256 entries are tolerated.
  EXPECT_GE(distinct.size(), 250u);
}

TEST_F(ImageLoaderTest, BuiltInPictures) {
  for (TBitmap* b : {PlaceholderPicture(), BrokenPicture(), BrokenPictureMask()}) {
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 16);
    EXPECT_EQ(b->Height(), 16);
  }
  const TPixelImage& mask = BrokenPictureMask()->Image;
  EXPECT_TRUE(mask.Monochrome);
  // All four corner pixels are transparent, and the others listed here lie on or near the border.
  // The opaque points below include close neighbours of these, such as (3,0) beside (2,0), so a
  // shifted mask would show up.
  for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {1, 1}, {0, 2}, {15, 15}, {13, 15}, {15, 0}, {0, 15}})
    EXPECT_EQ(mask.At(x, y), MaskTransparent) << x << "," << y;
  for (auto [x, y] : {std::pair{3, 0}, {0, 3}, {8, 8}, {2, 1}})
    EXPECT_EQ(mask.At(x, y), MaskOpaque) << x << "," << y;
  EXPECT_EQ(BrokenPicture()->Image.At(4, 8), 0xFFFF00u);  // yellow square
  EXPECT_EQ(BrokenPicture()->Image.At(7, 5), 0x000000u);  // the exclamation mark
  TBitmap* before = BrokenPicture();
  InitEngineImages(8);
  EXPECT_EQ(BrokenPicture(), before);  // image objects keep pointing at it
}

TEST_F(ImageLoaderTest, PreparingForAPaletteDisplayReducesToThePalette) {
  auto original = LoadImageFile(test::ImagePath("bmp-24.bmp"), true);
  ASSERT_NE(original, nullptr);
  InitEngineImages(8);
  auto reduced = LoadImageFile(test::ImagePath("bmp-24.bmp"), true);
  ASSERT_NE(reduced, nullptr);
  ASSERT_NE(reduced->Palette, nullptr);
  std::set<uint32_t> palette;
  for (int i = 0; i < 256; ++i) palette.insert(EnginePalette()->PixelAt(i));
  for (uint32_t px : reduced->Image.Pixels) EXPECT_TRUE(palette.count(px)) << std::hex << px;
  // Without this check the test could pass on a picture that needed no reduction.
  EXPECT_NE(reduced->Image.Pixels, original->Image.Pixels);
  auto jpeg = LoadImageFile(test::ImagePath("jpeg-rgb.jpg"), true);
  ASSERT_NE(jpeg, nullptr);
  for (uint32_t px : jpeg->Image.Pixels) EXPECT_TRUE(palette.count(px)) << std::hex << px;
  InitEngineImages(4);
  auto vga = LoadImageFile(test::ImagePath("bmp-24.bmp"), true);
  ASSERT_NE(vga, nullptr);
  std::set<uint32_t> sixteen;
  for (uint32_t px : vga->Image.Pixels) sixteen.insert(px);
  // For 16 colours just the number of different colours is checked, not which ones they are.
  EXPECT_LE(sixteen.size(), 16u);
}

TEST_F(ImageLoaderTest, ReductionKeepsPaletteColoursAndSharesCells) {
  InitEngineImages(8);
  const TPalette& p = *EnginePalette();
  // A picture entirely in one palette colour comes back unchanged.
  TPixelImage flat(9, 5, p.PixelAt(100));
  // Dithering is on, but an exact palette colour leaves no error to spread to the neighbours.
  EXPECT_EQ(ReduceColors(flat, p, true).Pixels, flat.Pixels);
  // Two colours of one 5-bit cell get the entry found for the first.
  TFastColorLookup lookup(p);
  // A cell is given by the upper five bits of each channel. 80, 81, 86 and 87 all give 10 when
  // divided by 8, so both colours fall into the same cell.
  int r1 = 80, g1 = 80, b1 = 80, r2 = 87, g2 = 86, b2 = 81;
  EXPECT_EQ(lookup.NearestIndex(r1, g1, b1), lookup.NearestIndex(r2, g2, b2));
  // Dithering a mid grey that lies between entries mixes the neighbours.
  TPixelImage grey(8, 8, 0x7A7A7A);
  std::set<uint32_t> used;
  for (uint32_t px : ReduceColors(grey, p, true).Pixels) used.insert(px);
  EXPECT_GE(used.size(), 2u);
  used.clear();
  // With dithering off, equal pixels get the same entry, so the flat grey stays a single colour.
  for (uint32_t px : ReduceColors(grey, p, false).Pixels) used.insert(px);
  EXPECT_EQ(used.size(), 1u);
}

}  // namespace
}  // namespace kniga
