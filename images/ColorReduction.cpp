/*
 * Maps a picture's pixels one by one onto palette entries, optionally spreading each pixel's
 * rounding error to its neighbours. ReduceColors asks the engine which column comes next, hands it
 * that pixel's channels and stores the colour they come back with. Both engines share one lookup,
 * whose cache fills as colours arrive. Each row must end with EndRow, which turns the walking
 * direction.
 */
#include "images/ColorReduction.h"

#include <algorithm>
#include <cstdlib>

#include "images/EngineImages.h"

namespace kniga {
namespace {

// Channels must lie in 0 to 255 to stay inside the 32768 cells: (255, 0, 8) gives 31 + 0 + 1024 =
// 1055.
int CellOf(int r, int g, int b) { return r / 8 + (g / 8) * 32 + (b / 8) * 1024; }

}  // namespace

TFastColorLookup::TFastColorLookup(const TPalette& palette)
    : count_(std::clamp(palette.Count, 0, 256)), entries_(palette.Entries), cache_(32768, int16_t(-1)) {
  for (int i = 0; i < count_; ++i) {
    const TPaletteEntry& e = entries_[size_t(i)];
    int16_t& cell = cache_[size_t(CellOf(e.Red, e.Green, e.Blue))];
    // When two entries share a cell, the lower index keeps it.
    if (cell < 0) cell = int16_t(i);
  }
}

int TFastColorLookup::NearestIndex(int& r, int& g, int& b) {
  int16_t& cell = cache_[size_t(CellOf(r, g, b))];
  if (cell < 0) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < count_; ++i) {
      const TPaletteEntry& e = entries_[size_t(i)];
      const int d = std::abs(r - e.Red) + std::abs(g - e.Green) + std::abs(b - e.Blue);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    cell = int16_t(best);
  }
  const TPaletteEntry& e = entries_[size_t(cell)];
  r = e.Red;
  g = e.Green;
  b = e.Blue;
  return cell;
}

int TDitherEngine::MapPixel(int& r, int& g, int& b) {
  const int index = lookup_.NearestIndex(r, g, b);
  column_ += direction_;
  return index;
}

void TDitherEngine::EndRow() {
  direction_ = -direction_;
  column_ = direction_ > 0 ? 0 : width_ - 1;
}

TFloydSteinbergEngine::TFloydSteinbergEngine(int width, TFastColorLookup& lookup) : TDitherEngine(width, lookup) {
  for (auto& row : err_) row.assign(size_t(std::max(width, 0)) + 2, 0);
}

int TFloydSteinbergEngine::MapPixel(int& r, int& g, int& b) {
  // Taken before the base MapPixel moves column_.
  const size_t at = size_t(column_ + 1);  // entry of this pixel; entry 0 is the left guard
  int* channels[3] = {&r, &g, &b};
  int target[3];
  for (int c = 0; c < 3; ++c)
    target[c] = std::clamp(*channels[c] + (err_[c][at] + carry_[c] + 8) / 16, 0, 255);
  for (int c = 0; c < 3; ++c) *channels[c] = target[c];
  const int index = TDitherEngine::MapPixel(r, g, b);
  const size_t behind = size_t(int(at) - direction_);
  for (int c = 0; c < 3; ++c) {
    const int32_t d = target[c] - *channels[c];
    // Writing one entry behind lets a single buffer serve two rows: that entry's old error has
    // already been read. With d = 16, 48 goes behind, 80 below, 16 below and ahead, and 112 to the
    // next pixel.
    err_[c][behind] = belowPrev_[c] + 3 * d;
    belowPrev_[c] = below_[c] + 5 * d;
    below_[c] = d;
    carry_[c] = 7 * d;
  }
  return index;
}

void TFloydSteinbergEngine::EndRow() {
  // column_ has already stepped past the row, so this is its last pixel's entry. It must be found
  // before the base EndRow flips the direction.
  const size_t last = size_t(column_ - direction_ + 1);
  for (int c = 0; c < 3; ++c) {
    if (width_ > 0) err_[c][last] = belowPrev_[c];
    carry_[c] = below_[c] = belowPrev_[c] = 0;
  }
  TDitherEngine::EndRow();
}

TPixelImage ReduceColors(const TPixelImage& image, const TPalette& palette, bool dither) {
  TPixelImage out(image.Width, image.Height);
  TFastColorLookup lookup(palette);
  if (lookup.Count() == 0 || image.IsEmpty()) return out;
  TFloydSteinbergEngine fs(image.Width, lookup);
  TDitherEngine plain(image.Width, lookup);
  TDitherEngine& engine = dither ? static_cast<TDitherEngine&>(fs) : plain;
  for (int y = 0; y < image.Height; ++y) {
    for (int n = 0; n < image.Width; ++n) {
      // Every second row runs backwards, so n only counts pixels.
      const int x = engine.Column();
      const uint32_t p = image.At(x, y);
      int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
      engine.MapPixel(r, g, b);
      out.At(x, y) = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
    engine.EndRow();
  }
  return out;
}

std::unique_ptr<TBitmap> ReduceToDisplay(const TBitmap* bitmap) {
  if (!bitmap || bitmap->Image.IsEmpty()) return nullptr;
  const TPalette* palette = DisplayPalette();
  // Without a display palette the result is an unreduced copy.
  if (!palette) return std::make_unique<TBitmap>(*bitmap);
  auto out = std::make_unique<TBitmap>(ReduceColors(bitmap->Image, *palette, true));
  out->Palette = std::make_unique<TPalette>(*palette);
  return out;
}

}  // namespace kniga
