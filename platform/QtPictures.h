// Engine pictures as Qt images, and painted images brought to the colours a
// palette display can show.
#pragma once

#include <QImage>
#include <memory>

#include "base/Surface.h"

namespace kniga {

struct TPalette;
class TFastColorLookup;

// The picture as an opaque Qt image.
QImage ToQImage(const TPixelImage& img);
// The picture with its transparent pixels (white in the mask) cleared.
QImage ToMaskedQImage(const TPixelImage& img, const TPixelImage& mask);

// Maps every pixel of a painted image to the nearest colour of a palette.
// The nearest-colour lookup remembers its answers per colour cell; it is
// kept across calls and made again only when the palette changes.
class TPaletteMapper {
 public:
  TPaletteMapper();
  ~TPaletteMapper();
  // Nothing happens without a palette or with an empty one.
  void Map(QImage& image, const TPalette* palette);

 private:
  std::unique_ptr<TFastColorLookup> lookup_;
  std::unique_ptr<TPalette> palette_;
};

}  // namespace kniga
