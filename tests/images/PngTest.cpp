// PNG pictures: every colour type, depth and interlacing against
// ImageMagick's decoding (tests/data/images, made by
// tools/make-image-fixtures.sh), the masks the loaders make from opacity,
// and damaged or oversized files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "ImageTestUtil.h"
#include "images/EngineImages.h"
#include "images/ImageFetcher.h"
#include "images/ImageLoader.h"
#include "images/PngReader.h"

namespace kniga {
namespace {

using test::ImageData;
using test::ImagePath;
using test::ReadPam;

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override { InitEngineImages(24); }
};

uint32_t AlphaOf(const TPixelImage& img, int x, int y) { return img.HasAlpha ? img.At(x, y) >> 24 : 255; }

// Pixels whose opacity or colour differs from the reference by more than
// `slack` per channel (colour only where the reference is not fully clear).
int Mismatches(const TPixelImage& got, const test::TReference& want, int slack) {
  auto near = [slack](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > slack) return false;
    return true;
  };
  int bad = 0;
  for (int y = 0; y < got.Height; ++y)
    for (int x = 0; x < got.Width; ++x) {
      const uint32_t a = want.Alpha.At(x, y);
      if (!near(AlphaOf(got, x, y), a) || (a != 0 && !near(got.At(x, y), want.Pixels.At(x, y)))) ++bad;
    }
  return bad;
}

TEST_F(PngTest, EveryColourTypeDepthAndInterlacingMatchesReference) {
  struct Case {
    const char* name;
    bool alpha;  // partly or fully transparent pixels
  };
  for (const Case& c : {Case{"png-grey-1.png", false}, Case{"png-grey-2.png", false}, Case{"png-grey-4.png", false},
                        Case{"png-grey-8.png", false}, Case{"png-grey-16.png", false},
                        Case{"png-greyalpha-8.png", true}, Case{"png-greyalpha-16.png", true},
                        Case{"png-rgb-8.png", false}, Case{"png-rgb-16.png", false}, Case{"png-rgba-8.png", true},
                        Case{"png-rgba-16.png", true}, Case{"png-palette-1.png", false},
                        Case{"png-palette-2.png", false}, Case{"png-palette-4.png", false},
                        Case{"png-palette-8.png", false}, Case{"png-palette-trns.png", true},
                        Case{"png-grey-trns.png", true}, Case{"png-rgb16-trns.png", true},
                        Case{"png-interlaced-rgba.png", true}, Case{"png-interlaced-grey2.png", false},
                        Case{"png-interlaced-palette.png", true}}) {
    SCOPED_TRACE(c.name);
    auto got = ReadPng(ImageData(c.name));
    auto want = ReadPam(ImagePath(std::string(c.name) + ".pam"));
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(want.has_value());
    ASSERT_EQ(got->Width, want->Pixels.Width);
    ASSERT_EQ(got->Height, want->Pixels.Height);
    EXPECT_EQ(got->HasAlpha, c.alpha);
    // Sixteen-bit samples: we keep the high byte, as browsers do; the
    // reference rounds v / 257 down. The two differ by at most one.
    const bool sixteen = std::string(c.name).find("16") != std::string::npos;
    EXPECT_EQ(Mismatches(*got, *want, sixteen ? 1 : 0), 0);
  }
}

// Clear pixels become the mask; partly clear ones keep their opacity for
// blending; an opaque picture gets no mask unless a corner mask is asked for.
TEST_F(PngTest, LoadersSplitOpacityIntoMaskAndBlending) {
  struct Case {
    const char* name;
    TTransparencyKind request, kind;
    bool mask, blended;
  };
  for (const Case& c : {Case{"png-rgba-8.png", tkNone, tkColorKey, true, true},
                        Case{"png-palette-trns.png", tkNone, tkColorKey, true, true},
                        Case{"png-grey-trns.png", tkNone, tkColorKey, true, false},
                        Case{"png-rgb-8.png", tkNone, tkNone, false, false},
                        Case{"png-rgb-8.png", tkCorner, tkCorner, true, false}}) {
    SCOPED_TRACE(c.name);
    auto want = ReadPam(ImagePath(std::string(c.name) + ".pam"));
    ASSERT_TRUE(want.has_value());
    for (bool fromStream : {false, true}) {
      SCOPED_TRACE(fromStream ? "stream" : "file");
      TTransparencyKind kind = c.request;
      std::unique_ptr<TBitmap> mask;
      TMemoryStream stream{ImageData(c.name)};
      auto bitmap = fromStream ? LoadImageStream(&stream, kind, mask)
                               : LoadMaskedImageFile(ImagePath(c.name), kind, mask);
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(kind, c.kind);
      ASSERT_EQ(mask != nullptr, c.mask);
      EXPECT_EQ(bitmap->Image.HasAlpha, c.blended);
      if (c.kind != tkColorKey) continue;
      for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
          ASSERT_EQ(mask->Image.At(x, y) == MaskTransparent, want->Alpha.At(x, y) == 0) << x << "," << y;
    }
  }
}

