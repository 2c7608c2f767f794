// CSS lengths and font sizes: "12px", "2em", "50%", "x-large"...
#pragma once

#include <string_view>

#include "style/StyleMetrics.h"

namespace kniga {

// The special integers of integer style properties.
constexpr int UnsetInt = -12345678;        // not set
constexpr int AutoValue = -12348765;       // the keyword auto
constexpr int ParaSpaceValue = -12348766;  // automatic paragraph spacing (14 px, flagged)

// A measure split into its number and unit. A text that reads whole as a
// decimal real has no unit; otherwise it splits at the first character that
// cannot continue a real, or at the first "e" if that comes earlier. An
// empty or unreadable number is 0; an empty unit is no unit.
struct TMeasure {
  double Number = 0;
  std::string_view Unit;
  bool HasUnit = false;
};
TMeasure SplitMeasure(std::string_view text);

// A length in pixels (rounded, halves to even) at the resolution of
// `metrics`. Units are case-sensitive; without a unit the number is
// multiplied by `base` when `relative`; "%" is a percentage of `base`; an
// unknown unit gives `def`.
int LengthConv(const TStyleMetrics& metrics, std::string_view text, bool relative, int base, int def, int exSize,
               int emSize);

// A font size in points relative to `base`, the parent's size in points
// (em, ex, %, smaller, larger, inherit), or to the default size of
// `metrics` (the keywords xx-small to xx-large, medium being the default
// size itself); anything unknown gives the default size.
double FontSizeConv(const TStyleMetrics& metrics, std::string_view text, double base);

}  // namespace kniga
