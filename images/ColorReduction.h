// Reducing pictures to the palette of a palette display, with Floyd-Steinberg
// error diffusion so that photographs keep their tones.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "images/ImageTypes.h"

namespace kniga {

// Nearest palette entry by the sum of the channel distances, with a cache of
// one answer per 5-bit-per-channel colour cell: every colour of a cell gets
// the entry found for the first colour looked up in it.
class TFastColorLookup {
 public:
  explicit TFastColorLookup(const TPalette& palette);
  int Count() const { return count_; }
  // The index of the chosen entry; its colour goes to r, g, b.
  int NearestIndex(int& r, int& g, int& b);

 private:
  int count_;
  std::array<TPaletteEntry, 256> entries_;
  std::vector<int16_t> cache_;
};

// Plain nearest-colour mapping, visiting rows alternately left to right and
// right to left.
class TDitherEngine {
 public:
  TDitherEngine(int width, TFastColorLookup& lookup) : lookup_(lookup), width_(width) {}
  virtual ~TDitherEngine() = default;
  // The palette index for a pixel; r, g, b become the chosen colour.
  virtual int MapPixel(int& r, int& g, int& b);
  virtual void EndRow();
  int Direction() const { return direction_; }
  int Column() const { return column_; }

 protected:
  int direction_ = 1;
  int column_ = 0;
  TFastColorLookup& lookup_;
  int width_;
};

class TFloydSteinbergEngine : public TDitherEngine {
 public:
  TFloydSteinbergEngine(int width, TFastColorLookup& lookup);
  int MapPixel(int& r, int& g, int& b) override;
  void EndRow() override;

 private:
  // Errors times 16, one entry per pixel plus a guard at each end.
  std::vector<int32_t> err_[3];
  int32_t carry_[3] = {}, below_[3] = {}, belowPrev_[3] = {};
};

// A copy of the picture in the palette's colours.
TPixelImage ReduceColors(const TPixelImage& image, const TPalette& palette, bool dither);
// The picture reduced to the display's palette with dithering (the 16-colour
// set on 4-bit displays, the engine palette on 8-bit ones), carrying a copy of
// that palette; null for an empty picture or a display above 8 bits.
std::unique_ptr<TBitmap> ReduceToDisplay(const TBitmap* bitmap);

}  // namespace kniga