// A palette display cannot blend: half opacity decides between the mask and
// an opaque pixel.
TEST_F(PngTest, PaletteDisplayThresholdsOpacity) {
  InitEngineImages(8);
  TPixelImage img(3, 1);
  img.HasAlpha = true;
  img.Pixels = {0x00FF0000u, 0x7F00FF00u, 0x800000FFu};
  auto mask = AlphaMask(img);
  InitEngineImages(24);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->Image.Pixels, (TPixelVector{MaskTransparent, MaskTransparent, MaskOpaque}));
  EXPECT_FALSE(img.HasAlpha);
  EXPECT_EQ(img.Pixels[2], 0x000000FFu);
}

// PNG chunks written with their checksums.
std::string Chunk(const char* kind, const std::string& data) {
  std::string body = std::string(kind, 4) + data;
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  return be(uint32_t(data.size())) + body + be(crc);
}

std::string Header(uint32_t w, uint32_t h) {
  std::string ihdr = {char(w >> 24), char(w >> 16), char(w >> 8), char(w), char(h >> 24), char(h >> 16),
                      char(h >> 8),  char(h),       8,           2,       0,           0,           0};
  return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", ihdr);
}

// A header can claim any size in a few bytes; the picture fails before a
// buffer of that size is asked for, so these run in an instant.
TEST_F(PngTest, DeclaredSizesBeyondTheCapFailCleanly) {
  std::string idat(1000, '\0');
  for (auto [w, h] : {std::pair{100000u, 100000u}, std::pair{5000u, 5000u}, std::pair{0u, 10u}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const std::string file = Header(w, h) + Chunk("IDAT", idat) + Chunk("IEND", "");
    EXPECT_FALSE(ReadPng(file).has_value());
    TMemoryStream stream{file};
    TTransparencyKind kind = tkNone;
    std::unique_ptr<TBitmap> mask;
    EXPECT_EQ(LoadImageStream(&stream, kind, mask), nullptr);
  }
}

// Where the data breaks off, a plain picture keeps the rows decoded so far
// and the rest is clear; an interlaced one, or one broken in its header,
// shows as broken.
TEST_F(PngTest, DamagedDataKeepsRowsDecodedSoFar) {
  const std::string good = ImageData("png-rgb-8.png");
  auto want = ReadPam(ImagePath("png-rgb-8.png.pam"));
  ASSERT_TRUE(want.has_value());
  const size_t secondIdat = good.rfind("IDAT");
  std::string badCrc = good;
  badCrc[secondIdat + 6] ^= 0x55;  // payload changed, checksum not
  for (const std::string& damaged : {good.substr(0, secondIdat + 10), badCrc}) {
    auto got = ReadPng(damaged);
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(got->HasAlpha);
    for (int x = 0; x < got->Width; ++x) {
      EXPECT_EQ(got->At(x, 0), 0xFF000000u | want->Pixels.At(x, 0));
      EXPECT_EQ(AlphaOf(*got, x, got->Height - 1), 0u);
    }
  }
  const std::string laced = ImageData("png-interlaced-rgba.png");
  EXPECT_FALSE(ReadPng(laced.substr(0, laced.rfind("IDAT") + 10)).has_value());
  EXPECT_FALSE(ReadPng(good.substr(0, 20)).has_value());
  EXPECT_FALSE(ReadPng(good.substr(0, 8)).has_value());
}

// A PNG named .gif or without extension is still decoded by its signature,
// cached, and painted blended.
TEST_F(PngTest, FetchedByNameWhateverTheExtension) {
  const std::string dir = ::testing::TempDir();
  test::WriteFile(dir + "/alpha.gif", ImageData("png-rgba-8.png"));
  TImageFetcher fetcher;
  fetcher.BasePath = dir;
  TTransparencyKind kind = tkNone;
  TBitmap* mask = nullptr;
  bool delayed = false, fromCache = false;
  TGraphic* picture = fetcher.FetchImage("alpha.gif", kind, mask, delayed, fromCache);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->AsBitmap(), nullptr);
  EXPECT_TRUE(picture->AsBitmap()->Image.HasAlpha);
  EXPECT_EQ(kind, tkColorKey);
  EXPECT_NE(mask, nullptr);
}

}  // namespace
}  // namespace kniga
