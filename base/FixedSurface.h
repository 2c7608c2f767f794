// A deterministic drawing surface for tests and dumps without a display.
//
// Fonts have fixed metrics that depend only on the size and style: every
// byte advances by a width derived from the pixel size (bold adds one), so
// layouts come out the same on every machine. Drawing calls are recorded as
// text lines that a test can compare.
#pragma once

#include <string>
#include <vector>

#include "base/Surface.h"

namespace kniga {

class TFixedFontSystem : public TFontSystem {
 public:
  TFixedFontSystem();
  FontRef CreateFont(const TFontDesc& desc) override;
  const std::vector<std::string>& InstalledFamilies() override { return families_; }
  int PixelsPerInch() const override { return 96; }

 private:
  std::vector<std::string> families_;
};

class TFixedSurface : public TSurface {
 public:
  TFixedSurface(int width = 800, int height = 600);

  void SetFont(const FontRef& font, TColor color) override;
  void TextOut(int x, int yBaseline, const char* s, size_t n, bool opaque,
               const TRect* clip = nullptr) override;
  void SetPen(TColor color, TPenStyle style = TPenStyle::Solid, int width = 1) override;
  void SetBrush(TColor color, TBrushStyle style = TBrushStyle::Solid) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(const TRect& r) override;
  void Ellipse(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void FillRegion(const TRegion& region, TColor color) override;
  TColor ResolveColor(TColor c) const override;
  std::unique_ptr<TSurface> CreateBitmap(int width, int height, bool monochrome) override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void CopyRect(const TRect& dest, const TSurface& src, int srcX, int srcY, TRasterOp op) override;
  void DrawImage(const TRect& dest, const TPixelImage& image, const TRect& srcRect,
                 const TPixelImage* mask = nullptr) override;
  int ColorBits() const override { return colorBits_; }
  void SetClip(const TRect* clip) override;

  void SetColorBits(int bits) { colorBits_ = bits; }
  // The recorded calls, one line each, e.g. "text 10,24 #000000 Hello".
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  void Record(std::string line);

  int width_, height_;
  int colorBits_ = 24;
  TColor pen_ = 0, brush_ = clWhite;
  TBrushStyle brushStyle_ = TBrushStyle::Solid;
  TPenStyle penStyle_ = TPenStyle::Solid;
  TPoint pos_;
  std::vector<std::string> calls_;
};

// The fixed metrics, exposed so tests can compute expected geometry.
struct FixedMetrics {
  static int PixelSize(double points) { return int(points * 96 / 72 + 0.5); }
  static int Advance(double points, bool bold) { return (PixelSize(points) + 1) / 2 + (bold ? 1 : 0); }
};

}  // namespace kniga
