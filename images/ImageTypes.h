// Picture kinds, transparency kinds and the picture classes shared by the
// image loaders, the GIF decoder and the image cache.
//
// Every decoded picture is held in the engine's own pixel format (TPixelImage:
// 0x00RRGGBB, rows top-down). A palette display is simulated by restricting
// the pixels to the palette's colours, so drawing stays a plain copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Surface.h"

namespace kniga {

enum TImageKind : uint8_t { ikUnknown = 0, ikBmp = 1, ikGif87 = 2, ikGif89 = 3, ikPng = 4, ikJpeg = 5 };

// How a picture's mask was made; also the request an image object makes.
enum TTransparencyKind : uint8_t { tkNone = 0, tkCorner = 1, tkColorKey = 2 };

// The format named by a picture's first bytes (GIF first, then BMP, PNG, JPEG).
TImageKind DetectImageKind(std::string_view bytes);

// Largest picture the decoders accept, in pixels, and the largest side.
// A file can claim any size in a few bytes; beyond these a picture counts as
// broken instead of asking for gigabytes. 16 Mi pixels are 64 MB decoded,
// far above any picture of a page collection.
constexpr int64_t MaxImagePixels = int64_t(1) << 24;
constexpr int MaxImageSide = 32767;
inline bool ImageSizeAcceptable(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= MaxImageSide && height <= MaxImageSide &&
         width * height <= MaxImagePixels;
}

// Picture files larger than this are not read.
constexpr size_t MaxImageFileBytes = size_t(256) << 20;

// Pixel value (0x00RRGGBB) of a colour (0x00BBGGRR) and back.
constexpr uint32_t PixelOf(TColor c) {
  return (uint32_t(RedOf(c)) << 16) | (uint32_t(GreenOf(c)) << 8) | BlueOf(c);
}
constexpr TColor ColorOfPixel(uint32_t p) { return MakeRGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

constexpr uint32_t MaskTransparent = 0x00FFFFFF;  // white mask pixel
constexpr uint32_t MaskOpaque = 0x00000000;       // black mask pixel

struct TPaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
  bool operator==(const TPaletteEntry&) const = default;
};

// A 256-entry colour palette with the number of entries in use.
struct TPalette {
  std::array<TPaletteEntry, 256> Entries{};
  int Count = 0;
  uint32_t PixelAt(int i) const {
    const TPaletteEntry& e = Entries[size_t(i) & 0xFF];
    return (uint32_t(e.Red) << 16) | (uint32_t(e.Green) << 8) | e.Blue;
  }
};

class TBitmap;
class TGIFImage;

// A picture as the cache and the image objects hold it: a plain bitmap or an
// animated GIF.
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual TBitmap* AsBitmap() { return nullptr; }
  virtual const TBitmap* AsBitmap() const { return nullptr; }
  virtual TGIFImage* AsGif() { return nullptr; }
  virtual const TGIFImage* AsGif() const { return nullptr; }
};

// A plain picture or mask. Palette is set on palette displays only, for the
// platform to realise; the pixels already hold the palette's colours.
class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  explicit TBitmap(TPixelImage image) : Image(std::move(image)) {}
  TBitmap(const TBitmap& other)
      : TGraphic(), Image(other.Image), Palette(other.Palette ? std::make_unique<TPalette>(*other.Palette) : nullptr) {}
  int Width() const override { return Image.Width; }
  int Height() const override { return Image.Height; }
  bool IsMask() const { return Image.Monochrome; }
  TBitmap* AsBitmap() override { return this; }
  const TBitmap* AsBitmap() const override { return this; }

  TPixelImage Image;
  std::unique_ptr<TPalette> Palette;
};

// A picture file handed over in memory (the OnImageRequest event's stream).
struct TMemoryStream {
  std::string Data;
  size_t Size() const { return Data.size(); }
};

}  // namespace kniga
