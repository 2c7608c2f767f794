#include "platform/QtSurface.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "QtTestApp.h"
#include "platform/PlatformInfo.h"

namespace kniga {
namespace {

// RGB32 pixel of a TColor, for comparing with QImage::pixel.
unsigned Px(TColor c) { return 0xFF000000u | (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c); }

class QtSurfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureQtApp(); }

  static std::unique_ptr<TQtSurface> Filled(int w, int h, TColor c, bool mono = false) {
    auto s = std::make_unique<TQtSurface>(w, h, mono);
    s->SetBrush(c);
    s->FillRect({0, 0, w, h});
    return s;
  }
  // Rows of the image as strings: '#' for black, '.' for white, '?' else.
  static std::string Picture(const TQtSurface& s) {
    std::string out;
    const QImage& img = s.Image();
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        const unsigned p = img.pixel(x, y) & 0xFFFFFF;
        out += p == 0 ? '#' : p == 0xFFFFFF ? '.' : '?';
      }
      out += '\n';
    }
    return out;
  }
};

TEST_F(QtSurfaceTest, RasterOperationsCombinePixelsBitwise) {
  const TColor d = MakeRGB(0xF0, 0x0F, 0x55), s = MakeRGB(0x3C, 0xFF, 0x0F);
  const struct {
    TRasterOp op;
    TColor expect;
  } cases[] = {
      {TRasterOp::Copy, s},
      {TRasterOp::Xor, MakeRGB(0xF0 ^ 0x3C, 0x0F ^ 0xFF, 0x55 ^ 0x0F)},
      {TRasterOp::And, MakeRGB(0xF0 & 0x3C, 0x0F & 0xFF, 0x55 & 0x0F)},
      {TRasterOp::Or, MakeRGB(0xF0 | 0x3C, 0x0F | 0xFF, 0x55 | 0x0F)},
      {TRasterOp::AndNot, MakeRGB(0xF0 & ~0x3C, 0x0F & ~0xFF, 0x55 & ~0x0F)},
  };
  for (const auto& c : cases) {
    auto dest = Filled(4, 3, d);
    auto src = Filled(4, 3, s);
    dest->CopyRect({1, 1, 3, 2}, *src, 0, 0, c.op);
    const QImage& img = dest->Image();
    EXPECT_EQ(img.pixel(1, 1), Px(c.expect)) << int(c.op);
    EXPECT_EQ(img.pixel(2, 1), Px(c.expect)) << int(c.op);
    EXPECT_EQ(img.pixel(0, 1), Px(d)) << int(c.op);  // outside the rectangle: untouched
    EXPECT_EQ(img.pixel(1, 2), Px(d)) << int(c.op);
  }
}

TEST_F(QtSurfaceTest, MaskAndPictureCompositeTheWindowsWay) {
  // The classic transparent blit: AND with the mask (black where opaque),
  // then OR with the picture blackened where transparent.
  auto dest = Filled(3, 1, MakeRGB(0, 0, 255));
  auto mask = Filled(3, 1, clWhite, true);
  mask->SetBrush(clBlack);
  mask->FillRect({1, 0, 2, 1});
  auto pic = Filled(3, 1, clBlack);
  pic->SetBrush(MakeRGB(255, 0, 0));
  pic->FillRect({1, 0, 2, 1});
  dest->CopyRect({0, 0, 3, 1}, *mask, 0, 0, TRasterOp::And);
  dest->CopyRect({0, 0, 3, 1}, *pic, 0, 0, TRasterOp::Or);
  const QImage& img = dest->Image();
  EXPECT_EQ(img.pixel(0, 0), Px(MakeRGB(0, 0, 255)));
  EXPECT_EQ(img.pixel(1, 0), Px(MakeRGB(255, 0, 0)));
  EXPECT_EQ(img.pixel(2, 0), Px(MakeRGB(0, 0, 255)));
}

