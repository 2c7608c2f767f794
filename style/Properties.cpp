/*
 * Holds the style values of one element and turns them into what layout asks for: fonts, colours,
 * alignments, positions and lengths. Values arrive by Inherit from the parent, then by MergeProps
 * from the rules, then by SetPropIfUnset for weaker sources; PropSet records which ones the
 * element received itself. The font is built on demand from the values and cached, so a change to
 * a value it depends on must drop it. Entries in a link also carry four link fonts, which are
 * adjusted along with the values.
 */
#include "style/Properties.h"

#include <unordered_map>

#include "style/Colors.h"
#include "style/StyleText.h"

namespace kniga {

namespace {

// The order must be that of the property indices, since the position is the index. Several
// functions also work on index ranges, such as margin-top to left, so a new name inside a range
// joins its treatment.
const char* const kPropNames[PropCount] = {
    "font-family", "font-size", "font-style", "font-weight", "text-align", "text-decoration",
    "border-style", "color", "background-color", "border-color",
    "margin-top", "margin-right", "margin-bottom", "margin-left",
    "padding-top", "padding-right", "padding-bottom", "padding-left",
    "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
    "border-top-style", "border-right-style", "border-bottom-style", "border-left-style",
    "width", "height", "top", "left",
    "visibility", "line-height", "background-image", "background-position", "background-repeat",
    "vertical-align", "position", "z-index", "list-style-type", "list-style-image", "float", "clear",
    "text-indent", "border-collapse"};

// The box properties, borders and offsets included. Their unset state is the integer UnsetInt, not
// an empty value, so code that asks whether one is set must test for that number.
constexpr bool IsBoxIndex(int i) { return i >= piMarginTop && i <= piLeft; }

// The values an entry's font is made from (with the charset and the text
// background, which are not among the values).
bool AffectsFont(int i) {
  // Setters use this test to decide whether to drop CachedFont. A value that GetFontInfo reads but
  // that is missing here would leave an outdated font in use.
  return i == piFontFamily || i == piFontSize || i == piFontStyle || i == piFontWeight || i == piTextDecoration ||
         i == piColor;
}

// Properties a child takes over from its parent when it is pushed.
constexpr bool IsInherited(int i) {
  // Background colour is not among them; it reaches the text of children through FontBG instead.
  return (i >= piFontFamily && i <= piTextDecoration) || i == piColor || i == piVisibility ||
         i == piLineHeight || i == piZIndex || i == piListStyleType || i == piListStyleImage ||
         i == piTextIndent || i == piBorderCollapse;
}

// Looks for "bold" anywhere in the text, so "bolder" counts as well. Otherwise a number above 599
// is bold: "700" is, "500" is not, and a word that is no number is not.
bool IsBoldWeight(const TPropValue& v) {
  if (const std::string* s = StringOf(v)) {
    if (Contains(*s, "bold")) return true;
    double n = 0;
    return ReadReal(*s, n) && n > 599;
  }
  if (const int* n = v.IntIf()) return *n > 599;
  if (const double* d = v.RealIf()) return *d > 599;
  return false;
}

// Texts and empty values give `otherwise`.
double NumberOf(const TPropValue& v, double otherwise) {
  if (const int* n = v.IntIf()) return *n;
  if (const double* d = v.RealIf()) return *d;
  return otherwise;
}

}  // namespace

const char* PropName(int index) { return index >= 0 && index < PropCount ? kPropNames[index] : ""; }

// Leaves `index` untouched for an unknown name. The table is built on the first call, and its keys
// are views of the literals in kPropNames.
bool PropIndexOf(std::string_view name, int& index) {
  static const std::unordered_map<std::string_view, int> table = [] {
    std::unordered_map<std::string_view, int> t;
    for (int i = 0; i < PropCount; ++i) t.emplace(kPropNames[i], i);
    return t;
  }();
  auto it = table.find(name);
  if (it == table.end()) return false;
  index = it->second;
  return true;
}

bool UrlFromValue(std::string_view text, std::string& url) {
  size_t at = text.find("url(");
  if (at == std::string_view::npos) {
    url.clear();
    return false;
  }
  std::string_view s = text.substr(at + 4);
  size_t close = s.find(')');
  // Without a closing parenthesis the rest of the text is taken.
  if (close != std::string_view::npos) s = s.substr(0, close);
  // An opening quote is removed together with the last character: "url('a.png')" gives a.png.
  if (s.size() > 2 && (s.front() == '"' || s.front() == '\'')) s = s.substr(1, s.size() - 2);
  url = s;
  return !url.empty();
}

TProperties::TProperties(TFontSystem* fonts, const TStyleMetrics* metrics) : Fonts(fonts), metrics_(metrics) {
  for (int i = piMarginTop; i <= piLeft; ++i) Props[size_t(i)] = UnsetInt;
  Props[piZIndex] = 0;
}

void TProperties::SetMetrics(const TStyleMetrics* metrics) {
  // The same metrics object keeps the cached font; another one may turn the same size text into
  // other points.
  if (metrics == metrics_) return;
  metrics_ = metrics;
  DropFont();
}

// Brings a used entry back to its starting state. With `values` false the old Props stay, for
// Inherit to overwrite; PropSet is cleared in both cases, or the next element would seem to have
// set what the last one did.
void TProperties::Reset(bool values) {
  CachedFont.reset();
  HasLinkFonts = false;
  PropTag.clear();
  PropClass.clear();
  PropID.clear();
  PropPseudo.clear();
  InlineStyle.reset();
  FontBG = NoColor;
  Charset = 0;
  EmSize = 12;
  ExSize = 6;
  if (values) {
    for (int i = 0; i < PropCount; ++i) {
      if (IsBoxIndex(i)) Props[size_t(i)].SetInt(UnsetInt);
      else if (i == piZIndex) Props[size_t(i)].SetInt(0);
      else Props[size_t(i)].SetEmpty();
    }
  }
  PropSet.fill(false);
  FontInfos.reset();
}

// PropSet is not copied, so the copied values do not count as set by this entry:
// GetBackgroundColor, for one, does not report a copied background.
void TProperties::CopyValuesFrom(const TProperties& source) {
  Props = source.Props;
  Charset = source.Charset;
  DropFont();
}

// Stores without marking PropSet. A keyword property given as text is converted first, because its
// getter reads integers only.
void TProperties::SetValue(int index, TPropValue value) {
  if (index < 0 || index >= PropCount) return;
  if (value.IsText() && IsKeywordProp(index)) value = KeywordValue(index, *value.TextIf());
  Props[size_t(index)] = std::move(value);
  if (AffectsFont(index)) DropFont();
}

void TProperties::Inherit(const TProperties& parent) {
  // Runs for every element, mostly on an entry that held a sibling of the
  // same parent: the inherited values are copied (the same texts again,
  // which costs no count changes) and the rest start as in a fresh entry.
  for (int i = 0; i < PropCount; ++i) {
    if (IsBoxIndex(i)) Props[size_t(i)].SetInt(UnsetInt);
    else if (IsInherited(i)) Props[size_t(i)] = parent.Props[size_t(i)];
    else Props[size_t(i)].SetEmpty();
  }
  // These two are not among Props but do shape the font, so they must be in step with the parent
  // before its cached font is taken over.
  FontBG = parent.FontBG;
  Charset = parent.Charset;
  HasLinkFonts = parent.HasLinkFonts;
  // An element inside a link starts with the link's four fonts, which MergeProps then alters for
  // its own rules.
  if (HasLinkFonts) {
    if (!FontInfos) FontInfos = std::make_unique<TFontInfoArray>();
    if (parent.FontInfos) *FontInfos = *parent.FontInfos;
  }
  // Every value the font is made from is inherited: until one of them
  // changes, this entry's font is its parent's, and most elements change
  // none of them.
  const TMyFont& parentFont = parent.GetFont();
  // Family lookup depends on the font system and size conversion on the metrics, so the parent's
  // font fits only when both are the same objects.
  if (Fonts == parent.Fonts && metrics_ == parent.metrics_)
    CachedFont = parentFont;
  else
    DropFont();
  // The em is the parent's: the height of its font less the internal
  // leading, as the screen measures it.
  EmSize = parent.EmSize;
  if (Fonts) {
    const FontRef& face = parentFont.Font(*Fonts);
    if (face) EmSize = face->EmHeight();
  }
  // Integer division: an em of 15 gives an ex of 7.
  ExSize = EmSize / 2;
}

// Refreshes the values this entry did not set itself after the parent changed. True asks the
// caller to rebuild the link fonts, which takes the whole stack; UpdateAbove then calls
// BuildLinkFonts.
bool TProperties::UpdateFromParent(const TProperties& parent) {
  for (int i = 0; i < PropCount; ++i)
    if (!PropSet[size_t(i)]) Props[size_t(i)] = parent.Props[size_t(i)];
  DropFont();
  if (!FontInfos) return false;
  // The parent is still in a link, so its fonts are simply taken over.
  if (parent.HasLinkFonts && parent.FontInfos) {
    *FontInfos = *parent.FontInfos;
    return false;
  }
  // No link surrounds the entry any more and it is not one itself, so the link fonts go.
  if (PropPseudo != "link") {
    FontInfos.reset();
    HasLinkFonts = false;
    return false;
  }
  // A link of its own: its fonts came from its own cascade and cannot be copied from the parent.
  return true;
}

// Applies one value, already stored in Props, to all four link fonts. Changing only the matching
// field keeps what sets the fonts apart, such as a hover underline when the family changes.
void TProperties::UpdateLinkFonts(int index) {
  if (!HasLinkFonts || !FontInfos) return;
  const TPropValue& v = Props[size_t(index)];
  const std::string* s = StringOf(v);
  for (ThtFontInfo& info : FontInfos->Ar) {
    switch (index) {
      case piFontFamily: {
        std::string name;
        // A family that cannot be resolved leaves the name as it was.
        if (s && Fonts && ResolveFamily(*s, *Fonts, name)) info.Desc.Name = name;
        break;
      }
      case piFontSize:
        // Relative sizes start from each font's own size: "50%" turns 12 into 6 and 20 into 10.
        info.Desc.Size = s ? RoundEven(FontSizeConv(Metrics(), *s, info.Desc.Size)) : RoundEven(NumberOf(v, info.Desc.Size));
        break;
      case piFontStyle:
        if (s && (*s == "italic" || *s == "oblique")) info.Desc.Style |= fsItalic;
        else if (s && *s == "normal") info.Desc.Style &= uint8_t(~fsItalic);
        break;
      case piFontWeight:
        if (s && Contains(*s, "bold")) info.Desc.Style |= fsBold;
        else if (s && Contains(*s, "normal")) info.Desc.Style &= uint8_t(~fsBold);
        else if (IsBoldWeight(v)) info.Desc.Style |= fsBold;
        break;
      case piTextDecoration:
        // Underline and line-through add to what is there; only "none" takes them away.
        if (s && *s == "underline") info.Desc.Style |= fsUnderline;
        else if (s && *s == "line-through") info.Desc.Style |= fsStrikeOut;
        else if (s && *s == "none") info.Desc.Style &= uint8_t(~(fsUnderline | fsStrikeOut));
        break;
      case piColor:
        if (IsIntValue(v)) info.Color = TColor(v.Int());
        break;
      case piBackgroundColor:
        if (IsIntValue(v)) info.BGColor = TColor(v.Int());
        break;
      default:
        break;
    }
  }
}

// Lays the set values of a rule over this entry. Later calls win, so rules must be merged from the
// weakest to the strongest.
void TProperties::MergeProps(const TProperties& source) {
  bool fontChanged = false;
  for (int i = 0; i < PropCount; ++i) {
    const TPropValue& v = source.Props[size_t(i)];
    // Unset values, either empty or UnsetInt, must not wipe out what a weaker rule gave.
    if (IsEmptyValue(v)) continue;
    if (IsBoxIndex(i) && IsIntValue(v) && v.Int() == UnsetInt) continue;
    Props[size_t(i)] = v;
    PropSet[size_t(i)] = true;
    fontChanged = fontChanged || AffectsFont(i);
    switch (i) {
      case piFontFamily: case piFontSize: case piFontStyle: case piFontWeight:
      case piTextDecoration: case piColor: case piBackgroundColor:
        // Has to follow the store above, since it reads the value from Props.
        UpdateLinkFonts(i);
        break;
      default:
        break;
    }
  }
  // Dropped once after the loop, as nothing in between asks for the font.
  if (fontChanged) DropFont();
}

// For sources weaker than the rules: a value already marked in PropSet wins, so this has to run
// after the rules are merged. It marks the property too, so of several such calls the first one
// counts.
void TProperties::SetPropIfUnset(int index, const TPropValue& value) {
  if (index < 0 || index >= PropCount || PropSet[size_t(index)]) return;
  Props[size_t(index)] = value.IsText() && IsKeywordProp(index) ? KeywordValue(index, *value.TextIf()) : value;
  PropSet[size_t(index)] = true;
  if (AffectsFont(index)) DropFont();
  // Inside a link the four fonts are used as well, so family, size and colour are carried into
  // them.
  if (!HasLinkFonts || !FontInfos) return;
  for (ThtFontInfo& info : FontInfos->Ar) {
    if (index == piFontFamily) {
      if (const std::string* s = StringOf(value)) info.Desc.Name = *s;
    } else if (index == piFontSize) {
      if (const std::string* s = StringOf(value)) info.Desc.Size = RoundEven(FontSizeConv(Metrics(), *s, info.Desc.Size));
      else info.Desc.Size = RoundEven(NumberOf(value, info.Desc.Size));
    } else if (index == piColor && IsIntValue(value)) {
      info.Color = TColor(value.Int());
    }
  }
}

void TProperties::SetPropByName(std::string_view name, std::string_view text) {
  int index;
  // `index` has no value unless the name was found, so it is read only then.
  if (PropIndexOf(name, index)) SetPropByIndex(index, text);
}

// Reads a property from its text form and stores it without touching PropSet. MergeProps marks the
// values when they reach an entry.
void TProperties::SetPropByIndex(int index, std::string_view text) {
  if (index < 0 || index >= PropCount) return;
  if (AffectsFont(index)) DropFont();
  switch (index) {
    case piBorderStyle: {
      // The shorthand and all four sides share one text, so setting them costs counts and no
      // further strings.
      const TPropValue value = TextValue(text);
      Props[piBorderStyle] = value;
      for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i) Props[size_t(i)] = value;
      break;
    }
    case piBorderTopStyle: case piBorderRightStyle: case piBorderBottomStyle: case piBorderLeftStyle:
      Props[size_t(index)] = TextValue(text);
      // HasBorderStyle looks at the shorthand alone, so the style of a single side is copied
      // there.
      Props[piBorderStyle] = Props[size_t(index)];
      break;
    case piColor: case piBackgroundColor: case piBorderColor: {
      TColor c = index == piColor ? 0 : NoColor;
      ColorFromString(text, false, c);
      Props[size_t(index)] = ColorValue(c);
      break;
    }
    case piVisibility:
      // Another word leaves the value as it was.
      if (TPropValue v = KeywordValue(index, text); !v.IsEmpty()) Props[piVisibility] = std::move(v);
      break;
    case piFloat: case piClear: case piPosition: case piListStyleType: case piVerticalAlign:
      // Unlike visibility, an unknown word is stored, as UnknownKeyword, and replaces the earlier
      // value.
      Props[size_t(index)] = KeywordValue(index, text);
      break;
    default:
      Props[size_t(index)] = TextValue(text);
      break;
  }
}

