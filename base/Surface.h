// The drawing surface: everything layout and painting need from the platform.
//
// The engine measures and paints only through these classes. The Qt build
// implements them in platform/; tests use FixedSurface, which has fixed font
// metrics and records every drawing call, so layout needs neither fonts nor a
// display.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kniga {

// 32-bit colour: red in the low byte, then green, then blue. The top byte
// carries flags. Values with the top bit set name a system colour that the
// surface resolves on request.
using TColor = uint32_t;

constexpr TColor NoColor = 0x1FFFFFFF;
constexpr TColor clBtnHighlight = 0x80000014;
constexpr TColor clBtnShadow = 0x80000010;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;

constexpr bool IsSystemColor(TColor c) { return (c & 0x80000000u) != 0 && c != NoColor; }
constexpr uint8_t RedOf(TColor c) { return c & 0xFF; }
constexpr uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor MakeRGB(int r, int g, int b) {
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

// Windows' classic scheme for the system colours the engine uses: the answer
// when there is no desktop palette to ask, and the fixed one of the
// deterministic surface.
constexpr TColor ClassicSystemColor(TColor c) {
  switch (c) {
    case clBtnHighlight: return clWhite;
    case clBtnShadow: return MakeRGB(128, 128, 128);
    case clWindow: return clWhite;
    case clHighlight: return MakeRGB(0, 0, 128);
    case clHighlightText: return clWhite;
    case clBtnFace: return clSilver;
    default: return clBlack;
  }
}

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  bool Intersects(const TRect& r) const {
    return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
  }
  TRect Intersected(const TRect& r) const;
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  bool operator==(const TRect&) const = default;
};

// Font style set, as bits.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// What selecting a font takes. Size is in points at the surface's pixels per
// inch; Charset is a font charset number (0 ANSI, 1 default, 204 Russian...),
// which decides how the bytes of the text are turned into characters.
struct TFontDesc {
  std::string Name;
  double Size = 12;
  uint8_t Style = 0;
  int Charset = 1;
  bool operator==(const TFontDesc&) const = default;
};

struct TFontMetrics {
  int Height = 0;           // cell height: ascent + descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int Overhang = 0;         // extra width of synthesised bold or italic
  int MaxCharWidth = 0;
  int AveCharWidth = 0;
};

// A realised font: its metrics and one advance per byte of its code page.
// Measuring is a sum over the table, so it costs no call into the platform;
// the platform draws glyphs at these advances so painted width equals measured.
class TFontFace {
 public:
  virtual ~TFontFace() = default;
  const TFontDesc& Desc() const { return desc_; }
  const TFontMetrics& Metrics() const {
    Measured();
    return metrics_;
  }
  // The em's height in pixels (the cell less its internal leading). Known
  // without measuring: styles size their ems by every font they resolve,
  // and most of those never draw a character.
  int EmHeight() const { return metrics_.Height - metrics_.InternalLeading; }
  int Advance(uint8_t byte) const { return Measured()[byte]; }
  const int* Advances() const { return Measured(); }
  // The largest advance of any byte, worked out on first use.
  int WidestAdvance() const {
    int w = widest_.load(std::memory_order_relaxed);
    if (w < 0) {
      const int* advances = Measured();
      w = *std::max_element(advances, advances + 256);
      widest_.store(w, std::memory_order_relaxed);
    }
    return w;
  }
  // Width of the first n bytes of s (n may be 0).
  int TextWidth(const char* s, size_t n) const {
    const int* advances = Measured();
    // Four sums, so that the loads do not wait on one another's additions.
    int w0 = 0, w1 = 0, w2 = 0, w3 = 0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      w0 += advances[static_cast<uint8_t>(s[i])];
      w1 += advances[static_cast<uint8_t>(s[i + 1])];
      w2 += advances[static_cast<uint8_t>(s[i + 2])];
      w3 += advances[static_cast<uint8_t>(s[i + 3])];
    }
    for (; i < n; ++i) w0 += advances[static_cast<uint8_t>(s[i])];
    return w0 + w1 + w2 + w3;
  }
  int TextWidth(std::string_view s) const { return TextWidth(s.data(), s.size()); }

 protected:
  // A face whose advances cost the platform real work (a platform font
  // loads each glyph to give its advance) calls this in its constructor
  // and fills them in Measure() when first asked for its metrics or an
  // advance: a page, or a style, that never measures text with it (an
  // empty page, the fonts a cascade resolves and no text uses) never pays.
  void MeasureOnFirstUse() { measured_.store(false, std::memory_order_relaxed); }
  // Fills advances (all 256, zeroed) and whatever of metrics depends on
  // them (never the height or the internal leading: EmHeight() reads those
  // unmeasured); called once, under a lock.
  virtual void Measure(int* /*advances*/, TFontMetrics& /*metrics*/) const {}

  TFontDesc desc_;
  // Set in the constructor, or by Measure() for a face measured on first use.
  mutable TFontMetrics metrics_;
  mutable int advances_[256] = {};

 private:
  const int* Measured() const {
    if (!measured_.load(std::memory_order_acquire)) [[unlikely]]
      MeasureNow();
    return advances_;
  }
  void MeasureNow() const;

  mutable std::atomic<bool> measured_{true};
  mutable std::atomic<int> widest_{-1};
};

using FontRef = std::shared_ptr<const TFontFace>;

