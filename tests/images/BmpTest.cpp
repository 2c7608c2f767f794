// BMP reading rules beyond the ImageMagick fixtures: damaged and hostile files.
#include <gtest/gtest.h>

#include <cstring>

#include "ImageTestUtil.h"
#include "images/BmpReader.h"

namespace kniga {
namespace {

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// An 8-bit BMP with a 2-entry palette (red, green) and the given pixel rows
// (bottom row first), each padded to 4 bytes.
std::string Bmp8(int w, int h, const std::string& pixels, uint32_t compression = 0) {
  std::string s(54 + 8, '\0');
  s[0] = 'B';
  s[1] = 'M';
  Put32(s, 10, 62);
  Put32(s, 14, 40);
  Put32(s, 18, uint32_t(w));
  Put32(s, 22, uint32_t(h));
  s[26] = 1;
  s[28] = 8;
  Put32(s, 30, compression);
  Put32(s, 46, 2);
  s[54 + 2] = char(0xFF);  // entry 0: red (blue, green, red, 0)
  s[58 + 1] = char(0xFF);  // entry 1: green
  return s + pixels;
}

TEST(BmpTest, DamagedFilesYieldNothing) {
  const std::string good = test::ImageData("bmp-24.bmp");
  std::string huge = good;
  Put32(huge, 18, 60000);
  Put32(huge, 22, 60000);
  std::string zeroWidth = good;
  Put32(zeroWidth, 18, 0);
  std::string badBits = good;
  badBits[28] = 7;
  std::string badCompression = good;
  Put32(badCompression, 30, 4);
  std::string topDownRle = Bmp8(2, 1, std::string("\x02\x01\x00\x01", 4), 1);
  Put32(topDownRle, 22, uint32_t(-1));
  for (const auto& [what, data] : std::vector<std::pair<const char*, std::string>>{
           {"truncated pixels", good.substr(0, good.size() - 10)},
           {"truncated header", good.substr(0, 30)},
           {"60000 x 60000", huge},
           {"zero width", zeroWidth},
           {"7 bits", badBits},
           {"unknown compression", badCompression},
           {"top-down RLE", topDownRle},
           {"RLE without end", Bmp8(4, 2, std::string("\x04\x01\x00\x00", 4), 1)},
           {"not a BMP", "GIF89a"},
       }) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(ReadBmp(data).has_value());
  }
}

TEST(BmpTest, PaletteIndexBeyondTheTableIsBlack) {
  auto img = ReadBmp(Bmp8(3, 1, std::string("\x00\x01\x07\x00", 4)));
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->Pixels, (TPixelVector{0xFF0000, 0x00FF00, 0x000000}));
}

TEST(BmpTest, RleDeltasSkipPixelsAndRunsClipAtTheRowEnd) {
  // Row 0: a run of 6 ones in a 3-wide picture (clipped), end of line.
  // Row 1: delta right by 2, one absolute pixel of index 1, end of picture.
  const std::string rle("\x06\x01\x00\x00\x00\x02\x02\x00\x01\x01\x00\x01", 12);
  auto img = ReadBmp(Bmp8(3, 2, rle, 1));
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->Pixels, (TPixelVector{0xFF0000, 0xFF0000, 0x00FF00,  // top row
                                                0x00FF00, 0x00FF00, 0x00FF00}));
}

TEST(BmpTest, EveryPrefixOfEachFixtureIsHandled) {
  for (const char* name : {"bmp-4-rle.bmp", "bmp-8-rle.bmp", "bmp-16-565.bmp", "bmp-4-os2core.bmp"}) {
    const std::string data = test::ImageData(name);
    for (size_t n = 0; n < data.size(); ++n) {
      auto img = ReadBmp(data.substr(0, n));
      if (img) {
        EXPECT_EQ(img->Pixels.size(), size_t(img->Width) * size_t(img->Height));
      }
    }
  }
}

}  // namespace
}  // namespace kniga
