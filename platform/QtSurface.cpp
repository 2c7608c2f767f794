#include "platform/QtSurface.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/PlatformInfo.h"
#include "platform/QtFontSystem.h"
#include "platform/TextConvert.h"
#include "base/CodePage.h"

namespace kniga {
namespace {

// A page may ask for any bitmap size; past this a bitmap would only exhaust
// memory (64 M pixels is 256 MB).
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;
constexpr int kMaxSide = 32767;
// Coordinates are pulled into this range first so that widths and sums of
// them cannot overflow an int.
constexpr int kCoordLimit = 1 << 29;

int Clamp(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

TRect Sane(const TRect& r) { return {Clamp(r.Left), Clamp(r.Top), Clamp(r.Right), Clamp(r.Bottom)}; }

TRect Normalized(TRect r) {
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Brightness decides which side of a mask a colour falls on.
uint32_t SnapToMono(uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (r * 299 + g * 587 + b * 114) >= 128 * 1000 ? 0xFFFFFF : 0;
}

TColor FromQColor(const QColor& q) { return MakeRGB(q.red(), q.green(), q.blue()); }

// The palette role that plays a Windows system colour (the low byte is the
// COLOR_ index).
QColor PaletteColor(const QPalette& pal, TColor c) {
  switch (c & 0xFF) {
    case 0: return pal.color(QPalette::Button);            // scroll bar
    case 2: return pal.color(QPalette::Highlight);         // active caption
    case 3: return pal.color(QPalette::Mid);               // inactive caption
    case 5: return pal.color(QPalette::Base);              // window
    case 6: return pal.color(QPalette::Shadow);            // window frame
    case 7: return pal.color(QPalette::WindowText);        // menu text
    case 8: return pal.color(QPalette::Text);              // window text
    case 9: return pal.color(QPalette::HighlightedText);   // caption text
    case 12: return pal.color(QPalette::Dark);             // application workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);            // button face
    case 16: return pal.color(QPalette::Dark);              // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 20: return pal.color(QPalette::Light);             // button highlight
    case 21: return pal.color(QPalette::Shadow);            // 3-D dark shadow
    case 22: return pal.color(QPalette::Midlight);          // 3-D light
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);            // desktop, menu, borders
  }
}

QPainter::CompositionMode ModeOf(TRasterOp op) {
  switch (op) {
    case TRasterOp::Xor: return QPainter::RasterOp_SourceXorDestination;
    case TRasterOp::And: return QPainter::RasterOp_SourceAndDestination;
    case TRasterOp::Or: return QPainter::RasterOp_SourceOrDestination;
    case TRasterOp::AndNot: return QPainter::RasterOp_NotSourceAndDestination;
    case TRasterOp::Copy: break;
  }
  return QPainter::CompositionMode_Source;
}

}  // namespace

int DisplayColorClass() {
  const int bits = ScreenColorBits();
  return bits > 0 && bits <= 8 ? bits : 24;
}

// ---------------------------------------------------------------------------

TQtSurface::TQtSurface(int width, int height, bool monochrome) : mono_(monochrome), colorBits_(DisplayColorClass()) {
  if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
      int64_t(width) * height <= kMaxBitmapPixels) {
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (!image_.isNull()) {
      image_.fill(0xFF000000u);
      width_ = width;
      height_ = height;
    }
  }
}

TQtSurface::TQtSurface(QPainter* painter, int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), colorBits_(DisplayColorClass()),
      external_(painter) {
  if (!external_) {
    width_ = height_ = 0;
    return;
  }
  external_->save();
  if (external_->hasClipping()) baseClip_ = external_->clipRegion();
  external_->setRenderHint(QPainter::Antialiasing, false);
  external_->setRenderHint(QPainter::TextAntialiasing, true);
}

TQtSurface::~TQtSurface() {
  if (external_) external_->restore();
}

bool TQtSurface::Drawable() const {
  if (clip_ && clip_->IsEmpty()) return false;
  return external_ != nullptr || !image_.isNull();
}

bool TQtSurface::Scaled() const { return external_ && external_->transform().isScaling(); }

QPainter& TQtSurface::Painter() {
  if (external_) return *external_;
  if (!own_) {
    own_ = std::make_unique<QPainter>(&image_);
    own_->setRenderHint(QPainter::Antialiasing, false);
    own_->setRenderHint(QPainter::TextAntialiasing, !mono_);
    ApplyClip(*own_);
  }
  return *own_;
}

void TQtSurface::EndPainting() const { own_.reset(); }

const QImage& TQtSurface::Image() const {
  EndPainting();
  return image_;
}

void TQtSurface::ApplyClip(QPainter& p) const {
  if (baseClip_) {
    p.setClipRegion(*baseClip_);
    if (clip_) p.setClipRect(ToQRect(*clip_), Qt::IntersectClip);
  } else if (clip_) {
    p.setClipRect(ToQRect(*clip_));
  } else {
    p.setClipping(false);
  }
}

void TQtSurface::SetClip(const TRect* clip) {
  if (clip)
    clip_ = Sane(*clip);
  else
    clip_.reset();
  if (external_)
    ApplyClip(*external_);
  else if (own_)
    ApplyClip(*own_);
}

TRect TQtSurface::Visible(const TRect& r) const {
  TRect v = Sane(r).Intersected({0, 0, width_, height_});
  if (clip_) v = v.Intersected(*clip_);
  return v;
}

TColor TQtSurface::ResolveColor(TColor c) const {
  if (!IsSystemColor(c)) return c & 0x00FFFFFF;
  if (palette_) return FromQColor(PaletteColor(*palette_, c));
  if (QGuiApplication::instance()) return FromQColor(PaletteColor(QGuiApplication::palette(), c));
  return ClassicSystemColor(c);
}

QColor TQtSurface::ToQColor(TColor c) const {
  uint32_t rgb = ResolveColor(c);
  uint32_t argb = (uint32_t(RedOf(rgb)) << 16) | (uint32_t(GreenOf(rgb)) << 8) | BlueOf(rgb);
  if (mono_) argb = SnapToMono(argb);
  return QColor::fromRgb(argb | 0xFF000000u);
}

void TQtSurface::Fill(const TRect& r, TColor color) {
  const TRect v = Visible(Normalized(Sane(r)));
  if (v.IsEmpty()) return;
  Painter().fillRect(ToQRect(v), ToQColor(color));
}

// ---------------------------------------------------------------------------
// Text

void TQtSurface::SetFont(const FontRef& font, TColor color) {
  font_ = font;
  textColor_ = color;
}

void TQtSurface::TextOut(int x, int y, const char* s, size_t n, bool opaque, const TRect* clip) {
  if (!font_ || !s || n == 0 || !Drawable()) return;
  TRect area = Visible({-kCoordLimit, -kCoordLimit, kCoordLimit, kCoordLimit});
  if (clip) area = area.Intersected(Normalized(Sane(*clip)));
  if (area.IsEmpty()) return;
  x = Clamp(x);
  y = Clamp(y);

  const TFontFace& face = *font_;
  const TFontMetrics& m = face.Metrics();
  // Glyphs that start this far outside the visible area cannot reach into
  // it; long preformatted lines are mostly outside.
  const int64_t reach = std::max<int64_t>({m.MaxCharWidth, m.Height, 1}) * 2;
  const int* advances = face.Advances();
  int64_t total = 0;  // summed wide: a huge run must not wrap around
  for (size_t i = 0; i < n; ++i) total += advances[uint8_t(s[i])];
  const int width = int(std::min<int64_t>(total, 2 * int64_t(kCoordLimit)));

  QPainter& p = Painter();
  p.save();
  // Intersect, so a painter's own clip (a widget's paint event) still holds.
  p.setClipRect(ToQRect(area), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (opaque && brush_ != NoColor)
    p.fillRect(QRect(x, y - m.Ascent, width, m.Ascent + m.Descent), ToQColor(brush_));
  const QColor color = ToQColor(textColor_ == NoColor ? clWindowText : textColor_);

  if (const auto* qf = dynamic_cast<const TQtFontFace*>(&face)) {
    QList<quint32> glyphs[2];
    QList<QPointF> positions[2];
    int64_t pen = x;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = uint8_t(s[i]);
      const int adv = advances[b];
      if (pen > area.Right + reach) break;  // int64 arithmetic throughout
      const int index = qf->FontIndexOf(b);
      if (index >= 0 && pen + adv + reach >= area.Left) {
        glyphs[index].append(qf->GlyphOf(b));
        positions[index].append(QPointF(double(pen), double(y)));
      }
      pen += adv;
    }
    p.setPen(color);
    for (int f = 0; f < 2; ++f) {
      if (glyphs[f].isEmpty()) continue;
      QGlyphRun run;
      run.setRawFont(qf->RawFont(f));
      run.setGlyphIndexes(glyphs[f]);
      run.setPositions(positions[f]);
      p.drawGlyphRun(QPointF(0, 0), run);
    }
    const uint8_t style = face.Desc().Style;
    const int thick = qf->LineThickness();
    if (style & fsUnderline) p.fillRect(QRect(x, y + qf->UnderlineOffset(), width, thick), color);
    if (style & fsStrikeOut) p.fillRect(QRect(x, y + qf->StrikeOutOffset(), width, thick), color);
  } else {
    DrawTextFallback(x, y, s, n, color, area.Left - reach, area.Right + reach);
    const uint8_t style = face.Desc().Style;
    if (style & fsUnderline) p.fillRect(QRect(x, y + std::max(1, m.Descent / 2), width, 1), color);
    if (style & fsStrikeOut) p.fillRect(QRect(x, y - m.Ascent / 3, width, 1), color);
  }
  p.restore();
}

// A face from another font system (a test font, say): draw each byte with a
// Qt font of the same em size, still at the face's own advances.
void TQtSurface::DrawTextFallback(int x, int y, const char* s, size_t n, const QColor& color, int64_t from,
                                  int64_t to) {
  const TFontFace& face = *font_;
  const TFontMetrics& m = face.Metrics();
  QFont font;
  font.setPixelSize(std::clamp(m.Height - m.InternalLeading, 1, 2000));
  font.setBold((face.Desc().Style & fsBold) != 0);
  font.setItalic((face.Desc().Style & fsItalic) != 0);
  QPainter& p = Painter();
  p.setFont(font);
  p.setPen(color);
  const int codePage = CodePageOfCharset(face.Desc().Charset);
  int64_t pen = x;
  for (size_t i = 0; i < n && pen <= to; ++i) {
    const uint8_t b = uint8_t(s[i]);
    if (b >= 32 && pen >= from) p.drawText(QPointF(double(pen), double(y)), ToQString(std::string_view(s + i, 1), codePage));
    pen += face.Advance(b);
  }
}

// ---------------------------------------------------------------------------
// Shapes

void TQtSurface::SetPen(TColor color, TPenStyle style, int width) {
  pen_ = color;
  penStyle_ = color == NoColor ? TPenStyle::Clear : style;
  penWidth_ = std::clamp(width, 1, 1000);
}

void TQtSurface::SetBrush(TColor color, TBrushStyle style) {
  brush_ = color;
  brushStyle_ = color == NoColor ? TBrushStyle::Clear : style;
}

void TQtSurface::MoveTo(int x, int y) { pos_ = {Clamp(x), Clamp(y)}; }

void TQtSurface::LineTo(int x, int y) {
  const TPoint from = pos_;
  pos_ = {Clamp(x), Clamp(y)};
  if (penStyle_ == TPenStyle::Clear || from == pos_ || !Drawable()) return;
  if (penWidth_ <= 1 && Scaled()) {
    // A one-pixel line of the page is a page pixel wide when enlarged, on
    // the pixels it covers unenlarged: from its first point up to, not
    // including, its last.
    if (from.Y == pos_.Y || from.X == pos_.X) {
      const bool across = from.Y == pos_.Y;
      const int a = across ? from.X : from.Y, b = across ? pos_.X : pos_.Y;
      const int lo = a < b ? a : b + 1, hi = a < b ? b : a + 1;
      Fill(across ? TRect{lo, from.Y, hi, from.Y + 1} : TRect{from.X, lo, from.X + 1, hi}, pen_);
      return;
    }
    QPainter& p = Painter();
    p.setPen(QPen(ToQColor(pen_), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawLine(QPointF(from.X + 0.5, from.Y + 0.5), QPointF(pos_.X + 0.5, pos_.Y + 0.5));
    return;
  }
  QPainter& p = Painter();
  // A flat cap leaves the end point out, so joined segments do not paint
  // their shared corner twice (which matters for exclusive-or drawing).
  QPen pen(ToQColor(pen_), penWidth_ <= 1 ? 0 : penWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  p.setPen(pen);
  p.drawLine(from.X, from.Y, pos_.X, pos_.Y);
}

void TQtSurface::Rectangle(const TRect& r0) {
  const TRect r = Normalized(Sane(r0));
  if (r.IsEmpty() || !Drawable()) return;
  if (brushStyle_ == TBrushStyle::Solid) Fill(r, brush_);
  if (penStyle_ == TPenStyle::Clear) return;
  // The outline lies inside the rectangle, however wide the pen.
  const int w = std::min({penWidth_, (r.Width() + 1) / 2, (r.Height() + 1) / 2});
  Fill({r.Left, r.Top, r.Right, r.Top + w}, pen_);
  Fill({r.Left, r.Bottom - w, r.Right, r.Bottom}, pen_);
  Fill({r.Left, r.Top + w, r.Left + w, r.Bottom - w}, pen_);
  Fill({r.Right - w, r.Top + w, r.Right, r.Bottom - w}, pen_);
}

void TQtSurface::Ellipse(const TRect& r0) {
  const TRect r = Normalized(Sane(r0));
  if (r.IsEmpty() || !Drawable()) return;
  const bool pen = penStyle_ == TPenStyle::Solid, brush = brushStyle_ == TBrushStyle::Solid;
  if (!pen && !brush) return;
  QPainter& p = Painter();
  p.save();
  p.setBrush(brush ? QBrush(ToQColor(brush_)) : QBrush(Qt::NoBrush));
  if (pen && penWidth_ <= 1 && Scaled()) {
    // The outline a page pixel wide, as on the page unenlarged.
    p.setPen(QPen(ToQColor(pen_), 1.0));
    p.drawEllipse(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1.0, r.Height() - 1.0));
  } else if (pen) {
    const int w = std::min({penWidth_, r.Width(), r.Height()});
    p.setPen(QPen(ToQColor(pen_), w <= 1 ? 0 : w));
    // An aliased outline covers one pixel more than its rectangle, and a
    // wide one half its width outside; keep both inside the corners.
    const double inset = w <= 1 ? 0.0 : w / 2.0;
    const double extra = w <= 1 ? 1.0 : double(w);
    p.drawEllipse(QRectF(r.Left + inset, r.Top + inset, r.Width() - extra, r.Height() - extra));
  } else {
    p.setPen(Qt::NoPen);
    p.drawEllipse(ToQRect(r));
  }
  p.restore();
}

void TQtSurface::FillRect(const TRect& r) {
  if (brushStyle_ == TBrushStyle::Clear || !Drawable()) return;
  Fill(r, brush_);
}

void TQtSurface::FillRegion(const TRegion& region, TColor color) {
  if (color == NoColor || !Drawable()) return;
  for (const TRect& r : region.Rects()) Fill(r, color);
}

// ---------------------------------------------------------------------------
// Bitmaps

std::unique_ptr<TSurface> TQtSurface::CreateBitmap(int width, int height, bool monochrome) {
  auto bitmap = std::make_unique<TQtSurface>(width, height, monochrome);
  bitmap->colorBits_ = colorBits_;
  bitmap->palette_ = palette_;
  return bitmap;
}

void TQtSurface::CopyRect(const TRect& dest0, const TSurface& src, int srcX, int srcY, TRasterOp op) {
  const auto* from = dynamic_cast<const TQtSurface*>(&src);
  if (!from || !from->IsBitmap() || !Drawable()) return;
  const TRect dest = Sane(dest0);
  if (dest.IsEmpty()) return;
  srcX = Clamp(srcX);
  srcY = Clamp(srcY);
  // What the source has, moved to where it lands, then what of it is visible.
  const int dx = dest.Left - srcX, dy = dest.Top - srcY;
  const TRect have = TRect{srcX, srcY, srcX + dest.Width(), srcY + dest.Height()}.Intersected(
      {0, 0, from->width_, from->height_});
  const TRect v = Visible(have.Offset(dx, dy)).Intersected(dest);
  if (v.IsEmpty()) return;
  // A private copy of the source: the source may be this very bitmap.
  QImage piece = from->Image().copy(v.Left - dx, v.Top - dy, v.Width(), v.Height());
  if (piece.isNull()) return;
  if (mono_ && !from->mono_) {
    for (int yy = 0; yy < piece.height(); ++yy) {
      auto* line = reinterpret_cast<uint32_t*>(piece.scanLine(yy));
      for (int xx = 0; xx < piece.width(); ++xx) line[xx] = SnapToMono(line[xx] & 0xFFFFFF) | 0xFF000000u;
    }
  }

  if (external_) {
    QPainter& p = Painter();
    p.save();
    QPainter::CompositionMode mode = ModeOf(op);
    // Without raster operations in the paint engine the best left is a copy.
    if (op != TRasterOp::Copy && !(p.paintEngine() && p.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)))
      mode = QPainter::CompositionMode_Source;
    p.setCompositionMode(mode);
    p.drawImage(v.Left, v.Top, piece);
    p.restore();
    return;
  }
  EndPainting();
  // One loop per operation, so each compiles to plain vector code.
  auto blend = [&](auto combine) {
    for (int yy = 0; yy < v.Height(); ++yy) {
      auto* out = reinterpret_cast<uint32_t*>(image_.scanLine(v.Top + yy)) + v.Left;
      const auto* in = reinterpret_cast<const uint32_t*>(piece.constScanLine(yy));
      for (int xx = 0; xx < v.Width(); ++xx) out[xx] = combine(out[xx], in[xx]) | 0xFF000000u;
    }
  };
  switch (op) {
    case TRasterOp::Copy: blend([](uint32_t, uint32_t s) { return s; }); break;
    case TRasterOp::Xor: blend([](uint32_t d, uint32_t s) { return d ^ s; }); break;
    case TRasterOp::And: blend([](uint32_t d, uint32_t s) { return d & s; }); break;
    case TRasterOp::Or: blend([](uint32_t d, uint32_t s) { return d | s; }); break;
    case TRasterOp::AndNot: blend([](uint32_t d, uint32_t s) { return d & ~s; }); break;
  }
}

void TQtSurface::DrawImage(const TRect& dest0, const TPixelImage& image, const TRect& srcRect0,
                           const TPixelImage* mask) {
  if (!Drawable() || image.IsEmpty() || image.Pixels.size() < size_t(image.Width) * size_t(image.Height)) return;
  const TRect dest = Sane(dest0), sr = Sane(srcRect0);
  if (dest.IsEmpty() || sr.IsEmpty()) return;
  const bool masked = mask && !mask->IsEmpty() &&
                      mask->Pixels.size() >= size_t(mask->Width) * size_t(mask->Height);
  const TRect v = Visible(dest);
  if (v.IsEmpty()) return;
  if (Scaled()) {
    DrawImageScaled(dest, v, image, sr, masked ? mask : nullptr);
    return;
  }

  // Each destination column and row takes the source span [lo, hi) that
  // maps onto it: its first pixel gives the colour, and any white mask pixel
  // in it makes it transparent, so thin transparent gaps survive shrinking.
  const int64_t dw = dest.Width(), dh = dest.Height(), sw = sr.Width(), sh = sr.Height();
  auto spans = [](int first, int count, int destStart, int64_t dsize, int srcStart, int64_t ssize) {
    std::vector<std::pair<int, int>> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int64_t off = first + i - destStart;
      const int lo = srcStart + int(off * ssize / dsize);
      const int hi = std::max(lo + 1, srcStart + int((off + 1) * ssize / dsize));
      out[size_t(i)] = {lo, hi};
    }
    return out;
  };
  const auto cols = spans(v.Left, v.Width(), dest.Left, dw, sr.Left, sw);
  const auto rows = spans(v.Top, v.Height(), dest.Top, dh, sr.Top, sh);

  auto white = [&](int x0, int x1, int y0, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, mask->Width);
    y1 = std::min(y1, mask->Height);
    for (int yy = y0; yy < y1; ++yy)
      for (int xx = x0; xx < x1; ++xx)
        if ((mask->At(xx, yy) & 0xFFFFFF) == 0xFFFFFF) return true;
    return false;
  };

