// Colour texts of style sheets and HTML attributes: names, "#rrggbb", "#rgb",
// bare hexadecimal and rgb(...).
#pragma once

#include <string>
#include <string_view>

#include "base/Surface.h"

namespace kniga {

// Added to every colour given in hexadecimal or rgb() form and to colours
// of HTML attributes; colours from the name table come without it. Drawing
// code masks the top byte off (ColorRGB).
constexpr TColor ExplicitColorFlag = 0x02000000;

constexpr TColor ColorRGB(TColor c) { return c & 0x00FFFFFF; }

// Parses a colour text (trimmed and lower-cased first). With needHash a bare
// hexadecimal number without "#" is refused. On failure `color` is left
// unchanged and the result is false. "transparent" gives NoColor.
bool ColorFromString(std::string_view text, bool needHash, TColor& color);

// The 141 colour names in table order, for tests and look-ups.
struct TColorName {
  const char* Name;
  TColor Color;
};
const TColorName* ColorNameTable(int& count);

}  // namespace kniga
