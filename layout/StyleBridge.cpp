/*
 * Translates style properties into the fonts, clear kinds and alignments that text sections store.
 * The functions keep no state of their own; sections call them when they are built and when their
 * font or link changes.
 */
#include "layout/StyleBridge.h"

#include "base/StringHelpers.h"
#include "style/Properties.h"

namespace kniga {

ThtFontInfo RunFontOf(TProperties& props) { return props.GetFont().Realisable(); }

bool LinkFontsOf(const TProperties& props, std::array<ThtFontInfo, 4>& fonts) {
  // On false the array is left untouched, so callers must not read it.
  if (!props.HasLinkFonts || !props.FontInfos) return false;
  for (size_t i = 0; i < 4; ++i) fonts[i] = props.FontInfos->Ar[i].Realisable();
  return true;
}

TClearKind ClearKindOf(TClear clear) {
  switch (clear) {
    case TClear::Left: return TClearKind::Left;
    case TClear::Right: return TClearKind::Right;
    case TClear::Both: return TClearKind::All;
    case TClear::None: break;
  }
  return TClearKind::None;
}

TJustify JustifyOf(const TProperties& props) {
  const std::string* a = props.Text(piTextAlign);
  if (!a) return TJustify::Left;
  // Asked for every section: compared in place rather than lowered first.
  if (SameTextNoCase(*a, "right")) return TJustify::Right;
  if (SameTextNoCase(*a, "center")) return TJustify::Center;
  if (SameTextNoCase(*a, "justify")) return TJustify::Justify;
  // An unknown alignment falls back to left, as a missing one does.
  return TJustify::Left;
}

}  // namespace kniga
