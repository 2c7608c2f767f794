// GIF decoding rules and animation, on files built byte by byte.
#include <gtest/gtest.h>

#include "support/GifBuilder.h"
#include "ImageTestUtil.h"
#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "base/FixedSurface.h"

namespace kniga {
namespace {

using test::TGifBuilder;

const std::vector<uint32_t> Colors = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

std::unique_ptr<TGIFImage> Load(const std::string& data, bool* single = nullptr) {
  bool s = false;
  auto gif = GifFromStream(TMemoryStream{data}, s);
  if (single) *single = s;
  return gif;
}

std::vector<uint8_t> Fill(int n, uint8_t v) { return std::vector<uint8_t>(size_t(n), v); }

// Three 2 x 2 frames of 100 ms each with the given loop block (-1: none).
std::string ThreeFrames(int loop) {
  TGifBuilder b(2, 2, 2, Colors);
  if (loop >= 0) b.Loop(loop);
  for (uint8_t c = 1; c <= 3; ++c) b.Control(1, 10).Image(0, 0, 2, 2, Fill(4, c));
  return b.Done();
}

class GifTest : public ::testing::Test {
 protected:
  void SetUp() override { InitEngineImages(24); }
  // Runs the 50 ms timer for `ms` and records every frame change.
  std::vector<int> Run(TGIFImage& gif, int ms) {
    std::vector<int> shown;
    for (int t = 0; t < ms; t += 50) {
      now_ += 50;
      gif.Step([&](const TRect&) { shown.push_back(gif.CurrentFrame()); });
    }
    return shown;
  }
  void UseClock(TGIFImage& gif) {
    gif.SetClock([this] { return now_; });
  }
  int64_t now_ = 1000;
};

TEST_F(GifTest, LoopCountDecidesHowManyPassesPlay) {
  struct Case {
    int loop;
    std::vector<int> changes;
    bool stillRunning;
  };
  const Case cases[] = {
      {-1, {2, 3}, false},                      // no NETSCAPE2.0 block: once
      {3, {2, 3, 1, 2, 3, 1, 2, 3}, false},     // three passes, stops on the last frame
      {0, {2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}, true},  // endless
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    auto gif = Load(ThreeFrames(c.loop));
    ASSERT_NE(gif, nullptr);
    UseClock(*gif);
    gif->SetAnimate(true);
    EXPECT_EQ(Run(*gif, 2000), c.changes);
    EXPECT_EQ(gif->Animate(), c.stillRunning);
    if (!c.stillRunning) {
      EXPECT_EQ(gif->CurrentFrame(), 3);
    }
  }
}

TEST_F(GifTest, FirstFrameStaysTwoDelaysAfterLoadingButNotInCopies) {
  auto gif = Load(ThreeFrames(0));
  ASSERT_NE(gif, nullptr);
  UseClock(*gif);
  auto copy = gif->Replicate();
  gif->SetAnimate(true);
  EXPECT_TRUE(Run(*gif, 150).empty());
  EXPECT_EQ(Run(*gif, 100), std::vector<int>{2});
  copy->SetAnimate(true);
  EXPECT_EQ(Run(*copy, 250), (std::vector<int>{2, 3}));
}

TEST_F(GifTest, ZeroDelayChangesFrameAtEveryTick) {
  TGifBuilder b(2, 2, 2, Colors);
  b.Loop(0);
  for (uint8_t c = 1; c <= 3; ++c) b.Control(1, 0).Image(0, 0, 2, 2, Fill(4, c));
  auto gif = Load(b.Done());
  ASSERT_NE(gif, nullptr);
  UseClock(*gif);
  gif->SetAnimate(true);
  EXPECT_EQ(Run(*gif, 250), (std::vector<int>{2, 3, 1, 2}));
}

TEST_F(GifTest, CopiesShareDecodedFramesButAnimateAlone) {
  auto gif = Load(ThreeFrames(0));
  ASSERT_NE(gif, nullptr);
  auto copy = gif->Replicate();
  EXPECT_TRUE(copy->IsCopy());
  EXPECT_FALSE(gif->IsCopy());
  EXPECT_EQ(copy->Frame(2).Pixels(), gif->Frame(2).Pixels());
  copy->SetFrame(3);
  EXPECT_EQ(copy->Composite().At(0, 0), 0x0000FFu);
  EXPECT_EQ(gif->CurrentFrame(), 1);
  EXPECT_EQ(gif->Composite().At(0, 0), 0xFF0000u);
}

TEST_F(GifTest, GraphicControlAppliesToTheNextImageOnly) {
  auto gif = Load(TGifBuilder(2, 1, 2, Colors)
                      .Image(0, 0, 2, 1, {1, 2})
                      .Control(2, 30, 2)
                      .Image(0, 0, 2, 1, {1, 2})
                      .Image(0, 0, 2, 1, {1, 2})
                      .Done());
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(gif->FrameCount(), 3);
  EXPECT_FALSE(gif->Frame(1).HasTransparent());
  EXPECT_TRUE(gif->Frame(2).HasTransparent());
  EXPECT_EQ(gif->Frame(2).Delay(), 300);
  EXPECT_EQ(gif->Frame(2).Disposal(), 2);
  EXPECT_EQ(gif->Frame(2).TransparentColor(), 0x00FF00u);
  EXPECT_FALSE(gif->Frame(3).HasTransparent());
  EXPECT_EQ(gif->Frame(3).Disposal(), 0);
}

TEST_F(GifTest, DisposalValuesMapAndBackgroundMeansTransparent) {
  for (int raw : {0, 1, 2, 3, 4, 5, 7}) {
    auto gif = Load(TGifBuilder(2, 1, 2, Colors).Control(raw, 1, 3).Image(0, 0, 2, 1, {1, 2}).Done());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->Frame(1).Disposal(), raw == 0 || raw == 1 || raw == 3 ? raw : 2) << raw;
  }
  // Frame 1 covers the screen opaquely, frame 2 (disposal 5) puts a pixel at
  // (1,0); moving on clears that pixel to transparent, not to frame 1's red.
  auto gif = Load(TGifBuilder(2, 1, 2, Colors)
                      .Control(1, 1, 3)
                      .Image(0, 0, 2, 1, {1, 1})
                      .Control(5, 1)
                      .Image(1, 0, 1, 1, {2})
                      .Control(1, 1, 3)
                      .Image(0, 0, 1, 1, {3})
                      .Done());
  ASSERT_NE(gif, nullptr);
  gif->SetFrame(2);
  EXPECT_EQ(gif->Composite().At(1, 0), 0x00FF00u);
  gif->SetFrame(3);
  ASSERT_NE(gif->CompositeMask(), nullptr);
  EXPECT_EQ(gif->CompositeMask()->At(1, 0), MaskTransparent);
  EXPECT_EQ(gif->Composite().At(1, 0), 0u);
  // Frame 3's transparent pixel leaves frame 1's opaque red alone.
  EXPECT_EQ(gif->CompositeMask()->At(0, 0), MaskOpaque);
  EXPECT_EQ(gif->Composite().At(0, 0), 0xFF0000u);
}

TEST_F(GifTest, ScreenWidensToCoverFramesAndFrameCountStopsAt256) {
  TGifBuilder b(2, 2, 2, Colors);
  b.Image(3, 1, 4, 5, Fill(20, 1));
  for (int i = 1; i < 300; ++i) b.Image(0, 0, 1, 1, {2});
  bool single = true;
  auto gif = Load(b.Done(), &single);
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->FrameCount(), 256);
  EXPECT_FALSE(single);
  EXPECT_EQ(gif->Width(), 7);
  EXPECT_EQ(gif->Height(), 6);
}

