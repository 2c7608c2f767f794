// Obtaining pictures: cache hits, the two request events and files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/GifBuilder.h"
#include "ImageTestUtil.h"
#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/ImageFetcher.h"
#include "base/FileLookup.h"

namespace kniga {
namespace {

// Asks a TImageFetcher for pictures by name and checks the picture, mask, transparency and flags
// that come back. A name is served from the cache if it has an entry there; otherwise the picture
// comes from a request handler or from a file in a temporary folder. Successful fetches leave an
// entry behind and failed or delayed ones do not, which is why the tests also look at the cache's
// count and users. The fixture has its own fetcher for each test, so entries do not carry over.
struct TResult {
  TGraphic* Picture = nullptr;
  TTransparencyKind Transparency = tkNone;
  TBitmap* Mask = nullptr;
  bool Delayed = false;
  bool FromCache = false;
};

class ImageFetcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineImages(24);
    dir_ = std::filesystem::temp_directory_path() / ("kniga-fetch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    fetcher_.BasePath = dir_.string();
    // The folder is named after the process id, so tests run in one process reuse the same path.
    // Lookups remembered from an earlier test must not answer for this one's files.
    ClearFileLookupCache();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& data) { test::WriteFile((dir_ / name).string(), data); }
  void Copy(const std::string& fixture, const std::string& name) { Write(name, test::ImageData(fixture)); }

  TResult Fetch(const std::string& name, TTransparencyKind request = tkNone) {
    TResult r;
    // The transparency goes in as the kind the caller wants and comes out as the kind that
    // applies, so it has to be set before the call.
    r.Transparency = request;
    r.Picture = fetcher_.FetchImage(name, r.Transparency, r.Mask, r.Delayed, r.FromCache);
    return r;
  }
  int Users(const std::string& name) {
    // A name without an entry gives -1, which keeps it apart from an entry with 0 users.
    const int i = fetcher_.Cache()->IndexOf(name);
    return i < 0 ? -1 : fetcher_.Cache()->Item(i).FUsers;
  }

