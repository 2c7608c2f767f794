// Conversions from style properties to what the layout keeps: run fonts,
// link fonts, clear and text alignment.
#pragma once

#include <array>

#include "layout/FontObj.h"
#include "layout/Section.h"
#include "style/Keywords.h"

namespace kniga {

class TProperties;
// The font a run is made with: the element's, kept to a realisable size.
ThtFontInfo RunFontOf(TProperties& props);
// The four link fonts of a link element, realisable; false when it has none.
bool LinkFontsOf(const TProperties& props, std::array<ThtFontInfo, 4>& fonts);
TClearKind ClearKindOf(TClear clear);
TJustify JustifyOf(const TProperties& props);

}  // namespace kniga