// Fonts and screen facts, measured independently of any target surface.
class TFontSystem {
 public:
  virtual ~TFontSystem() = default;
  // Never fails: an unknown face falls back to the platform's default.
  virtual FontRef CreateFont(const TFontDesc& desc) = 0;
  virtual const std::vector<std::string>& InstalledFamilies() = 0;
  virtual int PixelsPerInch() const = 0;

  // The first installed family whose name equals `name` without regard to
  // ASCII case, in its installed spelling; nullptr when there is none.
  const std::string* InstalledFamily(std::string_view name);

 private:
  // Lower-cased names to their place in InstalledFamilies(), built at the
  // first look-up: pages name the same families thousands of times.
  std::unordered_map<std::string, size_t> familyIndex_;
  const std::vector<std::string>* indexedList_ = nullptr;
  size_t indexedCount_ = 0;
  std::string lookupKey_;
  // The last name asked for and its answer: the same one comes many times
  // in a row.
  std::string lastName_;
  const std::string* lastFound_ = nullptr;
  bool hasLast_ = false;
};

enum class TRasterOp { Copy, Xor, And, Or, AndNot };  // AndNot: dest AND NOT source
enum class TPenStyle { Solid, Clear };
enum class TBrushStyle { Solid, Clear };

// A rectangular region: a union of non-overlapping rectangles.
class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& r);
  void Subtract(const TRect& r);
  void Subtract(const TRegion& other);
  const std::vector<TRect>& Rects() const { return rects_; }
  bool IsEmpty() const { return rects_.empty(); }

 private:
  std::vector<TRect> rects_;
};

// A decoded picture in the engine's own pixel format: 32-bit 0x00RRGGBB per
// pixel, rows top-down. Masks are pictures too: white (0xFFFFFF) marks the
// transparent pixels, black the opaque ones.
//
// A picture with HasAlpha carries each pixel's opacity in the top byte
// (0xAARRGGBB, 255 opaque, colours not premultiplied) and is blended over
// what lies below when drawn; every other picture keeps the top byte clear.
//
// Growing the pixel vector without a value leaves the new pixels
// uninitialised (TPixelImage::Unfilled): a decoder that writes every pixel
// before the picture is handed out need not pay for clearing tens of
// megabytes first.
template <class T>
struct TDefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TDefaultInitAllocator<U>;
  };
  TDefaultInitAllocator() = default;
  template <class U>
  TDefaultInitAllocator(const TDefaultInitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using TPixelVector = std::vector<uint32_t, TDefaultInitAllocator<uint32_t>>;

struct TPixelImage {
  int Width = 0;
  int Height = 0;
  TPixelVector Pixels;
  bool Monochrome = false;
  bool HasAlpha = false;

  TPixelImage() = default;
  TPixelImage(int w, int h, uint32_t fill = 0, bool mono = false)
      : Width(w), Height(h), Pixels(PixelCount(w, h), fill), Monochrome(mono) {}
  // A picture whose every pixel the caller writes before anyone reads it.
  static TPixelImage Unfilled(int w, int h) {
    TPixelImage image;
    image.Width = w;
    image.Height = h;
    image.Pixels.resize(PixelCount(w, h));
    return image;
  }
  static size_t PixelCount(int w, int h) { return size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0); }
  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  uint32_t& At(int x, int y) { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
  uint32_t At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

class TSurface;

// A child control placed on the surface (form controls, panels). The engine
// owns the model; the platform owns the widget behind this handle.
class TControlHandle {
 public:
  virtual ~TControlHandle() = default;
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool HasFocus() const = 0;
};

class TSurface {
 public:
  virtual ~TSurface() = default;

  // Fonts and text.
  virtual void SetFont(const FontRef& font, TColor color) = 0;
  const FontRef& Font() const { return font_; }
  // Draws n bytes with the baseline at y. Opaque text is painted on the
  // current brush colour. With a clip rectangle, nothing outside it is drawn.
  virtual void TextOut(int x, int yBaseline, const char* s, size_t n, bool opaque,
                       const TRect* clip = nullptr) = 0;
  int TextWidth(std::string_view s) const { return font_ ? font_->TextWidth(s) : 0; }

  // Shapes.
  virtual void SetPen(TColor color, TPenStyle style = TPenStyle::Solid, int width = 1) = 0;
  virtual void SetBrush(TColor color, TBrushStyle style = TBrushStyle::Solid) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;  // the end point is not drawn
  virtual void Rectangle(const TRect& r) = 0;
  virtual void Ellipse(const TRect& r) = 0;
  virtual void FillRect(const TRect& r) = 0;
  virtual void FillRegion(const TRegion& region, TColor color) = 0;
  virtual TColor ResolveColor(TColor c) const = 0;

  // Bitmaps.
  virtual std::unique_ptr<TSurface> CreateBitmap(int width, int height, bool monochrome) = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Copies src's rectangle at srcX, srcY to dest with the raster operation.
  virtual void CopyRect(const TRect& dest, const TSurface& src, int srcX, int srcY, TRasterOp op) = 0;
  // Nearest-pixel scaled copy of a picture. With a mask, white mask pixels
  // are transparent and win when the mask is scaled down. A picture with
  // HasAlpha is blended over the destination by its pixels' opacity.
  virtual void DrawImage(const TRect& dest, const TPixelImage& image, const TRect& srcRect,
                         const TPixelImage* mask = nullptr) = 0;
  virtual int ColorBits() const = 0;

  // Clipping for the painting of one pass.
  virtual void SetClip(const TRect* clip) = 0;

 protected:
  FontRef font_;
  TColor textColor_ = 0;
};

}  // namespace kniga
