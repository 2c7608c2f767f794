// Conversions from style properties to what the layout keeps: run fonts,
// link fonts, clear and text alignment.
#pragma once

#include <array>

#include "layout/FontObj.h"
#include "layout/Section.h"
#include "style/Keywords.h"

namespace kniga {

class TProperties;
class TMyFont;
struct ThtFontInfo;

TRunFont RunFontOf(const TMyFont& font);
TRunFont RunFontOf(const ThtFontInfo& info);
TRunFont RunFontOf(TProperties& props);
// The four link fonts of a link element; false when it has none.
bool LinkFontsOf(const TProperties& props, std::array<TRunFont, 4>& fonts);
TClearKind ClearKindOf(TClear clear);
TJustify JustifyOf(const TProperties& props);

}  // namespace kniga