double TProperties::FontSizePoints() const {
  const TPropValue& v = Props[piFontSize];
  const TStyleMetrics& m = Metrics();
  // A size still in text form has no parent to refer to here, so it is taken relative to the
  // default: with a default of 12, "2em" gives 24.
  if (const std::string* s = StringOf(v)) return FontSizeConv(m, *s, m.DefFontSize());
  return NumberOf(v, m.DefFontSize());
}

// Builds the font description from the current values. The family name is written only when one
// can be resolved; otherwise `info` keeps the name it came with.
void TProperties::GetFontInfo(ThtFontInfo& info) const {
  info.BGColor = FontBG;
  info.Color = IsIntValue(Props[piColor]) ? TColor(Props[piColor].Int()) : 0;
  // A charset is a byte; the sizes of the cascade are whole points.
  info.Desc.Charset = uint8_t(Charset);
  // Halves go to the even number: 10.5 points become 10 and 11.5 become 12.
  info.Desc.Size = RoundEven(FontSizePoints());
  uint8_t style = 0;
  if (IsBoldWeight(Props[piFontWeight])) style |= fsBold;
  if (const std::string* s = Text(piFontStyle); s && (*s == "italic" || *s == "oblique")) style |= fsItalic;
  if (const std::string* s = Text(piTextDecoration)) {
    if (*s == "underline") style |= fsUnderline;
    else if (*s == "line-through") style |= fsStrikeOut;
  }
  info.Desc.Style = style;
  std::string name;
  if (const std::string* s = Text(piFontFamily); s && Fonts && ResolveFamily(*s, *Fonts, name))
    info.Desc.Name = name;
}