  QImage tile(v.Width(), v.Height(), QImage::Format_ARGB32);
  if (tile.isNull()) return;
  for (int j = 0; j < v.Height(); ++j) {
    auto* out = reinterpret_cast<uint32_t*>(tile.scanLine(j));
    const auto [y0, y1] = rows[size_t(j)];
    for (int i = 0; i < v.Width(); ++i) {
      const auto [x0, x1] = cols[size_t(i)];
      // Outside the picture is nothing to draw.
      if (x0 < 0 || y0 < 0 || x0 >= image.Width || y0 >= image.Height || (masked && white(x0, x1, y0, y1))) {
        out[i] = 0;
        continue;
      }
      const uint32_t pixel = image.At(x0, y0);
      uint32_t rgb = pixel & 0xFFFFFF;
      if (mono_) rgb = SnapToMono(rgb);
      // Partly transparent pixels are blended over the destination below.
      out[i] = rgb | (image.HasAlpha ? pixel & 0xFF000000u : 0xFF000000u);
    }
  }
  QPainter& p = Painter();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(v.Left, v.Top, tile);
  p.restore();
}

// On an enlarging painter the picture is not sampled to the page's pixels
// first: the painter scales the picture's own pixels smoothly to the view's,
// so the enlarged page shows all the detail the picture has. The part of the
// picture under the visible rectangle (and a pixel round it, for the
// smoothing) is what gets converted.
void TQtSurface::DrawImageScaled(const TRect& dest, const TRect& v, const TPixelImage& image, const TRect& sr,
                                 const TPixelImage* mask) {
  const double kx = double(sr.Width()) / dest.Width(), ky = double(sr.Height()) / dest.Height();
  const int x0 = std::clamp(int(std::floor(sr.Left + (v.Left - dest.Left) * kx)) - 1, std::max(sr.Left, 0),
                            std::min(sr.Right, image.Width));
  const int x1 = std::clamp(int(std::ceil(sr.Left + (v.Right - dest.Left) * kx)) + 1, x0,
                            std::min(sr.Right, image.Width));
  const int y0 = std::clamp(int(std::floor(sr.Top + (v.Top - dest.Top) * ky)) - 1, std::max(sr.Top, 0),
                            std::min(sr.Bottom, image.Height));
  const int y1 = std::clamp(int(std::ceil(sr.Top + (v.Bottom - dest.Top) * ky)) + 1, y0,
                            std::min(sr.Bottom, image.Height));
  if (x1 <= x0 || y1 <= y0) return;
  QImage piece(x1 - x0, y1 - y0, QImage::Format_ARGB32);
  if (piece.isNull()) return;
  const bool masked = mask && mask->Width >= x1 && mask->Height >= y1;
  for (int y = y0; y < y1; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(piece.scanLine(y - y0));
    for (int x = x0; x < x1; ++x) {
      const uint32_t pixel = image.At(x, y);
      if (masked && (mask->At(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        out[x - x0] = 0;
        continue;
      }
      out[x - x0] = (pixel & 0xFFFFFF) | (image.HasAlpha ? pixel & 0xFF000000u : 0xFF000000u);
    }
  }
  const QRectF target(dest.Left + (x0 - sr.Left) / kx, dest.Top + (y0 - sr.Top) / ky, (x1 - x0) / kx,
                      (y1 - y0) / ky);
  QPainter& p = Painter();
  p.save();
  p.setClipRect(ToQRect(v), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(target, piece);
  p.restore();
}

}  // namespace kniga