TEST_F(QtSurfaceTest, MonochromeBitmapsHoldOnlyBlackAndWhite) {
  auto mask = Filled(4, 1, MakeRGB(200, 200, 200), true);  // light grey: white
  mask->SetBrush(MakeRGB(90, 20, 20));                    // dark red: black
  mask->FillRect({0, 0, 1, 1});
  auto colour = Filled(4, 1, MakeRGB(10, 10, 10));
  colour->SetBrush(MakeRGB(250, 240, 230));
  colour->FillRect({3, 0, 4, 1});
  mask->CopyRect({2, 0, 4, 1}, *colour, 2, 0, TRasterOp::Copy);
  EXPECT_EQ(Picture(*mask), "#.#.\n");
  EXPECT_TRUE(mask->IsMonochrome());
  // A fresh bitmap is black, like fresh bitmap memory.
  TQtSurface fresh(2, 1, true);
  EXPECT_EQ(Picture(fresh), "##\n");
}

TEST_F(QtSurfaceTest, CopyRectHandlesEdgesAndOverlap) {
  auto src = Filled(2, 2, clBlack);
  auto dest = Filled(4, 4, clWhite);
  // Half the source lies outside it: only what exists is copied.
  dest->CopyRect({0, 0, 4, 4}, *src, 1, 1, TRasterOp::Copy);
  EXPECT_EQ(Picture(*dest), "#...\n....\n....\n....\n");
  // Copying a bitmap onto itself, shifted, reads the pixels from before the copy.
  auto self = Filled(4, 1, clWhite);
  self->SetBrush(clBlack);
  self->FillRect({0, 0, 2, 1});
  self->CopyRect({1, 0, 4, 1}, *self, 0, 0, TRasterOp::Copy);
  EXPECT_EQ(Picture(*self), "###.\n");
  // Sources out of range, empty rectangles, extreme coordinates: nothing happens.
  dest->CopyRect({0, 0, 4, 4}, *src, 50, 50, TRasterOp::Xor);
  dest->CopyRect({3, 3, 1, 1}, *src, 0, 0, TRasterOp::Copy);
  dest->CopyRect({-2000000000, -2000000000, 2000000000, 2000000000}, *src, -2000000000, 0, TRasterOp::Copy);
  EXPECT_EQ(Picture(*dest), "#...\n....\n....\n....\n");
}

TEST_F(QtSurfaceTest, LinesLeaveOutTheirEndPoint) {
  auto s = Filled(6, 6, clWhite);
  s->SetPen(clBlack);
  s->MoveTo(0, 0);
  s->LineTo(4, 0);
  s->LineTo(4, 3);
  s->MoveTo(0, 5);
  s->LineTo(0, 5);  // no length, no pixel
  s->MoveTo(1, 2);
  s->LineTo(3, 4);
  // Each segment leaves out its end, which the next one starts with.
  EXPECT_EQ(Picture(*s),
            "#####.\n"
            "....#.\n"
            ".#..#.\n"
            "..#...\n"
            "......\n"
            "......\n");
  s->SetPen(clBlack, TPenStyle::Clear);
  s->MoveTo(0, 5);
  s->LineTo(5, 5);
  EXPECT_EQ(Picture(*s).substr(35), "......\n");
}

TEST_F(QtSurfaceTest, RectanglesAndEllipsesStayInsideTheirCorners) {
  auto s = Filled(6, 5, clWhite);
  s->SetPen(clBlack);
  s->SetBrush(MakeRGB(255, 0, 0));
  s->Rectangle({1, 1, 5, 4});
  EXPECT_EQ(Picture(*s),
            "......\n"
            ".####.\n"
            ".#??#.\n"
            ".####.\n"
            "......\n");
  EXPECT_EQ(s->Image().pixel(2, 2), Px(MakeRGB(255, 0, 0)));
  // Hollow with a clear brush; a wide pen grows inwards.
  auto h = Filled(6, 6, clWhite);
  h->SetBrush(clWhite, TBrushStyle::Clear);
  h->SetPen(clBlack, TPenStyle::Solid, 2);
  h->Rectangle({0, 0, 6, 6});
  EXPECT_EQ(Picture(*h), "######\n######\n##..##\n##..##\n######\n######\n");

  for (int w : {1, 3}) {
    auto e = Filled(20, 12, clWhite);
    e->SetPen(clBlack, TPenStyle::Solid, w);
    e->SetBrush(MakeRGB(0, 255, 0));
    e->Ellipse({2, 1, 18, 11});
    const QImage& img = e->Image();
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    EXPECT_EQ(minX, 2) << w;
    EXPECT_EQ(maxX, 17) << w;
    EXPECT_EQ(minY, 1) << w;
    EXPECT_EQ(maxY, 10) << w;
    EXPECT_EQ(img.pixel(10, 6), Px(MakeRGB(0, 255, 0))) << w;  // filled inside
    EXPECT_EQ(img.pixel(2, 1) & 0xFFFFFF, 0xFFFFFFu) << w;     // corners stay clear
  }
}