// Fills the cache on first use. The reference holds only until the font is dropped or the entry is
// reset, so it should not be kept across changes.
const TMyFont& TProperties::GetFont() const {
  if (!CachedFont) GetFontInfo(CachedFont.emplace());
  return *CachedFont;
}

// True with an empty `url` means "none", an explicit wish for no image; false means that no image
// address is given.
bool TProperties::GetBackgroundImageUrl(std::string& url) const {
  const std::string* s = Text(piBackgroundImage);
  if (!s) return false;
  if (*s == "none") {
    url.clear();
    return true;
  }
  return UrlFromValue(*s, url);
}

bool TProperties::GetListStyleImage(std::string& url) const {
  const std::string* s = Text(piListStyleImage);
  if (!s) return false;
  if (*s == "none") {
    url.clear();
    return true;
  }
  return UrlFromValue(*s, url);
}

// Reads one or two words into a horizontal and a vertical axis. `cur` is the axis the next word is
// meant for, and keywords that name a side go to their own axis whatever `cur` says. For "top
// left", "top" fills the vertical axis and leaves `cur` at 0, then "left" fills the horizontal
// one.
void TProperties::GetBackgroundPos(int emSize, int exSize, TBgPosition& x, TBgPosition& y) const {
  TBgPosition axes[2];
  const std::string* s = Text(piBackgroundPosition);
  if (s) {
    std::string_view text = TrimText(*s);
    std::string_view words[2];
    int count = 1;
    size_t sp = text.find(' ');
    if (sp == std::string_view::npos) {
      words[0] = text;
    } else {
      words[0] = text.substr(0, sp);
      words[1] = TrimText(text.substr(sp + 1));
      count = 2;
    }
    int cur = 0;
    for (int i = 0; i < count && cur < 2; ++i) {
      std::string_view w = words[i];
      const bool vertical = w == "top" || w == "bottom";
      bool stay = false;
      // A word that is neither keyword nor readable length ends as a length of 0.
      axes[cur].PosType = bpLength;
      axes[cur].Value = 0;
      if (w == "center") {
        axes[cur].PosType = bpCenter;
      } else if (Contains(w, "%")) {
        axes[cur].PosType = bpPercent;
      } else if (w == "left" || w == "right") {
        // "50% left": what was read for X belongs to Y.
        if (cur == 1) axes[1] = axes[0];
        axes[0] = {w == "left" ? bpLeft : bpRight, 0, true};
      } else if (vertical) {
        axes[1] = {w == "top" ? bpTop : bpBottom, 0, true};
        stay = cur == 0;  // "top left": the next word is still X
      }
      // With a base of 100 a percentage keeps its own number: "50%" gives 50. A leading "top" or
      // "bottom" is skipped, because `cur` still points to the horizontal axis, which the word
      // does not describe.
      if (!(i == 0 && vertical) && (axes[cur].PosType == bpPercent || axes[cur].PosType == bpLength))
        axes[cur].Value = LengthConv(Metrics(), w, false, 100, 0, exSize, emSize);
      if (!stay) ++cur;
    }
    // With one word the other axis is centred: "bottom" centres horizontally, "left" or "20px"
    // vertically.
    if (count == 1) {
      if (words[0] == "top" || words[0] == "bottom") axes[0].PosType = bpCenter;
      else axes[1].PosType = bpCenter;
    }
  }
  // Set after the words are read, since storing a side keyword also writes Repeat. Without a
  // repeat value both axes repeat.
  axes[0].Repeat = axes[1].Repeat = true;
  if (const std::string* r = Text(piBackgroundRepeat)) {
    if (*r == "no-repeat") axes[0].Repeat = axes[1].Repeat = false;
    else if (*r == "repeat-x") axes[1].Repeat = false;
    else if (*r == "repeat-y") axes[0].Repeat = false;
  }
  x = axes[0];
  y = axes[1];
}

