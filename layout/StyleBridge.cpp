#include "layout/StyleBridge.h"

#include "base/StringHelpers.h"
#include "style/Properties.h"

namespace kniga {

TRunFont RunFontOf(const TMyFont& font) {
  TRunFont r;
  r.Desc = font.Desc();
  r.Color = font.Color;
  r.BgColor = font.bgColor;
  return r;
}

TRunFont RunFontOf(const ThtFontInfo& info) {
  TMyFont f;
  f.Name = info.Name;
  f.Size = info.Size;
  f.Style = info.Style;
  f.Charset = info.Charset;
  f.Color = info.Color;
  f.bgColor = info.BGColor;
  return RunFontOf(f);
}

TRunFont RunFontOf(TProperties& props) { return RunFontOf(props.GetFont()); }

bool LinkFontsOf(const TProperties& props, std::array<TRunFont, 4>& fonts) {
  if (!props.HasLinkFonts || !props.FontInfos) return false;
  for (size_t i = 0; i < 4; ++i) fonts[i] = RunFontOf(props.FontInfos->Ar[i]);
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
  return TJustify::Left;
}

}  // namespace kniga