TEST_F(QtSurfaceTest, RegionsFillWhatRemainsAfterSubtraction) {
  auto s = Filled(5, 4, clWhite);
  TRegion region({0, 0, 5, 4});
  region.Subtract(TRect{1, 1, 4, 3});
  s->FillRegion(region, clBlack);
  EXPECT_EQ(Picture(*s), "#####\n#...#\n#...#\n#####\n");
  s->FillRegion(TRegion({0, 0, 5, 4}), NoColor);  // "no colour" paints nothing
  EXPECT_EQ(Picture(*s), "#####\n#...#\n#...#\n#####\n");
  // A clear brush fills nothing either.
  s->SetBrush(clBlack, TBrushStyle::Clear);
  s->FillRect({0, 0, 5, 4});
  EXPECT_EQ(Picture(*s), "#####\n#...#\n#...#\n#####\n");
}

TEST_F(QtSurfaceTest, ClipLimitsEveryKindOfDrawing) {
  auto s = Filled(6, 4, clWhite);
  auto black = Filled(6, 4, clBlack);
  const TRect clip{2, 1, 4, 3};
  s->SetClip(&clip);
  s->SetBrush(clBlack);
  s->FillRect({0, 0, 6, 4});
  EXPECT_EQ(Picture(*s), "......\n..##..\n..##..\n......\n");
  s->SetClip(nullptr);
  s->SetBrush(clWhite);
  s->FillRect({0, 0, 6, 4});
  s->SetClip(&clip);
  s->CopyRect({0, 0, 6, 4}, *black, 0, 0, TRasterOp::Copy);
  TPixelImage pic(1, 1, 0x000000);
  s->DrawImage({0, 0, 6, 4}, pic, {0, 0, 1, 1});
  EXPECT_EQ(Picture(*s), "......\n..##..\n..##..\n......\n");
  const TRect empty{3, 3, 3, 3};
  s->SetClip(&empty);
  s->FillRect({0, 0, 6, 4});  // brush is white; nothing may change anyway
  s->SetBrush(clBlack);
  s->FillRect({0, 0, 6, 4});
  EXPECT_EQ(Picture(*s), "......\n..##..\n..##..\n......\n");
}