namespace {

// The enumeration a keyword property holds; UnknownKeyword when it holds
// none.
int KeywordOf(const TPropValue& v) {
  // The pointer tells a missing integer from a stored 0, which is a real keyword, for example
  // TClear::None or TVertAlign::Top.
  const int* n = v.IntIf();
  return n ? *n : UnknownKeyword;
}

}  // namespace

// Leaves `align` untouched when it answers false.
bool TProperties::GetVertAlign(TVertAlign& align) const {
  const int v = KeywordOf(Props[piVerticalAlign]);
  if (v == UnknownKeyword) return false;
  align = TVertAlign(v);
  return true;
}

bool TProperties::GetVertAlign(TObjAlign& align) const {
  TVertAlign v;
  if (!GetVertAlign(v)) return false;
  switch (v) {
    // TObjAlign is given no separate text-top here, so both words become oaTop.
    case TVertAlign::Top: case TVertAlign::TextTop: align = oaTop; break;
    case TVertAlign::Middle: align = oaMiddle; break;
    case TVertAlign::Baseline: align = oaBaseline; break;
    case TVertAlign::Bottom: align = oaBottom; break;
  }
  return true;
}

// "none" is a known word and answers true with oaNone; false means that no known word is stored.
bool TProperties::GetFloat(TObjAlign& align) const {
  const int v = KeywordOf(Props[piFloat]);
  if (v == UnknownKeyword) return false;
  align = TObjAlign(v);
  return true;
}

