// Image objects read by the real builder: attributes and style, sizing
// against pictures from the host, the placeholder box, link frames, the
// link hit tests of server and client maps, and hover animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/ImageFetcher.h"
#include "images/ImageMap.h"
#include "images/HeadlessHost.h"
#include "images/ImageObj.h"
#include "support/GifBuilder.h"
#include "layout/Block.h"
#include "layout/BlockLI.h"
#include "layout/DocumentPaint.h"
#include "layout/FontObj.h"
#include "BuilderTestUtil.h"

namespace kniga {
namespace {

// Builds small pages, lays them out on a recording surface and compares the resulting image
// objects with worked numbers. The fixture's callbacks supply two bitmaps by name and one GIF
// stream, and leave other sources missing. Build parses and lays out, Images collects the objects
// in page order, and Paint records the drawing calls that Called searches by their beginnings. Hit
// tests come after Paint, because their points are taken from the drawn position. The WrapText
// test at the end uses a surface of its own and none of the fixture.
std::string Hex(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

// gtest constructs the fixture anew for each TEST_F, so a test may clear or replace a callback
// without touching the next one.
class ImageObjTest : public ::testing::Test {
 protected:
  ImageObjTest() {
    // Pictures the host hands over by name; anything else is missing.
    fetcher_.OnBitmapRequest = [](const std::string& src, std::unique_ptr<TBitmap>& bmp, TColor&) {
      // The shapes make scaling easy to trace: tall.bmp is 100x200, half as wide as high, and
      // wide.bmp is 40x20, twice as wide as high. For another name bmp is left untouched, which
      // makes the picture a missing one.
      if (src == "tall.bmp") bmp = std::make_unique<TBitmap>(TPixelImage(100, 200, 0x00FF0000));
      if (src == "wide.bmp") bmp = std::make_unique<TBitmap>(TPixelImage(40, 20, 0x0000FF00));
    };
    // Used only by the tests that clear OnBitmapRequest.
    fetcher_.OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
      if (src == "roll.gif") stream = &gif_;
    };
    // Frame 1 is filled with colour index 0, black, and frame 2 with index 1, white, so a single
    // pixel tells which frame was taken.
    test::TGifBuilder g(4, 4, 1, {0x000000, 0xFFFFFF});
    g.Control(0, 10).Image(0, 0, 4, 4, std::vector<uint8_t>(16, 0));
    g.Control(0, 10).Image(0, 0, 4, 4, std::vector<uint8_t>(16, 1));
    gif_.Data = g.Done();
    // The host has to be in place before a test parses or lays out, since pictures are requested
    // through it.
    page_.Doc->SetHost(&host_);
  }

  // The default width of 400 is what Paint and the right-margin test count on; change them
  // together.
  void Build(const std::string& html, int width = 400) {
    page_.Parse(html);
    page_.LayOut(width);
  }

  // Goes through the sections in order and skips panels and other objects that are not images. The
  // pointers are borrowed from the sections, so they hold only as long as the sections keep their
  // objects.
  std::vector<TImageObj*> Images() {
    std::vector<TImageObj*> out;
    for (TSection* s : page_.Sections())
      for (auto& obj : s->Images)
        if (auto* img = dynamic_cast<TImageObj*>(obj.get())) out.push_back(img);
    return out;
  }
  TImageObj* First() {
    auto all = Images();
    return all.empty() ? nullptr : all.front();
  }
  // Finds the section that holds the image and returns the font run at its text index, or null if
  // no section has it. The link frame test needs this run because the frame is drawn in its
  // colour.
  TFontObj* RunOf(const TImageObj* img) {
    for (TSection* s : page_.Sections())
      for (auto& obj : s->Images)
        if (obj.get() == img) return s->Fonts.RunAt(img->FTextIndex);
    return nullptr;
  }
  void Paint() {
    // Dropping earlier calls first lets a test conclude from a missing call that this painting did
    // not make it.
    page_.Surface.ClearCalls();
    PaintDocument(*page_.Doc, page_.Surface, TRect{0, 0, 800, 600}, 0, 0, 400, 400);
  }
  bool Called(const std::string& prefix) const {
    const auto& c = page_.Surface.Calls();
    // rfind with position 0 can match only at the start, so an expectation may leave off the end
    // of a recorded call, such as the text after its coordinates.
    return std::any_of(c.begin(), c.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  // The request callback hands out this member's address, so it is declared before fetcher_ and
  // destroyed after it.
  TMemoryStream gif_;
  TImageFetcher fetcher_;  // outlives the page: its cache holds the pictures
  THeadlessHost host_{fetcher_};
  test::TBuiltPage page_;
};

// Pins the limits as well as the plain values. A left-aligned image gets 3 pixels at each side by
// default, while a given hspace=0 is kept. A space of 100 is cut to 40, and -7 counts as 7. A
// width of 150% is dropped altogether: it leaves width 0 and no percent flag, not 100%.
TEST_F(ImageObjTest, AttributesSetAlignmentSpacesAndKeys) {
  struct Case {
    const char* html;
    TObjAlign align;
    int hspace, vspace;
    int width;
    bool percent;
  } cases[] = {
      {"<img src=a.gif>", oaBottom, 0, 0, 0, false},
      {"<img align=absmiddle>", oaMiddle, 0, 0, 0, false},
      {"<img align=bottom>", oaBottom, 0, 0, 0, false},
      {"<img align=left>", oaLeft, 3, 0, 0, false},
      {"<img align=right hspace=0>", oaRight, 0, 0, 0, false},
      {"<img hspace=100 vspace=-7>", oaBottom, 40, 7, 0, false},
      {"<img width=50%>", oaBottom, 0, 0, 50, true},
      {"<img width=150%>", oaBottom, 0, 0, 0, false},
      {"<img width=80>", oaBottom, 0, 0, 80, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    // Each case has its own document, so the host must be set again here; the fixture's
    // constructor did it only for page_.
    test::TBuiltPage page;
    page.Doc->SetHost(&host_);
    page.Parse(c.html);
    ASSERT_FALSE(page.Sections().empty());
    auto* img = dynamic_cast<TImageObj*>(page.Sections()[0]->Images.at(0).get());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->FAlign, c.align);
    EXPECT_EQ(img->FSpaceLeft, c.hspace);
    EXPECT_EQ(img->FSpaceRight, c.hspace);
    EXPECT_EQ(img->FSpaceTop, c.vspace);
    EXPECT_EQ(img->FGivenWidth, c.width);
    EXPECT_EQ(img->FWidthPercent, c.percent);
  }
}

// The map key is trimmed, loses its # and is put in upper case, so ' #Nav ' becomes NAV and can
// match a map name in any case. A height of 0 is raised to 1, because 0 in FGivenHeight would read
// as no height given.
TEST_F(ImageObjTest, UseMapKeyAndFlags) {
  Build("<img src=x usemap=' #Nav ' ismap border=0 transp active height=0>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->FMapKey, "NAV");
  EXPECT_TRUE(img->FClientMap);
  EXPECT_TRUE(img->FServerMap);
  EXPECT_TRUE(img->FBorderless);
  EXPECT_TRUE(img->FHoverAnimate);
  EXPECT_EQ(img->FGivenHeight, 1);
}

// Float beats both vertical alignments. The margin replaces the space on its own side only: left
// becomes 7, while right keeps the 3 of a floated image.
TEST_F(ImageObjTest, StyleFloatWinsOverVerticalAlignAndAttribute) {
  Build("<img align=top style='vertical-align: middle; float: right; width: 30px; margin-left: 7px'>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->FAlign, oaRight);
  EXPECT_EQ(img->FSpaceLeft, 7);
  EXPECT_EQ(img->FSpaceRight, 3);
  EXPECT_EQ(img->FGivenWidth, 30);
}

// One given side scales the other by the picture's shape: height 50 gives width 50 * 100 / 200 =
// 25, and width 20 gives height 20 * 200 / 100 = 40. With no side given the picture's own size is
// used, and with both given the shape is ignored. All four are fixed, since nothing depends on the
// available width.
TEST_F(ImageObjTest, SizesFromPictureAndGivenSizes) {
  Build("<img src=tall.bmp height=50><img src=tall.bmp width=20><img src=wide.bmp>"
        "<img src=wide.bmp width=7 height=9>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 4u);
  EXPECT_EQ(imgs[0]->FBoxWidth, 25);
  EXPECT_EQ(imgs[0]->FBoxHeight, 50);
  EXPECT_EQ(imgs[1]->FBoxWidth, 20);
  EXPECT_EQ(imgs[1]->FBoxHeight, 40);
  EXPECT_EQ(imgs[2]->FBoxWidth, 40);
  EXPECT_EQ(imgs[2]->FBoxHeight, 20);
  EXPECT_EQ(imgs[3]->FBoxWidth, 7);
  EXPECT_EQ(imgs[3]->FBoxHeight, 9);
  for (TImageObj* i : imgs) EXPECT_TRUE(i->FSizeFixed);
}

// A percent width is worked out again at each layout, so the size must not be marked fixed. The
// height stays at the picture's own 20 and does not scale with the width.
TEST_F(ImageObjTest, PercentWidthFollowsAvailableWidth) {
  Build("<img src=wide.bmp width=50%>", 400);
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  const int first = img->FBoxWidth;
  EXPECT_GT(first, 150);  // half of the width left inside the page margins
  EXPECT_FALSE(img->FSizeFixed);
  EXPECT_EQ(img->FBoxHeight, 20);
  // Laid out again without parsing, so img is still the same object and only its box changes.
  page_.LayOut(200);
  EXPECT_LT(img->FBoxWidth, first);
  EXPECT_GT(img->FBoxWidth, 0);
}

TEST_F(ImageObjTest, MissingPictureShowsPlaceholderBoxWithAltText) {
  Build("<img src=none.gif alt='Company logo'>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->FPicture, BrokenPicture());
  // Must be the same font the placeholder uses for its text, or the expected width would be
  // measured differently.
  FontRef arial = page_.Fonts.CreateFont(TFontDesc{"Arial", 8, 0, 1});
  EXPECT_EQ(img->FBoxWidth, arial->TextWidth("Company logo") + 26);
  EXPECT_EQ(img->FBoxHeight, std::max(24, arial->Metrics().Height));
  // Without given sizes the box stays open, so a later layout can measure it again.
  EXPECT_FALSE(img->FSizeFixed);
  EXPECT_FALSE(img->FFramed);

  Paint();
  const int top = img->FDrawTop;
  // The 16x16 picture is inset 4 pixels from the box corner, so it covers 4 to 20, and the text
  // follows at 24. That is also why the box is at least 24 high.
  const std::string broken = "image " + std::to_string(img->FDrawLeft + 4) + "," + std::to_string(top + 4) + "," +
                             std::to_string(img->FDrawLeft + 20) + "," + std::to_string(top + 20) + " 16x16 masked";
  EXPECT_TRUE(Called(broken)) << broken;
  EXPECT_TRUE(Called("line "));  // the sunken frame
  EXPECT_TRUE(Called("text " + std::to_string(img->FDrawLeft + 24) + ","));
}

// An empty ALT marks a picture as decorative: missing, it takes no room
// and nothing is drawn, not even a link frame; without ALT, or with an ALT
// text, the broken-picture box stays.
TEST_F(ImageObjTest, MissingDecorativePictureTakesNoRoomAndDrawsNothing) {
  // The first image shows that even given sizes bring no room back when ALT is empty. A blank
  // inside ALT is not empty, so the fourth image keeps its box. The last one loads, and its empty
  // ALT changes nothing.
  Build("<a href=x.htm><img src=none.gif alt=\"\" width=40 height=40><img src=none.gif alt=''></a>"
        "<img src=none.gif><img src=none.gif alt=' '><img src=tall.bmp alt='' height=20>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 5u);
  for (int i : {0, 1}) {
    EXPECT_EQ(imgs[i]->FFullWidth, 0) << i;
    EXPECT_EQ(imgs[i]->FFullHeight, 0) << i;
    EXPECT_FALSE(imgs[i]->FFramed) << i;
  }
  for (int i : {2, 3}) {
    EXPECT_GE(imgs[i]->FBoxWidth, 24) << i;
    EXPECT_GE(imgs[i]->FBoxHeight, 24) << i;
  }
  EXPECT_EQ(imgs[4]->FBoxHeight, 20);

  Paint();
  int images = 0;
  for (const std::string& call : page_.Surface.Calls())
    if (call.rfind("image ", 0) == 0) ++images;
  EXPECT_EQ(images, 3);  // two broken pictures and the loaded one
  // The sunken frames of the broken boxes are recorded as line calls and a link frame as a rect
  // call, so one prefix is enough here.
  EXPECT_FALSE(Called("rect "));  // no link frame
}

// With both sizes given the box is fixed even though no picture came, unlike the placeholder that
// is measured from its text.
TEST_F(ImageObjTest, EmptySourceWithBothSizesIsFixedBrokenBox) {
  Build("<img width=10 height=12>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->FPicture, BrokenPicture());
  EXPECT_EQ(img->FBoxWidth, 10);
  EXPECT_EQ(img->FBoxHeight, 12);
  EXPECT_TRUE(img->FSizeFixed);
  Paint();
  EXPECT_FALSE(Called("image "));  // too small for the picture
}

// Inside a link only border=0 removes the frame, and outside a link a border value brings none.
// The frame adds one pixel on each side, so 40x20 becomes 42x22 in the full size.
TEST_F(ImageObjTest, LinkFrameOnlyInsideLinksAndUnlessBorderZero) {
  Build("<a href=x.htm><img src=wide.bmp><img src=wide.bmp border=5><img src=wide.bmp border=0></a>"
        "<img src=wide.bmp border=3>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 4u);
  EXPECT_TRUE(imgs[0]->FFramed);
  EXPECT_TRUE(imgs[1]->FFramed);
  EXPECT_FALSE(imgs[2]->FFramed);
  EXPECT_FALSE(imgs[3]->FFramed);
  EXPECT_EQ(imgs[0]->FFullWidth, 42);
  EXPECT_EQ(imgs[0]->FFullHeight, 22);
  EXPECT_EQ(imgs[2]->FFullWidth, 40);

  Paint();
  TFontObj* run = RunOf(imgs[0]);
  ASSERT_NE(run, nullptr);
  // FDrawLeft and FDrawTop name the corner of the picture, not of the frame, which begins one
  // pixel further up and left.
  const int x = imgs[0]->FDrawLeft - 1, y = imgs[0]->FDrawTop - 1;
  const std::string frame = "rect " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x + 42) +
                            "," + std::to_string(y + 22) + " pen " + Hex(run->Color) + " hollow";
  EXPECT_TRUE(Called(frame)) << frame;
  EXPECT_TRUE(Called("image " + std::to_string(x + 1) + "," + std::to_string(y + 1) + ","));
}

// The appended position counts from the picture's own corner, so the frame around a linked image
// does not shift it.
TEST_F(ImageObjTest, ServerMapAppendsClickPosition) {
  Build("<a href=a.htm><img src=wide.bmp ismap></a>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  Paint();
  TInlineControl* ctl = nullptr;
  TUrlTarget link;
  ASSERT_TRUE(page_.Doc->LinkAtPoint(page_.Surface, img->FDrawLeft + 10, img->FDrawTop + 7, ctl, link));
  EXPECT_EQ(link.Url, "a.htm?10,7");
  EXPECT_EQ(page_.Doc->ActiveImage, img);
  // Just outside the picture (on the frame) there is no picture hit.
  int rx, ry;
  EXPECT_FALSE(img->ObjectAt(img->FDrawLeft - 1, img->FDrawTop, rx, ry));
  // The area is half open: in a picture 40 wide, column 39 is the last one hit and column 40 is
  // already outside.
  EXPECT_TRUE(img->ObjectAt(img->FDrawLeft + 39, img->FDrawTop + 19, rx, ry));
  EXPECT_EQ(rx, 39);
  EXPECT_FALSE(img->ObjectAt(img->FDrawLeft + 40, img->FDrawTop, rx, ry));
}

// The areas overlap on purpose. Point 5,5 lies in both, and the first one listed decides, so its
// NOHREF gives no link at all, not even the enclosing a.htm. Point 20,5 lies only in the second
// and yields b.htm.
TEST_F(ImageObjTest, ClientMapDecidesAndNoHrefBlocksEnclosingLink) {
  Build("<map name=Nav><area shape=rect coords='0,0,9,9' nohref>"
        "<area shape=rect coords='0,0,39,19' href=b.htm target=main></map>"
        "<a href=a.htm><img src=wide.bmp usemap=#nav></a>"
        "<a href=c.htm><img src=wide.bmp usemap=#nomap></a>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 2u);
  Paint();
  TInlineControl* ctl = nullptr;
  TUrlTarget link;
  EXPECT_FALSE(page_.Doc->LinkAtPoint(page_.Surface, imgs[0]->FDrawLeft + 5, imgs[0]->FDrawTop + 5, ctl, link));
  ASSERT_TRUE(page_.Doc->LinkAtPoint(page_.Surface, imgs[0]->FDrawLeft + 20, imgs[0]->FDrawTop + 5, ctl, link));
  EXPECT_EQ(link.Url, "b.htm");
  EXPECT_EQ(link.Target, "main");
  // A USEMAP naming no map falls back to the enclosing link.
  ASSERT_TRUE(page_.Doc->LinkAtPoint(page_.Surface, imgs[1]->FDrawLeft + 5, imgs[1]->FDrawTop + 5, ctl, link));
  EXPECT_EQ(link.Url, "c.htm");
}

TEST_F(ImageObjTest, FloatingImageIsPlacedAtTheMargin) {
  Build("<p>text before <img src=wide.bmp align=right> and after</p>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  Paint();
  // Right-floated: its right edge plus its space sits at the right margin.
  EXPECT_GT(img->FDrawLeft, 300);
  EXPECT_LE(img->FDrawLeft + img->FFullWidth + img->FSpaceRight, 400);
}

TEST_F(ImageObjTest, FloatsSideBySideAtLineStartArePaintedWhereLaidOut) {
  Build("<p>first line<br><img src=wide.bmp align=left><img src=tall.bmp align=left>text beside them</p>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 2u);
  // Painting overwrites FDrawTop, so the layout's value is saved first. Layout leaves the top of
  // the line there, and painting adds the image's top space.
  const int laidOutTop = imgs[1]->FDrawTop;
  EXPECT_EQ(imgs[0]->FDrawTop, laidOutTop);
  Paint();
  // Both start the line, so both are painted at its top, the second beside
  // the first, where layout kept room for it.
  EXPECT_EQ(imgs[0]->FDrawTop, imgs[1]->FDrawTop);
  EXPECT_EQ(imgs[1]->FDrawTop, laidOutTop + imgs[1]->FSpaceTop);
  EXPECT_GE(imgs[1]->FDrawLeft, imgs[0]->FDrawLeft + imgs[0]->FFullWidth);
}

// An image marked active stays out of the list of running animations and moves only on hover:
// frame 2 while the pointer is over it, frame 1 after it leaves. The same file without the mark is
// listed once.
TEST_F(ImageObjTest, TwoFrameGifWithActiveShowsSecondFrameOnHover) {
  fetcher_.OnBitmapRequest = nullptr;  // the host streams files instead
  Build("<img src=roll.gif active><img src=roll.gif>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 2u);
  TGIFImage* gif = imgs[0]->FPicture ? imgs[0]->FPicture->AsGif() : nullptr;
  ASSERT_NE(gif, nullptr);
  // Each image object animates its own copy.
  EXPECT_NE(imgs[1]->FPicture, imgs[0]->FPicture);
  const auto& list = page_.Doc->AGifList;
  // The list holds base class pointers, so the image is converted before it is compared.
  EXPECT_EQ(std::count(list.begin(), list.end(), static_cast<TAnimatedImage*>(imgs[0])), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), static_cast<TAnimatedImage*>(imgs[1])), 1);
  imgs[0]->SetHover(true);
  EXPECT_EQ(gif->CurrentFrame(), 2);
  imgs[0]->SetHover(false);
  EXPECT_EQ(gif->CurrentFrame(), 1);
}

// The copy shares the picture itself but counts as one more user of the cache entry.
TEST_F(ImageObjTest, DuplicateKeepsSizesAndHoldsItsOwnCacheUser) {
  Build("<img src=tall.bmp height=50 alt=x>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  const int entry = fetcher_.Cache()->IndexOf(ImageCacheKey("tall.bmp"));
  ASSERT_GE(entry, 0);
  // The count is taken as a starting value, so the checks depend only on what the copy adds and
  // gives back.
  const int users = fetcher_.Cache()->Item(entry).FUsers;
  {
    auto copy = img->Duplicate(page_.Doc.get());
    auto* dup = dynamic_cast<TImageObj*>(copy.get());
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->FBoxWidth, 25);
    EXPECT_EQ(dup->FPicture, img->FPicture);
    EXPECT_EQ(fetcher_.Cache()->Item(entry).FUsers, users + 1);
  }
  // The copy ended with the block above and must have returned its use, or the entry would stay
  // held after its images are gone.
  EXPECT_EQ(fetcher_.Cache()->Item(entry).FUsers, users);
}

// A delayed answer is told apart from a missing picture: the image shows the placeholder, not the
// broken picture. Both images are listed, though their sources differ only in case, since each one
// waits for its own picture.
TEST_F(ImageObjTest, DelayedPictureStaysPlaceholderAndIsListed) {
  fetcher_.OnBitmapRequest = nullptr;
  fetcher_.OnImageRequest = [](const std::string&, TMemoryStream*& stream) { stream = DelayedImageStream(); };
  Build("<img src=later.gif><img src=LATER.GIF>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 2u);
  EXPECT_EQ(imgs[0]->FPicture, PlaceholderPicture());
  EXPECT_EQ(imgs[1]->FPicture, PlaceholderPicture());
  EXPECT_EQ(page_.Doc->MissingImages.size(), 2u);
}

TEST_F(ImageObjTest, ImagesOffDrawsPlaceholdersWithoutFetching) {
  page_.Doc->ShowImages = false;
  Build("<img src=wide.bmp>");
  TImageObj* img = First();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->FPicture, nullptr);
  EXPECT_GE(img->FBoxWidth, 24);
  page_.Doc->ShowImages = true;
  // No second parse is needed: layout itself requests the picture once images are allowed.
  page_.LayOut();
  EXPECT_NE(img->FPicture, nullptr);
  EXPECT_NE(img->FPicture, BrokenPicture());
}

// The hspace is the lowest int, whose positive counterpart does not fit in an int, and it still
// ends at the cap of 40. The negative height becomes 1. The map inside PRE must be registered
// without disturbing the image beside it.
TEST_F(ImageObjTest, HugeAndHostileSizesStayBounded) {
  Build("<img src=wide.bmp width=999999999 height=-5 hspace=-2147483648>"
        "<pre>a<img src=tall.bmp>b<map name=p><area coords=1,2,3,4></map>c</pre>");
  auto imgs = Images();
  ASSERT_EQ(imgs.size(), 2u);
  EXPECT_LE(imgs[0]->FBoxWidth, MaxImageSide);
  EXPECT_EQ(imgs[0]->FBoxHeight, 1);
  EXPECT_EQ(imgs[0]->FSpaceLeft, 40);
  EXPECT_EQ(imgs[1]->FBoxWidth, 100);
  EXPECT_EQ(page_.Doc->MapList.size(), 1u);
  Paint();
}

TEST_F(ImageObjTest, BackgroundAndListPicturesLoadIncludingGifFirstFrames) {
  std::shared_ptr<const TPixelImage> image, mask;
  ASSERT_TRUE(page_.Doc->Host().FetchPicture("wide.bmp", image, mask));
  EXPECT_EQ(image->Width, 40);
  EXPECT_FALSE(page_.Doc->Host().FetchPicture("none.gif", image, mask));
  EXPECT_FALSE(page_.Doc->Host().FetchPicture("", image, mask));

  fetcher_.OnBitmapRequest = nullptr;
  ASSERT_TRUE(page_.Doc->Host().FetchPicture("roll.gif", image, mask));
  EXPECT_EQ(image->Width, 4);
  EXPECT_EQ(image->At(0, 0), 0u);  // frame 1, not the frame shown last
  // A background picture is no object of the text: nothing animates for it.
  EXPECT_TRUE(page_.Doc->AGifList.empty());

  Build("<body background=roll.gif><div style='background-image: url(roll.gif)'>x</div>"
        "<ul style='list-style-image: url(roll.gif)'><li>item</ul>");
  page_.Doc->GetBackgroundImage();
  ASSERT_TRUE(page_.Doc->BackgroundBitmap);
  EXPECT_EQ(page_.Doc->BackgroundBitmap->Width, 4);
  bool block = false, marker = false;
  std::vector<TCellBasic*> cells{page_.Doc.get()};
  // Nested cells are appended while the loop runs, so it goes by index; an iterator would be
  // invalid once the vector grows.
  for (size_t i = 0; i < cells.size(); ++i)
    for (auto& item : cells[i]->Items()) {
      if (auto* li = dynamic_cast<TBlockLI*>(item.get()); li && li->Marker && li->Marker->Image) marker = true;
      if (auto* b = dynamic_cast<TBlock*>(item.get())) {
        if (b->Background && b->Background->Image) block = true;
        cells.push_back(b->MyCell.get());
      }
    }
  EXPECT_TRUE(block);
  EXPECT_TRUE(marker);
  // The cache entry is not held by anything once the pictures were copied.
  const int entry = fetcher_.Cache()->IndexOf(ImageCacheKey("roll.gif"));
  ASSERT_GE(entry, 0);
  EXPECT_EQ(fetcher_.Cache()->Item(entry).FUsers, 0);
}

// Blanks and tabs in a row count as one gap, and a word wider than the room stands whole on a line
// of its own. The bottom passed in is 20 + lines * h, so room for one line stops after the first
// and room for none draws nothing.
TEST(WrapText, WordsFillLinesAndStopAtTheBottom) {
  TFixedFontSystem fonts;
  FontRef f = fonts.CreateFont(TFontDesc{"Arial", 8, 0, 1});
  const int h = f->Metrics().Height, a = f->Metrics().Ascent;
  const int room = f->TextWidth("aa bb");
  struct Case {
    const char* text;
    int lines;  // room for this many lines
    std::vector<std::string> want;  // the text calls' endings
  } cases[] = {
      {"aa bb cc  dd\tee", 9, {" aa bb", " cc dd", " ee"}},
      {"aa bb cc dd", 1, {" aa bb"}},
      {"  averyveryverylongword x ", 9, {" averyveryverylongword", " x"}},
      {"", 9, {}},
      {"aa", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TFixedSurface s;
    s.SetFont(f, clBlack);
    WrapText(s, 10, 20, c.text, 20 + c.lines * h, 10 + room);
    std::vector<std::string> got;
    for (const std::string& l : s.Calls())
      if (l.rfind("text ", 0) == 0) {
        // "text X,Y #RRGGBB clip L,T,R,B words..."
        const size_t clip = l.find(" clip ");
        ASSERT_NE(clip, std::string::npos);
        // Skips the 6 characters of " clip " and then the rectangle up to the next blank. That
        // blank is kept, which is why each wanted text begins with one.
        got.push_back(l.substr(l.find(' ', clip + 6)));
        const int y = std::stoi(l.substr(l.find(',') + 1));
        // Text is recorded at its baseline, so line k has y = 20 + a + k * h, and taking off the
        // start and the ascent must leave whole line heights.
        EXPECT_EQ((y - a - 20) % h, 0);
      }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace kniga
