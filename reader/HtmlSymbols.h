// The symbols of the HTML reader and the fixed tables behind them: tag
// names, attribute names, character references and code-page names.
//
// The ordinals of THtmlSymbol are part of the engine's contract (builders keep
// sets of them, and the values are stable across the program), so the list
// below must only ever grow at its end. Ordinal 68 is deliberately unused.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kniga {

enum THtmlSymbol : uint8_t {
  syHtml, syTitle, syBody, syHead, syP, syPEnd, syB, syBEnd, syI, syIEnd, syHtmlEnd, syTitleEnd,
  syBodyEnd, syHeadEnd, syBr, syH, syHEnd, syEm, syEmEnd, syStrong, syStrongEnd, syU, syUEnd,
  syHr, syCite, syVar, syCiteEnd, syVarEnd, syBase, syTt, syCode, syKbd, sySamp, syTtEnd,
  syCodeEnd, syKbdEnd, sySampEnd, syOl, syOlEnd, syLi, syUl, syUlEnd, syDir, syDirEnd, syMenu,
  syMenuEnd, syDl, syDlEnd, syDd, syDt, syAddress, syAddressEnd, syBlockquote, syBlockquoteEnd,
  syPre, syPreEnd, syImg, syCenter, syCenterEnd, syUnknownAttr, syA, syAEnd, syHref, syName,
  sySrc, syAlt, syAlign, syOtherChar, syUnknownTag = 69, syText, syEof, syLink, syBgcolor,
  syBackground, syTable, syTableEnd, syTd, syTdEnd, syTr, syTrEnd, syTh, syThEnd, syColspan,
  syRowspan, syBorder, syCellpadding, syCellspacing, syValign, syWidth, syCaption, syCaptionEnd,
  syStart, syButton, syInput, syValue, syType, syCheckbox, syRadio, syForm, syFormEnd, syMethod,
  syAction, syChecked, sySize, syMaxlength, syTextarea, syTextareaEnd, syCols, syRows, sySelect,
  sySelectEnd, syOption, syOptionEnd, sySelected, syMultiple, syFont, syFontEnd, syColor, syFace,
  syBasefont, syTransp, sySub, sySubEnd, sySup, sySupEnd, syClear, syIsmap, syBig, syBigEnd,
  sySmall, sySmallEnd, syBordercolor, syMap, syMapEnd, syArea, syShape, syCoords, syNohref,
  syUsemap, syHeight, syPlain, syFrameset, syFramesetEnd, syFrame, syTarget, syNoframes,
  syNoframesEnd, syNoresize, syScrolling, syPage, syHspace, syVspace, syScript, syScriptEnd,
  syLanguage, syDiv, syDivEnd, syS, sySEnd, syStrike, syStrikeEnd, syFrameborder, syMarginwidth,
  syMarginheight, syBgsound, syLoop, syOnclick, syWrap, syNoshade, syMeta, syHttpEquiv, syContent,
  syEnctype, syVlink, syOlink, syActive, syPanel, syNobr, syNobrEnd, syWbr, syClass, syId,
  syStyle, syStyleEnd, sySpan, sySpanEnd, syListNone, syRel, syRev, syNowrap, syBordercolorlight,
  syBordercolordark, syCharset, syTextLineEnd,
};

constexpr int HtmlSymbolCount = 195;
static_assert(syTextLineEnd == HtmlSymbolCount - 1);

// A set of symbols, such as the terminator sets of the builder.
class TSymbolSet {
 public:
  TSymbolSet() = default;
  TSymbolSet(std::initializer_list<THtmlSymbol> symbols) {
    for (THtmlSymbol s : symbols) bits_.set(s);
  }
  bool Contains(THtmlSymbol s) const { return bits_.test(s); }
  TSymbolSet& Add(THtmlSymbol s) {
    bits_.set(s);
    return *this;
  }
  TSymbolSet& Remove(THtmlSymbol s) {
    bits_.reset(s);
    return *this;
  }
  TSymbolSet operator+(const TSymbolSet& other) const {
    TSymbolSet r = *this;
    r.bits_ |= other.bits_;
    return r;
  }
  TSymbolSet operator-(const TSymbolSet& other) const {
    TSymbolSet r = *this;
    r.bits_ &= ~other.bits_;
    return r;
  }
  bool Empty() const { return bits_.none(); }
  bool operator==(const TSymbolSet&) const = default;

 private:
  std::bitset<HtmlSymbolCount> bits_;
};

// The enumerator's own name ("syP"), for messages and test output; empty for
// the unused ordinal and for values outside the enumeration.
std::string_view SymbolName(THtmlSymbol s);

// Tag look-up by the upper-cased name as read. `isEnd` asks for the end
// symbol: only the tags that have one answer it, every other name (and every
// name not in the table) gives syUnknownTag.
THtmlSymbol TagSymbol(std::string_view upperName, bool isEnd);
// Attribute look-up by the upper-cased name; syUnknownAttr when not found.
THtmlSymbol AttributeSymbol(std::string_view upperName);
// The decoded text of the named references that are markup characters or
// the no-break space (amp, lt, gt, quot, nbsp; compared with case), or an
// empty view for any other name.
std::string_view EntityText(std::string_view name);
// The Unicode character of one of the other named references of HTML 4
// (the Latin-1 ones but nbsp, and ndash, hellip, rsquo, euro, alpha...),
// compared with case; 0 when `name` is none of them. EntityText is asked
// first: its names keep their text.
char32_t EntityCodePoint(std::string_view name);

// Lower-case tag name of a start symbol ("" when the symbol is no tag).
std::string TagName(THtmlSymbol s);
// Lower-case tag name of an end symbol ("" for any other symbol).
std::string EndTagName(THtmlSymbol s);
// The end symbol of a start symbol that has one, else syHtml.
THtmlSymbol EndSymbolOf(THtmlSymbol s);

// The font charset named in a content-type text such as
// "text/html; charset=windows-1251": the first code-page row whose name occurs
// anywhere in the lower-cased text; `defaultCharset` when none does.
int CharsetFromName(int defaultCharset, std::string_view text);

}  // namespace kniga