bool TProperties::GetClear(TClear& clear) const {
  const int v = KeywordOf(Props[piClear]);
  if (v == UnknownKeyword) return false;
  clear = TClear(v);
  return true;
}

TListStyleType TProperties::GetListStyleType() const {
  const int v = KeywordOf(Props[piListStyleType]);
  return v == UnknownKeyword ? lsBlank : TListStyleType(v);
}

TPosition TProperties::GetPosition() const {
  // The table has no entry for "static", so it is stored as UnknownKeyword and becomes Static
  // again here.
  const int v = KeywordOf(Props[piPosition]);
  return v == UnknownKeyword ? TPosition::Static : TPosition(v);
}

TVisibility TProperties::GetVisibility() const {
  // Only a stored Hidden hides; an empty value counts as visible.
  return KeywordOf(Props[piVisibility]) == int(TVisibility::Hidden) ? TVisibility::Hidden : TVisibility::Visible;
}

int TProperties::GetZIndex() const {
  const TPropValue& v = Props[piZIndex];
  if (const std::string* s = StringOf(v)) {
    int n = 0;
    // A text that is not an integer counts as 0.
    return ReadInteger(TrimText(*s), n) ? n : 0;
  }
  return RoundEven(NumberOf(v, 0));
}

// Returns 0 when no usable line height is given, which includes "normal", as LengthConv does not
// know it as a unit. A bare number scales the normal height, so 1.5 of 20 gives 30, while "150%"
// refers to the em and gives 24 for an em of 16.
int TProperties::GetLineHeight(int normalHeight) const {
  const std::string* s = Text(piLineHeight);
  if (!s) return 0;
  double n = 0;
  if (ReadReal(*s, n)) return RoundEven(normalHeight * n);
  return LengthConv(Metrics(), *s, true, EmSize, 0, ExSize, EmSize);
}

