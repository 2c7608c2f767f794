// Every fixture decoded by the engine, compared pixel by pixel with
// ImageMagick's decoding of the same file (made by tools/make-image-fixtures.sh).
#include <gtest/gtest.h>

#include "ImageTestUtil.h"
#include "images/BmpReader.h"
#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/JpegReader.h"

namespace kniga {
namespace {

using test::FirstDifference;
using test::ImageData;
using test::ImagePath;
using test::ReadPam;

// Decodes stored pictures with the engine's readers and checks the result against reference pixels
// kept under the same name plus .pam. BMP and JPEG results go straight from the reader to
// FirstDifference. GIFs need a loop of their own, since every frame has to be selected, composed
// and compared together with its mask. The engine is set up for a 24-bit display before each test.
class DecoderFixtures : public ::testing::Test {
 protected:
  void SetUp() override { InitEngineImages(24); }
};

TEST_F(DecoderFixtures, BmpOfEveryDepthAndCompressionMatchesReference) {
  for (const char* name : {"bmp-1.bmp", "bmp-4.bmp", "bmp-4-os2core.bmp", "bmp-4-rle.bmp", "bmp-8.bmp",
                           "bmp-8-os2v2.bmp", "bmp-8-rle.bmp", "bmp-16-555.bmp", "bmp-16-565.bmp", "bmp-24.bmp",
                           "bmp-24-topdown.bmp", "bmp-32.bmp", "bmp-32-bitfields.bmp"}) {
    SCOPED_TRACE(name);
    auto got = ReadBmp(ImageData(name));
    auto want = ReadPam(ImagePath(std::string(name) + ".pam"));
    // A failed ASSERT leaves the test body, so neither optional is dereferenced while empty, and
    // the files later in the list are not tried.
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(want.has_value());
    EXPECT_EQ(FirstDifference(*got, want->Pixels), "");
  }
}

TEST_F(DecoderFixtures, JpegMatchesReference) {
  for (const char* name : {"jpeg-rgb.jpg", "jpeg-grey.jpg"}) {
    SCOPED_TRACE(name);
    auto got = ReadJpeg(ImageData(name));
    auto want = ReadPam(ImagePath(std::string(name) + ".pam"));
    ASSERT_TRUE(got.has_value());
    ASSERT_TRUE(want.has_value());
    EXPECT_EQ(FirstDifference(*got, want->Pixels), "");
  }
}

// Each composed frame against ImageMagick's coalesced frame: colours where
// the reference is opaque, and the composite mask exactly where it is not.
TEST_F(DecoderFixtures, GifFramesComposeLikeReference) {
  struct Case {
    const char* name;
    int frames;
  };
  for (const Case& c : {Case{"gif-87a.gif", 1}, Case{"gif-interlaced.gif", 1}, Case{"gif-transparent.gif", 1},
                        Case{"gif-dispose.gif", 5}, Case{"gif-loop3.gif", 3}, Case{"gif-noloop.gif", 2}}) {
    SCOPED_TRACE(c.name);
    bool single = false;
    auto gif = GifFromFile(ImagePath(c.name), single);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(gif->FrameCount(), c.frames);
    EXPECT_EQ(single, c.frames == 1);
    for (int k = 1; k <= c.frames; ++k) {
      SCOPED_TRACE("frame " + std::to_string(k));
      gif->SetFrame(k);
      // The engine counts frames from 1 and the reference files count from 0, so frame 5 of
      // gif-dispose.gif is held against gif-dispose.gif-4.pam.
      auto want = ReadPam(ImagePath(std::string(c.name) + "-" + std::to_string(k - 1) + ".pam"));
      ASSERT_TRUE(want.has_value());
      const TPixelImage& comp = gif->Composite();
      // The loops below index the reference by the composite's size, so unequal sizes have to stop
      // the test first.
      ASSERT_EQ(comp.Width, want->Pixels.Width);
      ASSERT_EQ(comp.Height, want->Pixels.Height);
      const TPixelImage* mask = gif->CompositeMask();
      int bad = 0;
      for (int y = 0; y < comp.Height; ++y)
        for (int x = 0; x < comp.Width; ++x) {
          const bool opaque = want->Alpha.At(x, y) != 0;
          // A null mask means that the whole composite is opaque.
          const bool gotOpaque = !mask || mask->At(x, y) == MaskOpaque;
          // A pixel that is transparent on both sides passes whatever its colour.
          if (opaque != gotOpaque || (opaque && comp.At(x, y) != want->Pixels.At(x, y))) ++bad;
        }
      EXPECT_EQ(bad, 0);
    }
  }
}

}  // namespace
}  // namespace kniga
