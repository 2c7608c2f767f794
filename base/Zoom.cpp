#include "base/Zoom.h"

#include <algorithm>
#include <iterator>

namespace kniga {

namespace {
// Floor division that stays right for negative coordinates (a control
// parked left of the view, a point above it).
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

int TZoom::StepIn(int percent) {
  for (int s : Steps)
    if (s > percent) return s;
  return Max;
}

int TZoom::StepOut(int percent) {
  for (auto it = std::rbegin(Steps); it != std::rend(Steps); ++it)
    if (*it < percent) return *it;
  return Min;
}

int TZoom::Clamp(int percent) { return std::clamp(percent, Min, Max); }

int TZoom::ToPage(int view) const { return int(FloorDiv(int64_t(view) * 100, percent_)); }

int TZoom::ToView(int page) const {
  const int64_t scaled = int64_t(page) * percent_;
  return int(FloorDiv(scaled + 50, 100));
}

int TZoom::ToPageCeil(int view) const { return int(-FloorDiv(-int64_t(view) * 100, percent_)); }

}  // namespace kniga
