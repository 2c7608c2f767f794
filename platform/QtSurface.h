// The drawing surface on Qt: an off-screen bitmap held in a QImage, or the
// painter of a widget's paint event.
//
// Bitmaps are QImage::Format_RGB32. A monochrome bitmap (a mask) is the same
// format holding only black and white: every colour drawn into it is snapped
// to the nearer of the two by brightness, so masks combine with colour
// bitmaps by plain bitwise raster operations, as they do on Windows.
// A fresh bitmap is black, like fresh bitmap memory; callers fill it.
#pragma once

#include <QImage>
#include <QPalette>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>

#include "base/Surface.h"

class QPainter;

namespace kniga {

// The display's colour class for the engine: 4 or 8 when a palette display
// is simulated (or really present), else 24.
int DisplayColorClass();

class TQtSurface : public TSurface {
 public:
  // An off-screen bitmap. Sizes beyond what a page can sensibly need give an
  // empty bitmap on which every operation does nothing.
  TQtSurface(int width, int height, bool monochrome = false);
  // Drawing through a painter someone else opened (a widget's paint event);
  // it must stay active while this surface lives. Its state is restored when
  // the surface goes.
  TQtSurface(QPainter* painter, int width, int height);
  ~TQtSurface() override;
  TQtSurface(const TQtSurface&) = delete;
  TQtSurface& operator=(const TQtSurface&) = delete;

  void SetFont(const FontRef& font, TColor color) override;
  void TextOut(int x, int yBaseline, const char* s, size_t n, bool opaque,
               const TRect* clip = nullptr) override;
  void SetPen(TColor color, TPenStyle style = TPenStyle::Solid, int width = 1) override;
  void SetBrush(TColor color, TBrushStyle style = TBrushStyle::Solid) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  // The brush fills the whole rectangle and the pen's outline lies inside
  // it, so a shape never paints past its right and bottom edges. A pen or
  // brush of NoColor draws nothing, like a clear one.
  void Rectangle(const TRect& r) override;
  void Ellipse(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void FillRegion(const TRegion& region, TColor color) override;
  TColor ResolveColor(TColor c) const override;
  std::unique_ptr<TSurface> CreateBitmap(int width, int height, bool monochrome) override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // The source must be a bitmap of this kind (a painter cannot be read back);
  // what lies outside it leaves the destination as it was.
  void CopyRect(const TRect& dest, const TSurface& src, int srcX, int srcY, TRasterOp op) override;
  void DrawImage(const TRect& dest, const TPixelImage& image, const TRect& srcRect,
                 const TPixelImage* mask = nullptr) override;
  int ColorBits() const override { return colorBits_; }
  void SetClip(const TRect* clip) override;

  bool IsMonochrome() const { return mono_; }
  bool IsBitmap() const { return external_ == nullptr; }
  // The pixels of a bitmap, with all drawing so far finished; a null image
  // for a painter surface.
  const QImage& Image() const;
  void SetColorBits(int bits) { colorBits_ = bits; }
  // System colours come from this palette (the application's by default).
  void SetPalette(const QPalette& palette) { palette_ = palette; }

 private:
  bool Drawable() const;  // something to draw on, and a clip that lets anything through
  // Drawing through a painter that enlarges (a zoomed page): thin lines and
  // pictures then take the routes that keep them true at that size.
  bool Scaled() const;
  void DrawImageScaled(const TRect& dest, const TRect& visible, const TPixelImage& image, const TRect& srcRect,
                       const TPixelImage* mask);
  QPainter& Painter();
  void EndPainting() const;
  void ApplyClip(QPainter& p) const;
  QColor ToQColor(TColor c) const;
  TRect Visible(const TRect& r) const;  // r within the surface and the clip
  void Fill(const TRect& r, TColor color);
  // Draws the bytes whose pens lie in [from, to].
  void DrawTextFallback(int x, int y, const char* s, size_t n, const QColor& color, int64_t from, int64_t to);

  int width_ = 0, height_ = 0;
  bool mono_ = false;
  int colorBits_;
  std::optional<QPalette> palette_;
  mutable QImage image_;
  mutable std::unique_ptr<QPainter> own_;  // open lazily on image_
  QPainter* external_ = nullptr;
  std::optional<QRegion> baseClip_;  // the external painter's own clip
  std::optional<TRect> clip_;
  TColor pen_ = clBlack, brush_ = clWhite;
  TPenStyle penStyle_ = TPenStyle::Solid;
  TBrushStyle brushStyle_ = TBrushStyle::Solid;
  int penWidth_ = 1;
  TPoint pos_;
};

}  // namespace kniga
