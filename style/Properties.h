// The computed style properties of one element (or the properties one style
// rule or one STYLE attribute sets): 42 dynamically typed values with their
// "set explicitly" flags, the font charset, em and ex sizes, the cached font
// and the link font variants.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ObjAlign.h"
#include "base/Surface.h"
#include "style/Fonts.h"
#include "style/Keywords.h"
#include "style/Lengths.h"
#include "style/PropValue.h"
#include "style/StyleMetrics.h"

namespace kniga {

// Property indexes; the order is that of the CSS name table.
enum TPropIndex : int {
  piFontFamily, piFontSize, piFontStyle, piFontWeight, piTextAlign, piTextDecoration,
  piBorderStyle, piColor, piBackgroundColor, piBorderColor,
  piMarginTop, piMarginRight, piMarginBottom, piMarginLeft,
  piPaddingTop, piPaddingRight, piPaddingBottom, piPaddingLeft,
  piBorderTopWidth, piBorderRightWidth, piBorderBottomWidth, piBorderLeftWidth,
  piBorderTopStyle, piBorderRightStyle, piBorderBottomStyle, piBorderLeftStyle,
  piWidth, piHeight, piTop, piLeft,
  piVisibility, piLineHeight, piBackgroundImage, piBackgroundPosition, piBackgroundRepeat,
  piVerticalAlign, piPosition, piZIndex, piListStyleType, piListStyleImage, piFloat, piClear,
  // Beyond the period's set, for the book collections read here: the first
  // line's indent of a paragraph (inherited, as CSS has it).
  piTextIndent,
  // and whether a table's cells share their borders (inherited, as CSS has it).
  piBorderCollapse,
  PropCount
};

// The CSS name of a property, and the look-up the other way (exact,
// lower-case).
const char* PropName(int index);
bool PropIndexOf(std::string_view name, int& index);

inline bool IsEmptyValue(const TPropValue& v) { return v.IsEmpty(); }
inline bool IsIntValue(const TPropValue& v) { return v.IsInt(); }
inline bool IsRealValue(const TPropValue& v) { return v.IsReal(); }
inline bool IsStringValue(const TPropValue& v) { return v.IsText(); }
inline const std::string* StringOf(const TPropValue& v) { return v.TextIf(); }
inline TPropValue ColorValue(TColor c) { return TPropValue(static_cast<int>(c)); }

// One axis of a background position.
enum TBgPosType { bpTop, bpCenter, bpBottom, bpLeft, bpRight, bpPercent, bpLength };
struct TBgPosition {
  int PosType = bpLength;
  int Value = 0;
  bool Repeat = true;
  bool operator==(const TBgPosition&) const = default;
};

// The box properties 8 to 29, indexed by property index (0 to 7 unused), as
// GetVMarginArray delivers them, and their pixel conversions.
using TVMarginArray = std::array<TPropValue, piLeft + 1>;
using TMarginArray = std::array<int, piLeft + 1>;

class TProperties : public std::enable_shared_from_this<TProperties> {
 public:
  // `fonts` gives the installed families and realises fonts; without one no
  // family resolves and EmSize stays as it is. `metrics` (the document's,
  // outliving this object) converts font sizes and lengths; without them
  // the standard ones do.
  explicit TProperties(TFontSystem* fonts = nullptr, const TStyleMetrics* metrics = nullptr);
  TProperties(const TProperties&) = delete;
  TProperties& operator=(const TProperties&) = delete;

  TFontSystem* Fonts;
  mutable std::optional<TMyFont> CachedFont;  // dropped whenever a value it is made from changes
  bool HasLinkFonts = false;
  std::string PropTag, PropClass, PropID, PropPseudo;
  std::shared_ptr<TProperties> InlineStyle;
  TColor FontBG = NoColor;
  uint8_t Charset = 0;
  int EmSize = 12;
  int ExSize = 6;
  std::array<TPropValue, PropCount> Props;
  std::array<bool, PropCount> PropSet{};
  std::unique_ptr<TFontInfoArray> FontInfos;

  // Copies the 42 values (not the flags) and the charset.
  void CopyValuesFrom(const TProperties& source);
  // Returns to the state of a new object on the same font system, so that
  // one object can serve many elements. With `values` false the 42 values
  // are left as they are, for a caller that overwrites every one of them
  // next (Inherit, CopyValuesFrom).
  void Reset(bool values = true);

  // Fills a new stack entry from the entry below it.
  void Inherit(const TProperties& parent);
  // Re-derives this entry after the one below it changed: every value not
  // set explicitly comes from `parent`; the font is dropped; link fonts are
  // copied from the parent or dropped. Returns true when the caller must
  // rebuild this entry's own link variants.
  bool UpdateFromParent(const TProperties& parent);
  // Takes every value `source` holds and marks it set.
  void MergeProps(const TProperties& source);
  // For presentational HTML attributes: a style rule or inline style wins.
  void SetPropIfUnset(int index, const TPropValue& value);
  // Stores a CSS value text; unknown names are ignored.
  void SetPropByName(std::string_view name, std::string_view text);
  void SetPropByIndex(int index, std::string_view text);
  // A text given for a keyword property is stored as its enumeration.
  void SetValue(int index, TPropValue value);

  // The font of this entry, built once; valid until a value changes.
  const TMyFont& GetFont() const;
  // Fills `info` from this entry; Name is kept when no listed family is
  // installed.
  void GetFontInfo(ThtFontInfo& info) const;
  // The font size in points, whatever form the value has.
  double FontSizePoints() const;

  // Getters of the layout. Those of the keyword properties answer false
  // (or the default) for a property not set or set to a word they lack.
  bool GetBackgroundImageUrl(std::string& url) const;
  void GetBackgroundPos(int emSize, int exSize, TBgPosition& x, TBgPosition& y) const;
  bool GetVertAlign(TVertAlign& align) const;
  // The same as pictures and controls in text align: text-top as top.
  bool GetVertAlign(TObjAlign& align) const;
  bool GetFloat(TObjAlign& align) const;      // oaLeft, oaRight or oaNone
  bool GetClear(TClear& clear) const;
  TListStyleType GetListStyleType() const;    // lsBlank when none is known
  bool GetListStyleImage(std::string& url) const;
  TPosition GetPosition() const;
  TVisibility GetVisibility() const;
  int GetZIndex() const;
  int GetLineHeight(int normalHeight) const;
  TColor GetBackgroundColor() const;
  TColor GetOriginalForegroundColor() const;
  bool HasBorderStyle() const;
  void SetFontBG();
  void GetVMarginArray(TVMarginArray& a) const;

  const std::string* Text(int index) const { return StringOf(Props[size_t(index)]); }

  const TStyleMetrics& Metrics() const { return metrics_ ? *metrics_ : TStyleMetrics::Standard(); }
  void SetMetrics(const TStyleMetrics* metrics);

 private:
  void UpdateLinkFonts(int index);
  void DropFont() { CachedFont.reset(); }

  const TStyleMetrics* metrics_;
};

// Extracts the name from "url(name)" or "url('name')"; false when there is
// none.
bool UrlFromValue(std::string_view text, std::string& url);

}  // namespace kniga