TColor TProperties::GetBackgroundColor() const {
  const TPropValue& v = Props[piBackgroundColor];
  return IsIntValue(v) && PropSet[piBackgroundColor] ? TColor(v.Int()) : NoColor;
}

TColor TProperties::GetOriginalForegroundColor() const {
  const TPropValue& v = Props[piColor];
  // Colour is inherited, so PropSet is needed to tell the element's own colour from its parent's.
  return IsIntValue(v) && PropSet[piColor] ? TColor(v.Int()) : NoColor;
}

bool TProperties::HasBorderStyle() const {
  const std::string* s = Text(piBorderStyle);
  return s && *s != "none";
}

void TProperties::SetFontBG() {
  const TPropValue& v = Props[piBackgroundColor];
  if (IsIntValue(v) && PropSet[piBackgroundColor]) {
    // Only a background of the element's own replaces the inherited one. FontBG lies outside
    // Props, where AffectsFont does not see it, so the font is dropped by hand.
    FontBG = TColor(v.Int());
    DropFont();
  }
}

// Fills the slots from background-color to left under their property indices and leaves the rest
// of `a` alone. The four border styles become flags, 1 for a style other than "none" and 0 for
// none or unset; the other values are copied as they are, UnsetInt and texts included.
void TProperties::GetVMarginArray(TVMarginArray& a) const {
  for (int i = piBackgroundColor; i <= piLeft; ++i) {
    if (i >= piBorderTopStyle && i <= piBorderLeftStyle) {
      const std::string* s = Text(i);
      a[size_t(i)] = (s && *s != "none") ? 1 : 0;
    } else {
      a[size_t(i)] = Props[size_t(i)];
    }
  }
}

}  // namespace kniga
