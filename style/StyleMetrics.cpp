/*
 * Holds the resolution and two font size tables scaled from the default size; the constructor goes
 * through both setters, so their fallback and scaling always apply.
 */
#include "style/StyleMetrics.h"

#include <cstddef>

namespace kniga {

TStyleMetrics::TStyleMetrics(int pixelsPerInch, double defFontSize) {
  SetPixelsPerInch(pixelsPerInch);
  SetDefFontSize(defFontSize);
}

void TStyleMetrics::SetPixelsPerInch(int ppi) { ppi_ = ppi > 0 ? ppi : 96; }

void TStyleMetrics::SetDefFontSize(double points) {
  // The tables of a 12-point default; other defaults scale them.
  static constexpr double normal[8] = {0, 8, 10, 12, 14, 18, 24, 36};
  static constexpr double pre[8] = {0, 7, 8, 10, 12, 15, 20, 30};
  defFontSize_ = points;
  // With a default of 10 points, size 7 becomes 36 * 10 / 12 = 30.
  for (std::size_t i = 1; i < 8; ++i) {
    htmlSizes_[i] = normal[i] * points / 12;
    htmlPreSizes_[i] = pre[i] * points / 12;
  }
}

const TStyleMetrics& TStyleMetrics::Standard() {
  static const TStyleMetrics standard;
  return standard;
}

}  // namespace kniga
