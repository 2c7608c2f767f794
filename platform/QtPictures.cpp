/*
 * Turns the engine's pixel images into 32-bit Qt images, opaque or with a mask cut out, and
 * recolours a Qt image in place to the nearest colours of a palette.
 */
#include "platform/QtPictures.h"

#include <cstdint>

#include "images/ColorReduction.h"
#include "images/ImageTypes.h"

namespace kniga {

QImage ToQImage(const TPixelImage& img) {
  QImage q(img.Width, img.Height, QImage::Format_RGB32);
  for (int y = 0; y < img.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(q.scanLine(y));
    for (int x = 0; x < img.Width; ++x) row[x] = 0xFF000000u | img.At(x, y);
  }
  return q;
}

QImage ToMaskedQImage(const TPixelImage& img, const TPixelImage& mask) {
  QImage q(img.Width, img.Height, QImage::Format_ARGB32);
  for (int y = 0; y < img.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(q.scanLine(y));
    for (int x = 0; x < img.Width; ++x) {
      // Only pure white in the mask clears a pixel; where the mask is smaller than the image, the
      // rest stays opaque.
      const bool clear = x < mask.Width && y < mask.Height && (mask.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
      row[x] = clear ? 0u : (0xFF000000u | img.At(x, y));
    }
  }
  return q;
}

TPaletteMapper::TPaletteMapper() = default;
TPaletteMapper::~TPaletteMapper() = default;

// The image must have 32 bits per pixel, as rows are walked as uint32_t. Alpha comes out full, so
// transparency is lost.
void TPaletteMapper::Map(QImage& image, const TPalette* palette) {
  if (!palette || palette->Count <= 0) return;
  // Compared by content, so an equal palette at another address keeps the lookup.
  if (!lookup_ || !palette_ || palette_->Count != palette->Count || palette_->Entries != palette->Entries) {
    palette_ = std::make_unique<TPalette>(*palette);
    lookup_ = std::make_unique<TFastColorLookup>(*palette_);
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    uint32_t lastIn = 0, lastOut = 0;
    // Without this flag a row starting with black would match the initial lastIn of 0 and skip its
    // search.
    bool haveLast = false;
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t px = row[x] & 0xFFFFFFu;
      if (!haveLast || px != lastIn) {
        int r = int(px >> 16), g = int((px >> 8) & 0xFF), b = int(px & 0xFF);
        lookup_->NearestIndex(r, g, b);
        lastIn = px;
        lastOut = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        haveLast = true;
      }
      row[x] = 0xFF000000u | lastOut;
    }
  }
}

}  // namespace kniga