  std::filesystem::path dir_;
  TImageFetcher fetcher_;
};

TEST_F(ImageFetcherTest, SameNameInAnotherCaseSharesOneEntry) {
  Copy("bmp-24.bmp", "pic.bmp");
  const TResult first = Fetch("pic.bmp");
  ASSERT_NE(first.Picture, nullptr);
  EXPECT_FALSE(first.FromCache);
  const TResult second = Fetch(" PIC.BMP");
  EXPECT_TRUE(second.FromCache);
  EXPECT_EQ(second.Picture, first.Picture);
  EXPECT_EQ(fetcher_.Cache()->Count(), 1);
  // The first fetch and the cache hit each count as a user.
  EXPECT_EQ(Users("pic.bmp"), 2);
}

TEST_F(ImageFetcherTest, FilesByNameAndSignature) {
  Copy("gif-dispose.gif", "anim.gif");
  Copy("gif-dispose.gif", "anim-as.bmp");  // a GIF under another extension
  Copy("gif-transparent.gif", "t.gif");
  Copy("jpeg-rgb.jpg", "photo.gif");  // a JPEG named .gif
  Write("png.gif", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0'));

  const TResult anim = Fetch("anim.gif");
  ASSERT_NE(anim.Picture, nullptr);
  ASSERT_NE(anim.Picture->AsGif(), nullptr);
  EXPECT_EQ(anim.Picture->AsGif()->FrameCount(), 5);
  EXPECT_EQ(anim.Mask, nullptr);

  // The same five-frame bytes gave an animation under .gif; under .bmp they load as a plain bitmap
  // without a mask.
  const TResult renamed = Fetch("anim-as.bmp");
  ASSERT_NE(renamed.Picture, nullptr);
  ASSERT_NE(renamed.Picture->AsBitmap(), nullptr);
  EXPECT_EQ(renamed.Mask, nullptr);
  EXPECT_EQ(renamed.Transparency, tkNone);

  const TResult transparent = Fetch("t.gif");
  ASSERT_NE(transparent.Picture, nullptr);
  ASSERT_NE(transparent.Picture->AsBitmap(), nullptr);
  // Nothing was asked for, yet the file's own transparent colour turns the kind into tkColorKey
  // and brings a mask.
  EXPECT_EQ(transparent.Transparency, tkColorKey);
  ASSERT_NE(transparent.Mask, nullptr);
  auto ref = test::ReadPam(test::ImagePath("gif-transparent.gif-0.pam"));
  ASSERT_TRUE(ref.has_value());
  for (size_t i = 0; i < ref->Alpha.Pixels.size(); ++i)
    EXPECT_EQ(transparent.Mask->Image.Pixels[i] == MaskTransparent, ref->Alpha.Pixels[i] == 0) << i;

  const TResult photo = Fetch("photo.gif");
  ASSERT_NE(photo.Picture, nullptr);
  EXPECT_EQ(photo.Picture->Width(), 13);

  EXPECT_EQ(Fetch("png.gif").Picture, nullptr);
  EXPECT_EQ(Fetch("missing.bmp").Picture, nullptr);
  EXPECT_EQ(Fetch("  ").Picture, nullptr);
  // Four of the seven names loaded. The PNG, the absent file and the blank name left no entry.
  EXPECT_EQ(fetcher_.Cache()->Count(), 4);
}

TEST_F(ImageFetcherTest, CornerMaskIsMadeOnRequestAndKeptInTheEntry) {
  Copy("bmp-24.bmp", "pic.bmp");
  const TResult opaque = Fetch("pic.bmp");
  EXPECT_EQ(opaque.Mask, nullptr);
  const TResult corner = Fetch("PIC.bmp", tkCorner);
  ASSERT_NE(corner.Mask, nullptr);
  EXPECT_EQ(corner.Transparency, tkCorner);
  const TBitmap& pic = *corner.Picture->AsBitmap();
  // The corner colour is that of the bottom-left pixel. Pixels of this colour become transparent
  // wherever they lie, not just those connected to the corner.
  const uint32_t key = pic.Image.At(0, pic.Height() - 1);
  for (size_t i = 0; i < pic.Image.Pixels.size(); ++i)
    EXPECT_EQ(corner.Mask->Image.Pixels[i] == MaskTransparent, pic.Image.Pixels[i] == key);
  // A later caller asking for nothing still gets the mask; it draws opaque.
  const TResult again = Fetch("pic.bmp");
  EXPECT_EQ(again.Mask, corner.Mask);
  EXPECT_EQ(again.Transparency, tkNone);

  Copy("bmp-8.bmp", "direct.bmp");
  // Here the first fetch already asks for the mask, so it is made on loading and not added to an
  // existing entry.
  const TResult direct = Fetch("direct.bmp", tkCorner);
  ASSERT_NE(direct.Mask, nullptr);
  EXPECT_EQ(direct.Transparency, tkCorner);
}

TEST_F(ImageFetcherTest, BitmapRequestSuppliesPictureAndKeyColour) {
  std::string asked;
  TColor give = NoKeyColor;
  // The handler reads give by reference, so the assignments between the fetches decide which key
  // colour it hands back.
  fetcher_.OnBitmapRequest = [&](const std::string& src, std::unique_ptr<TBitmap>& bitmap, TColor& color) {
    asked = src;
    EXPECT_EQ(color, NoKeyColor);
    if (src == "none") return;
    TPixelImage img(2, 2, 0x112233);
    img.At(1, 0) = 0x0000FF;
    bitmap = std::make_unique<TBitmap>(img);
    color = give;
  };
  give = MakeRGB(0, 0, 255);
  const TResult keyed = Fetch(" Key.bmp");
  EXPECT_EQ(asked, " Key.bmp");  // the name as given
  EXPECT_EQ(keyed.Transparency, tkColorKey);
  ASSERT_NE(keyed.Mask, nullptr);
  // Blue is the key and only the pixel at (1,0) is blue. Pixels are stored row by row, which puts
  // it at index 1.
  EXPECT_EQ(keyed.Mask->Image.Pixels, (TPixelVector{MaskOpaque, MaskTransparent, MaskOpaque, MaskOpaque}));

  give = NoKeyColor;
  const TResult corner = Fetch("corner.bmp", tkCorner);
  ASSERT_NE(corner.Mask, nullptr);
  // Without a key colour the corner request applies: the bottom-left pixel is 0x112233, so the
  // three pixels of that colour become transparent and the blue one stays opaque.
  EXPECT_EQ(corner.Mask->Image.Pixels, (TPixelVector{MaskTransparent, MaskOpaque, MaskTransparent, MaskTransparent}));

  EXPECT_EQ(Fetch("none").Picture, nullptr);
  EXPECT_EQ(fetcher_.Cache()->Count(), 2);
}

TEST_F(ImageFetcherTest, ImageRequestStreams) {
  // The handler gives out a pointer to this local stream, which stays owned by the test and is
  // refilled between fetches. Each fetch uses a new name, because a repeated one could be answered
  // from the cache with the earlier picture.
  TMemoryStream stream;
  fetcher_.OnImageRequest = [&](const std::string& src, TMemoryStream*& s) {
    if (src == "later.gif") s = DelayedImageStream();
    else if (src != "nothing") s = &stream;
  };
  const TResult later = Fetch("later.gif");
  EXPECT_TRUE(later.Delayed);
  EXPECT_EQ(later.Picture, nullptr);
  EXPECT_EQ(fetcher_.Cache()->Count(), 0);

  // The first 19 bytes of a bitmap are too few to give a picture.
  stream.Data = test::ImageData("bmp-24.bmp").substr(0, 19);
  EXPECT_EQ(Fetch("short").Picture, nullptr);

  stream.Data = test::ImageData("jpeg-rgb.jpg");
  // A corner request has no effect on a JPEG: no mask is made and the kind comes back as tkNone.
  // The bitmap below does get its mask.
  const TResult jpeg = Fetch("photo", tkCorner);
  ASSERT_NE(jpeg.Picture, nullptr);
  EXPECT_EQ(jpeg.Transparency, tkNone);
  EXPECT_EQ(jpeg.Mask, nullptr);

  stream.Data = test::ImageData("bmp-8.bmp");
  const TResult bmp = Fetch("bmp", tkCorner);
  EXPECT_NE(bmp.Mask, nullptr);

  stream.Data = test::ImageData("gif-transparent.gif");
  const TResult gif = Fetch("single");
  ASSERT_NE(gif.Picture, nullptr);
  EXPECT_NE(gif.Picture->AsBitmap(), nullptr);
  EXPECT_EQ(gif.Transparency, tkColorKey);

  stream.Data = test::ImageData("gif-loop3.gif");
  const TResult anim = Fetch("anim");
  ASSERT_NE(anim.Picture, nullptr);
  EXPECT_NE(anim.Picture->AsGif(), nullptr);

  EXPECT_EQ(Fetch("nothing").Picture, nullptr);
}

TEST_F(ImageFetcherTest, MissingImagesCompareWithoutCase) {
  // The list is filled directly, with no fetch involved; the two spellings differ in case alone.
  fetcher_.MissingImages.Add("Later.GIF", nullptr);
  EXPECT_TRUE(fetcher_.MissingImages.Contains("later.gif"));
  EXPECT_FALSE(fetcher_.MissingImages.Contains("other.gif"));
  fetcher_.MissingImages.Clear();
  EXPECT_EQ(fetcher_.MissingImages.Count(), 0);
}

}  // namespace
}  // namespace kniga