TEST_F(GifTest, UnknownExtensionsAreSkippedAndStrayBytesEndTheParseKeepingFrames) {
  const std::string twoFrames =
      TGifBuilder(2, 1, 2, Colors).Comment("hello").Image(0, 0, 2, 1, {1, 2}).Image(0, 0, 2, 1, {2, 1}).Bytes();
  const std::string third = TGifBuilder(2, 1, 0).Image(0, 0, 1, 1, {0}).Done().substr(13);
  struct Case {
    std::string between;
    int frames;
  } cases[] = {
      {"", 3},
      // Extensions of labels no version defines, passed by their sub-blocks.
      {std::string("\x21\x99\x01x\x00", 5), 3},
      {std::string("\x21\x2A\x0BHello World\x02" "ab\x00", 18), 3},
      {std::string("\x21\x00\x00", 3), 3},
      // A stray byte between blocks ends the parse.
      {"Z", 2},
  };
  for (const Case& c : cases) {
    auto gif = Load(twoFrames + c.between + third);
    ASSERT_NE(gif, nullptr) << c.between;
    EXPECT_EQ(gif->FrameCount(), c.frames) << c.between;
  }
  // An unknown extension whose sub-blocks run past the end keeps the frames
  // before it.
  auto cut = Load(twoFrames + std::string("\x21\x2A\x0BHello", 8));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->FrameCount(), 2);
}

