/*
 * Stands in for a font system and a screen: font metrics are computed from size and boldness, and
 * drawing calls become lines of text instead of pixels. The font colour, pen, brush and position
 * are set silently and appear only in the lines of later drawing calls, so they must be set first.
 * SetClip is recorded as a line of its own and does not cut what follows.
 */
#include "base/FixedSurface.h"

#include <cstdio>

namespace kniga {
namespace {

class TFixedFont : public TFontFace {
 public:
  // A size of zero or less counts as one point. At 12 points a plain font has 16 pixels, an
  // advance of 8, leading 2, height 18, descent 3 and ascent 15; bold makes the advance 9.
  explicit TFixedFont(const TFontDesc& desc) {
    desc_ = desc;
    const int px = FixedMetrics::PixelSize(desc.Size > 0 ? desc.Size : 1);
    const bool bold = (desc.Style & fsBold) != 0;
    const int adv = FixedMetrics::Advance(desc.Size > 0 ? desc.Size : 1, bold);
    // Proportions of a typical serif face: a fifth of the cell below the
    // baseline, an eighth of it internal leading.
    metrics_.InternalLeading = px / 8;
    metrics_.Height = px + metrics_.InternalLeading;
    metrics_.Descent = metrics_.Height / 5;
    // Taken as the remainder, so ascent and descent add up to the height however the division
    // rounds.
    metrics_.Ascent = metrics_.Height - metrics_.Descent;
    metrics_.ExternalLeading = 0;
    metrics_.Overhang = 0;
    metrics_.MaxCharWidth = adv * 2;
    metrics_.AveCharWidth = adv;
    for (int i = 0; i < 256; ++i) advances_[i] = adv;
    // Control characters and the no-wrap marker take no room.
    for (int i = 0; i < 32; ++i) advances_[i] = 0;
    // Must follow the loop above, which sets this entry to zero with the rest.
    advances_[5] = adv;  // no-wrap space draws as a space
  }
};

std::string Hex(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

}  // namespace

// The list is only for reporting: CreateFont takes any family name, and the metrics do not depend
// on it.
TFixedFontSystem::TFixedFontSystem()
    : families_{"Arial", "Courier New", "Times New Roman", "Verdana", "Tahoma", "MS Sans Serif"} {}

FontRef TFixedFontSystem::CreateFont(const TFontDesc& desc) { return std::make_shared<TFixedFont>(desc); }

TFixedSurface::TFixedSurface(int width, int height) : width_(width), height_(height) {}

void TFixedSurface::Record(std::string line) { calls_.push_back(std::move(line)); }

void TFixedSurface::SetFont(const FontRef& font, TColor color) {
  font_ = font;
  textColor_ = color;
}

// The background of opaque text is the brush colour, whatever the brush style. The text comes last
// and is copied by length, so it needs no terminating zero.
void TFixedSurface::TextOut(int x, int yBaseline, const char* s, size_t n, bool opaque, const TRect* clip) {
  std::string line = "text " + std::to_string(x) + "," + std::to_string(yBaseline) + " " + Hex(textColor_);
  if (opaque) line += " on " + Hex(brush_);
  if (clip) line += " clip " + RectText(*clip);
  line += " ";
  line.append(s, n);
  Record(std::move(line));
}

// The width is not kept and no line shows the style, so pens that differ only in these record
// alike.
void TFixedSurface::SetPen(TColor color, TPenStyle style, int) {
  pen_ = color;
  penStyle_ = style;
}

void TFixedSurface::SetBrush(TColor color, TBrushStyle style) {
  brush_ = color;
  brushStyle_ = style;
}

void TFixedSurface::MoveTo(int x, int y) { pos_ = {x, y}; }

void TFixedSurface::LineTo(int x, int y) {
  Record("line " + std::to_string(pos_.X) + "," + std::to_string(pos_.Y) + "-" + std::to_string(x) + "," +
         std::to_string(y) + " " + Hex(pen_));
  // The end becomes the next start: from 0,0 lines to 5,0 and 5,5 record "0,0-5,0" and then
  // "5,0-5,5".
  pos_ = {x, y};
}

void TFixedSurface::Rectangle(const TRect& r) {
  Record("rect " + RectText(r) + " pen " + Hex(pen_) +
         (brushStyle_ == TBrushStyle::Solid ? " brush " + Hex(brush_) : std::string(" hollow")));
}

void TFixedSurface::Ellipse(const TRect& r) {
  Record("ellipse " + RectText(r) + " pen " + Hex(pen_) +
         (brushStyle_ == TBrushStyle::Solid ? " brush " + Hex(brush_) : std::string(" hollow")));
}

void TFixedSurface::FillRect(const TRect& r) { Record("fill " + RectText(r) + " " + Hex(brush_)); }

void TFixedSurface::FillRegion(const TRegion& region, TColor color) {
  // One line for each rectangle, in the region's order; an empty region records nothing. The brush
  // is neither used nor changed.
  for (const TRect& r : region.Rects()) Record("fill " + RectText(r) + " " + Hex(color));
}

TColor TFixedSurface::ResolveColor(TColor c) const {
  return IsSystemColor(c) ? ClassicSystemColor(c) : c & 0x00FFFFFF;
}

// A mask records its calls as any bitmap does: its depth changes nothing
// that a test reads.
std::unique_ptr<TSurface> TFixedSurface::CreateBitmap(int width, int height, bool /*monochrome*/) {
  // The bitmap has a call list of its own, so what is drawn on it does not appear among this
  // surface's calls.
  return std::make_unique<TFixedSurface>(width, height);
}

void TFixedSurface::CopyRect(const TRect& dest, const TSurface&, int srcX, int srcY, TRasterOp op) {
  // Indexed by the value of TRasterOp, so the names keep its order and a new operation needs its
  // name here.
  static const char* names[] = {"copy", "xor", "and", "or", "andnot"};
  Record("blit " + RectText(dest) + " from " + std::to_string(srcX) + "," + std::to_string(srcY) + " " +
         names[static_cast<int>(op)]);
}

void TFixedSurface::DrawImage(const TRect& dest, const TPixelImage& image, const TRect& srcRect,
                              const TPixelImage* mask) {
  // The size written is that of the whole image; the source rectangle is not recorded.
  Record("image " + RectText(dest) + " " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
         (mask ? " masked" : "") +
         (image.HasAlpha ? " alpha" : ""));
}

void TFixedSurface::SetClip(const TRect* clip) { Record(clip ? "clip " + RectText(*clip) : "clip none"); }

}  // namespace kniga