TEST_F(QtSurfaceTest, DrawImageScalesByNearestPixel) {
  TPixelImage pic(2, 2);
  pic.At(0, 0) = 0xFF0000;
  pic.At(1, 0) = 0x00FF00;
  pic.At(0, 1) = 0x0000FF;
  pic.At(1, 1) = 0xFFFFFF;
  auto s = Filled(5, 4, clBlack);
  s->DrawImage({0, 0, 4, 4}, pic, {0, 0, 2, 2});
  const QImage& img = s->Image();
  const unsigned expect[4][4] = {{0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00},
                                 {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00},
                                 {0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
                                 {0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, expect[y][x]) << x << "," << y;
  EXPECT_EQ(img.pixel(4, 0) & 0xFFFFFF, 0u);
  // A part of the picture, stretched one way: the right column only.
  auto part = Filled(3, 2, clBlack);
  part->DrawImage({0, 0, 3, 2}, pic, {1, 0, 2, 2});
  EXPECT_EQ(part->Image().pixel(2, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(part->Image().pixel(0, 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(QtSurfaceTest, MaskedImageWhiteWinsWhenShrunk) {
  // A 4x1 picture, opaque except its second pixel; shrunk to 2x1, the first
  // destination pixel covers a transparent one and must stay transparent.
  TPixelImage pic(4, 1, 0x000000);
  TPixelImage mask(4, 1, 0x000000, true);
  mask.At(1, 0) = 0xFFFFFF;
  auto s = Filled(2, 1, clWhite);
  s->DrawImage({0, 0, 2, 1}, pic, {0, 0, 4, 1}, &mask);
  EXPECT_EQ(Picture(*s), ".#\n");
  // Unscaled and enlarged, exactly the masked pixels stay transparent.
  auto same = Filled(4, 1, clWhite);
  same->DrawImage({0, 0, 4, 1}, pic, {0, 0, 4, 1}, &mask);
  EXPECT_EQ(Picture(*same), "#.##\n");
  auto big = Filled(8, 2, clWhite);
  big->DrawImage({0, 0, 8, 2}, pic, {0, 0, 4, 1}, &mask);
  EXPECT_EQ(Picture(*big), "##..####\n##..####\n");
}

// Opacity in a picture's pixels blends it over what lies below; a picture
// without HasAlpha is opaque whatever its top bytes hold.
TEST_F(QtSurfaceTest, PicturesWithOpacityBlendOverTheDestination) {
  TPixelImage pic(3, 1);
  pic.HasAlpha = true;
  pic.Pixels = {0xFFFF0000u, 0x80FF0000u, 0x00FF0000u};  // opaque, half and clear red
  auto s = Filled(3, 1, clWhite);
  s->DrawImage({0, 0, 3, 1}, pic, {0, 0, 3, 1});
  const QImage& img = s->Image();
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  const QRgb half = img.pixel(1, 0);
  EXPECT_EQ(qRed(half), 255);
  EXPECT_NEAR(qGreen(half), 127, 2);
  EXPECT_NEAR(qBlue(half), 127, 2);
  EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFF, 0xFFFFFFu);
  pic.HasAlpha = false;
  s->DrawImage({0, 0, 3, 1}, pic, {0, 0, 3, 1});
  EXPECT_EQ(s->Image().pixel(2, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(QtSurfaceTest, BadPicturesAndHugeBitmapsAreHarmless) {
  auto s = Filled(4, 4, clWhite);
  TPixelImage broken(3, 3);
  broken.Pixels.resize(2);  // fewer pixels than its size claims
  s->DrawImage({0, 0, 4, 4}, broken, {0, 0, 3, 3});
  TPixelImage pic(2, 2, 0x000000);
  TPixelImage shortMask(5, 5, 0xFFFFFF, true);
  shortMask.Pixels.resize(1);
  s->DrawImage({0, 0, 4, 4}, pic, {0, 0, 2, 2}, &shortMask);  // a broken mask is ignored
  EXPECT_EQ(Picture(*s), "####\n####\n####\n####\n");
  auto s2 = Filled(4, 4, clWhite);
  s2->DrawImage({0, 0, 4, 4}, pic, {-10, -10, 100, 100});  // source beyond the picture
  s2->DrawImage({0, 0, 4, 4}, pic, {1, 1, 1, 1});          // empty source
  s2->DrawImage({0, 0, 2000000000, 2000000000}, pic, {0, 0, 2, 2});

  for (auto [w, h] : {std::pair{-5, 10}, {0, 0}, {100000, 100000}, {40000, 1}}) {
    auto b = s->CreateBitmap(w, h, false);
    EXPECT_EQ(b->Width(), 0) << w << "x" << h;
    b->SetBrush(clBlack);
    b->FillRect({0, 0, 10, 10});
    b->DrawImage({0, 0, 4, 4}, pic, {0, 0, 2, 2});
    s->CopyRect({0, 0, 4, 4}, *b, 0, 0, TRasterOp::Copy);
  }
  auto ok = s->CreateBitmap(3, 2, true);
  EXPECT_EQ(ok->Width(), 3);
  EXPECT_EQ(ok->Height(), 2);
}

TEST_F(QtSurfaceTest, ExtremeCoordinatesDrawWhatIsVisible) {
  auto s = Filled(8, 8, clWhite);
  s->SetPen(clBlack, TPenStyle::Clear);
  s->SetBrush(MakeRGB(0, 0, 255));
  s->Ellipse({-2000000000, -2000000000, 2000000000, 2000000000});  // the surface lies deep inside
  EXPECT_EQ(s->Image().pixel(4, 4), Px(MakeRGB(0, 0, 255)));
  s->SetPen(clBlack, TPenStyle::Solid, 900);
  s->MoveTo(-2000000000, 4);
  s->LineTo(2000000000, 4);
  EXPECT_EQ(s->Image().pixel(4, 4), Px(clBlack));
  s->SetBrush(clWhite);
  s->SetPen(clBlack);
  s->Rectangle({-2000000000, -2000000000, 2000000000, 2000000000});  // the outline is far away
  std::string white;
  for (int y = 0; y < 8; ++y) white += "........\n";
  EXPECT_EQ(Picture(*s), white);
}

TEST_F(QtSurfaceTest, ColoursResolveFromThePalette) {
  TQtSurface s(1, 1);
  QPalette pal;
  pal.setColor(QPalette::Light, QColor(1, 2, 3));
  pal.setColor(QPalette::Dark, QColor(4, 5, 6));
  pal.setColor(QPalette::Base, QColor(7, 8, 9));
  pal.setColor(QPalette::Highlight, QColor(10, 11, 12));
  pal.setColor(QPalette::Button, QColor(13, 14, 15));
  s.SetPalette(pal);
  EXPECT_EQ(s.ResolveColor(clBtnHighlight), MakeRGB(1, 2, 3));
  EXPECT_EQ(s.ResolveColor(clBtnShadow), MakeRGB(4, 5, 6));
  EXPECT_EQ(s.ResolveColor(clWindow), MakeRGB(7, 8, 9));
  EXPECT_EQ(s.ResolveColor(clHighlight), MakeRGB(10, 11, 12));
  EXPECT_EQ(s.ResolveColor(clBtnFace), MakeRGB(13, 14, 15));
  EXPECT_EQ(s.ResolveColor(MakeRGB(1, 2, 3) | 0x02000000), MakeRGB(1, 2, 3));  // the "explicit" flag drops
  // Bitmaps made from a surface share its palette; drawing uses it.
  auto b = s.CreateBitmap(1, 1, false);
  b->SetBrush(clBtnShadow);
  b->FillRect({0, 0, 1, 1});
  EXPECT_EQ(static_cast<TQtSurface&>(*b).Image().pixel(0, 0), Px(MakeRGB(4, 5, 6)));
}

TEST_F(QtSurfaceTest, ColorBitsFollowTheDisplayClass) {
  EXPECT_EQ(TQtSurface(1, 1).ColorBits(), 24);
  SetSimulatedColorBits(8);
  TQtSurface palette(1, 1);
  EXPECT_EQ(palette.ColorBits(), 8);
  EXPECT_EQ(palette.CreateBitmap(1, 1, true)->ColorBits(), 8);
  SetSimulatedColorBits(0);
}

TEST_F(QtSurfaceTest, PainterSurfaceDrawsThroughTheCallersPainter) {
  QImage target(6, 2, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    QPainter painter(&target);
    painter.setClipRect(0, 0, 5, 2);  // the caller's clip stays in force
    {
      TQtSurface s(&painter, 6, 2);
      EXPECT_FALSE(s.IsBitmap());
      s.SetBrush(clBlack);
      s.FillRect({0, 0, 1, 2});
      auto bitmap = s.CreateBitmap(6, 2, false);
      bitmap->SetBrush(MakeRGB(255, 255, 0));
      bitmap->FillRect({0, 0, 6, 2});
      s.CopyRect({2, 0, 6, 1}, *bitmap, 0, 0, TRasterOp::Copy);
      s.CopyRect({2, 1, 6, 2}, *bitmap, 0, 0, TRasterOp::Xor);  // white xor yellow = blue
    }
    EXPECT_TRUE(painter.hasClipping());
  }
  EXPECT_EQ(target.pixel(0, 0), Px(clBlack));
  EXPECT_EQ(target.pixel(1, 0), Px(clWhite));
  EXPECT_EQ(target.pixel(2, 0), Px(MakeRGB(255, 255, 0)));
  EXPECT_EQ(target.pixel(2, 1), Px(MakeRGB(0, 0, 255)));
  EXPECT_EQ(target.pixel(5, 0), Px(clWhite));  // outside the caller's clip
}

}  // namespace
}  // namespace kniga