TEST_F(GifTest, APictureAfterAnUnknownExtensionShows) {
  // A 1 x 1 white dot behind an extension labelled 0x2A holding "Hello World".
  const std::string dot = TGifBuilder(1, 1, 1, {0xFFFFFF, 0x000000})
                              .Raw(std::string("\x21\x2A\x0BHello World\x00", 15))
                              .Image(0, 0, 1, 1, {0})
                              .Done();
  bool single = false;
  auto gif = Load(dot, &single);
  ASSERT_NE(gif, nullptr);
  EXPECT_TRUE(single);
  EXPECT_EQ(gif->Width(), 1);
  EXPECT_EQ(gif->Height(), 1);
  EXPECT_EQ(gif->Composite().At(0, 0), 0xFFFFFFu);
}

TEST_F(GifTest, OtherApplicationAndPlainTextBlocksAreSkipped) {
  auto gif = Load(TGifBuilder(2, 1, 2, Colors)
                      .Raw(std::string("\x21\xFF\x0BXMP DataXMP\x02hi\x00", 18))
                      .Raw(std::string("\x21\xFF\x03" "abc\x00", 7))
                      .Raw(std::string("\x21\x01\x0C" "0123456789AB\x01z\x00", 18))
                      .Image(0, 0, 2, 1, {1, 2})
                      .Image(0, 0, 2, 1, {2, 1})
                      .Done());
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->FrameCount(), 2);
  EXPECT_EQ(gif->LoopCount(), 1);
}

TEST_F(GifTest, TruncatedImageDataStillYieldsAFrame) {
  const std::string full = TGifBuilder(4, 4, 2, Colors).Image(0, 0, 4, 4, Fill(16, 2)).Bytes();
  auto gif = Load(full.substr(0, full.size() - 4));
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->Composite().At(0, 0), 0x00FF00u);
  EXPECT_EQ(gif->Composite().At(3, 3), 0x000000u);  // never decoded: index 0
}

// Broken files: no crash, no huge allocation, and no picture.
TEST_F(GifTest, BrokenFilesFailToLoad) {
  struct Case {
    const char* what;
    std::string data;
  };
  const Case cases[] = {
      {"not a GIF", "PIF89a" + TGifBuilder(1, 1, 2, Colors).Image(0, 0, 1, 1, {1}).Done().substr(6)},
      {"no image", TGifBuilder(1, 1, 2, Colors).Done()},
      {"huge logical screen", TGifBuilder(60000, 60000, 2, Colors).Image(0, 0, 1, 1, {1}).Done()},
      {"huge frame", TGifBuilder(1, 1, 2, Colors).Raw(",\0\0\0\0\x60\xEA\x60\xEA\0\x02\x02\x4C\x01\0;").Done()},
      {"code size 12", TGifBuilder(1, 1, 2, Colors).Raw(std::string(",\0\0\0\0\1\0\1\0\0\x0C\x02\0\0\0;", 16)).Done()},
      // Clear, literal 1, then code 7 while the next free code is 6.
      {"code beyond table", TGifBuilder(4, 1, 2, Colors).Raw(std::string(",\0\0\0\0\4\0\1\0\0\x02\x02\xCC\x01\0;", 16)).Done()},
      {"cut in the header", std::string("GIF89a\x01\0", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.data), nullptr);
  }
}

// Minimum code sizes above 8, as writers produce and browsers show: with 11
// the table fills after 2,046 codes and decoding goes on with the full table
// until a clear code comes, then with a new table.
TEST_F(GifTest, LargeMinimumCodeSizesAndAFullTableDecode) {
  std::vector<uint8_t> pixels(64 * 80);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / 64) % 4);
  for (int m : {2, 8, 9, 10, 11}) {
    SCOPED_TRACE(m);
    auto gif = Load(TGifBuilder(64, 80, 2, Colors).Image(0, 0, 64, 80, pixels, false, {}, m, true).Done());
    ASSERT_NE(gif, nullptr);
    int bad = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
      bad += gif->Composite().At(int(i % 64), int(i / 64)) != Colors[pixels[i]];
    EXPECT_EQ(bad, 0);
  }
}

// A frame far outside the logical screen is left out; the others play.
TEST_F(GifTest, FrameFarOutsideTheScreenIsLeftOut) {
  auto gif = Load(TGifBuilder(4, 3, 2, Colors)
                      .Control(0, 10)
                      .Image(0, 0, 4, 3, Fill(12, 1))
                      .Control(0, 10)
                      .Image(65535, 65535, 2, 2, Fill(4, 2))
                      .Control(0, 10)
                      .Image(1, 1, 2, 2, Fill(4, 3))
                      .Done());
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->Width(), 4);
  EXPECT_EQ(gif->Height(), 3);
  EXPECT_EQ(gif->FrameCount(), 2);
  EXPECT_EQ(gif->Composite().At(0, 0), 0xFF0000u);
  gif->SetFrame(2);
  EXPECT_EQ(gif->Composite().At(1, 1), 0x0000FFu);
  // Frames that widen the screen within the size limit still do.
  auto wide = Load(TGifBuilder(4, 3, 2, Colors).Image(0, 0, 4, 3, Fill(12, 1)).Image(3, 0, 3, 1, Fill(3, 2)).Done());
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->Width(), 6);
}

TEST_F(GifTest, PaletteIndexBeyondTheTableDrawsBlack) {
  // A 2-colour global table, pixels using index 3.
  auto gif = Load(TGifBuilder(2, 1, 1, {0xFF0000, 0x00FF00}).Image(0, 0, 2, 1, {3, 1}, false, {}, 2).Done());
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->Composite().At(0, 0), 0u);
  EXPECT_EQ(gif->Composite().At(1, 0), 0x00FF00u);
}

TEST_F(GifTest, EveryPrefixOfARealAnimationLoadsOrFailsCleanly) {
  const std::string data = test::ImageData("gif-dispose.gif");
  for (size_t n = 0; n <= data.size(); ++n) {
    auto gif = Load(data.substr(0, n));
    if (!gif) continue;
    EXPECT_LE(gif->FrameCount(), 5);
    for (int k = 1; k <= gif->FrameCount(); ++k) gif->SetFrame(k);
  }
}

TEST_F(GifTest, PaintingPicksOpaqueCapturedOrMaskedDrawing) {
  TFixedSurface canvas;
  // Opaque first frame: the composite is copied.
  auto opaque = Load(ThreeFrames(0));
  opaque->PaintTo(canvas, 5, 6, 4, 4);
  EXPECT_EQ(canvas.Calls().back(), "image 5,6,9,10 2x2");
  EXPECT_EQ(opaque->LastRect(), (TRect{5, 6, 9, 10}));
  // Transparent first frame, accumulating: drawn through a captured background.
  auto keep = Load(TGifBuilder(2, 1, 2, Colors).Control(1, 1, 0).Image(0, 0, 2, 1, {0, 1}).Done());
  canvas.ClearCalls();
  keep->PaintTo(canvas, 0, 0, 2, 1);
  EXPECT_EQ(canvas.Calls(), std::vector<std::string>{"blit 0,0,2,1 from 0,0 copy"});
  // Transparent first frame cleared to background: drawn through the mask.
  auto clear = Load(TGifBuilder(2, 1, 2, Colors).Control(2, 1, 0).Image(0, 0, 2, 1, {0, 1}).Done());
  canvas.ClearCalls();
  clear->PaintTo(canvas, 0, 0, 2, 1);
  EXPECT_EQ(canvas.Calls(), std::vector<std::string>{"image 0,0,2,1 2x1 masked"});
}

TEST_F(GifTest, SingleFrameBitmapCoversTheScreenOverTheTransparentColour) {
  auto gif = Load(TGifBuilder(3, 2, 2, Colors).Control(0, 0, 2).Image(1, 0, 2, 2, {1, 2, 2, 3}).Done());
  ASSERT_NE(gif, nullptr);
  const TBitmap* first = gif->FirstFrameBitmap();
  const TBitmap* mask = gif->FirstMaskCopy();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(first->Image.Pixels, (TPixelVector{0x00FF00, 0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00, 0x0000FF}));
  EXPECT_EQ(mask->Image.Pixels, (TPixelVector{MaskTransparent, MaskOpaque, MaskTransparent, MaskTransparent,
                                                       MaskTransparent, MaskOpaque}));
}

}  // namespace
}  // namespace kniga
