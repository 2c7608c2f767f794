/*
 * Answers questions about names for the HTML reader: which symbol an upper-cased tag or attribute
 * name has, what a named character reference decodes to, which tag name or end symbol belongs to a
 * symbol, and which font charset a content-type text names. The constant rows are the only source
 * of data. The first look-up that needs them builds hash maps and arrays indexed by ordinal, held
 * in one static object that is not changed afterwards. SymbolName and CharsetFromName do without
 * that object and read their constant tables directly.
 */
#include "reader/HtmlSymbols.h"

#include <array>
#include <unordered_map>

namespace kniga {
namespace {

// Indexed by ordinal, so the strings must stand in the exact order of THtmlSymbol. The empty
// string holds the place of ordinal 68; without it syUnknownTag, 69, would print as "syText". The
// array type rejects too many strings, but with one too few the last place is silently an empty
// view, so add a name here whenever the enumeration grows.
constexpr std::array<std::string_view, HtmlSymbolCount> kSymbolNames = {
    "syHtml", "syTitle", "syBody", "syHead", "syP", "syPEnd", "syB", "syBEnd", "syI", "syIEnd",
    "syHtmlEnd", "syTitleEnd", "syBodyEnd", "syHeadEnd", "syBr", "syH", "syHEnd", "syEm",
    "syEmEnd", "syStrong", "syStrongEnd", "syU", "syUEnd", "syHr", "syCite", "syVar", "syCiteEnd",
    "syVarEnd", "syBase", "syTt", "syCode", "syKbd", "sySamp", "syTtEnd", "syCodeEnd", "syKbdEnd",
    "sySampEnd", "syOl", "syOlEnd", "syLi", "syUl", "syUlEnd", "syDir", "syDirEnd", "syMenu",
    "syMenuEnd", "syDl", "syDlEnd", "syDd", "syDt", "syAddress", "syAddressEnd", "syBlockquote",
    "syBlockquoteEnd", "syPre", "syPreEnd", "syImg", "syCenter", "syCenterEnd", "syUnknownAttr",
    "syA", "syAEnd", "syHref", "syName", "sySrc", "syAlt", "syAlign", "syOtherChar", "",
    "syUnknownTag", "syText", "syEof", "syLink", "syBgcolor", "syBackground", "syTable",
    "syTableEnd", "syTd", "syTdEnd", "syTr", "syTrEnd", "syTh", "syThEnd", "syColspan",
    "syRowspan", "syBorder", "syCellpadding", "syCellspacing", "syValign", "syWidth", "syCaption",
    "syCaptionEnd", "syStart", "syButton", "syInput", "syValue", "syType", "syCheckbox",
    "syRadio", "syForm", "syFormEnd", "syMethod", "syAction", "syChecked", "sySize",
    "syMaxlength", "syTextarea", "syTextareaEnd", "syCols", "syRows", "sySelect", "sySelectEnd",
    "syOption", "syOptionEnd", "sySelected", "syMultiple", "syFont", "syFontEnd", "syColor",
    "syFace", "syBasefont", "syTransp", "sySub", "sySubEnd", "sySup", "sySupEnd", "syClear",
    "syIsmap", "syBig", "syBigEnd", "sySmall", "sySmallEnd", "syBordercolor", "syMap", "syMapEnd",
    "syArea", "syShape", "syCoords", "syNohref", "syUsemap", "syHeight", "syPlain", "syFrameset",
    "syFramesetEnd", "syFrame", "syTarget", "syNoframes", "syNoframesEnd", "syNoresize",
    "syScrolling", "syPage", "syHspace", "syVspace", "syScript", "syScriptEnd", "syLanguage",
    "syDiv", "syDivEnd", "syS", "sySEnd", "syStrike", "syStrikeEnd", "syFrameborder",
    "syMarginwidth", "syMarginheight", "syBgsound", "syLoop", "syOnclick", "syWrap", "syNoshade",
    "syMeta", "syHttpEquiv", "syContent", "syEnctype", "syVlink", "syOlink", "syActive",
    "syPanel", "syNobr", "syNobrEnd", "syWbr", "syClass", "syId", "syStyle", "syStyleEnd",
    "sySpan", "sySpanEnd", "syListNone", "syRel", "syRev", "syNowrap", "syBordercolorlight",
    "syBordercolordark", "syCharset", "syTextLineEnd",
};

// One tag with both its symbols, so that the same row serves the look-up by name and the two
// look-ups by symbol.
struct TTagRow {
  std::string_view Name;
  THtmlSymbol Start;
  THtmlSymbol End;  // syUnknownTag for the tags without an end symbol
};

// Names are upper-case because the map compares them exactly. Apart from syUnknownTag no symbol
// may stand in two rows, as the arrays by ordinal hold one row per symbol and a later row would
// replace the earlier. SELECTED, WRAP, STYLE and LINK are also in kAttributes with the same
// symbol, so such a symbol alone does not tell whether a tag or an attribute was read.
constexpr TTagRow kTags[] = {
    {"HTML", syHtml, syHtmlEnd},
    {"TITLE", syTitle, syTitleEnd},
    {"BODY", syBody, syBodyEnd},
    {"HEAD", syHead, syHeadEnd},
    {"B", syB, syBEnd},
    {"I", syI, syIEnd},
    {"H", syH, syHEnd},
    {"EM", syEm, syEmEnd},
    {"STRONG", syStrong, syStrongEnd},
    {"U", syU, syUEnd},
    {"CITE", syCite, syCiteEnd},
    {"VAR", syVar, syVarEnd},
    {"TT", syTt, syTtEnd},
    {"CODE", syCode, syCodeEnd},
    {"KBD", syKbd, syKbdEnd},
    {"SAMP", sySamp, sySampEnd},
    {"OL", syOl, syOlEnd},
    {"UL", syUl, syUlEnd},
    {"DIR", syDir, syDirEnd},
    {"MENU", syMenu, syMenuEnd},
    {"DL", syDl, syDlEnd},
    {"A", syA, syAEnd},
    {"ADDRESS", syAddress, syAddressEnd},
    {"BLOCKQUOTE", syBlockquote, syBlockquoteEnd},
    {"PRE", syPre, syPreEnd},
    {"CENTER", syCenter, syCenterEnd},
    {"TABLE", syTable, syTableEnd},
    {"TD", syTd, syTdEnd},
    {"TH", syTh, syThEnd},
    {"CAPTION", syCaption, syCaptionEnd},
    {"FORM", syForm, syFormEnd},
    {"TEXTAREA", syTextarea, syTextareaEnd},
    {"SELECT", sySelect, sySelectEnd},
    {"OPTION", syOption, syOptionEnd},
    {"FONT", syFont, syFontEnd},
    {"SUB", sySub, sySubEnd},
    {"SUP", sySup, sySupEnd},
    {"BIG", syBig, syBigEnd},
    {"SMALL", sySmall, sySmallEnd},
    {"P", syP, syPEnd},
    {"MAP", syMap, syMapEnd},
    {"FRAMESET", syFrameset, syFramesetEnd},
    {"NOFRAMES", syNoframes, syNoframesEnd},
    {"SCRIPT", syScript, syScriptEnd},
    {"DIV", syDiv, syDivEnd},
    {"S", syS, sySEnd},
    {"STRIKE", syStrike, syStrikeEnd},
    {"TR", syTr, syTrEnd},
    {"NOBR", syNobr, syNobrEnd},
    {"STYLE", syStyle, syStyleEnd},
    {"SPAN", sySpan, sySpanEnd},
    {"LI", syLi, syUnknownTag},
    {"BR", syBr, syUnknownTag},
    {"HR", syHr, syUnknownTag},
    {"DD", syDd, syUnknownTag},
    {"DT", syDt, syUnknownTag},
    {"IMG", syImg, syUnknownTag},
    {"BASE", syBase, syUnknownTag},
    {"BUTTON", syButton, syUnknownTag},
    {"INPUT", syInput, syUnknownTag},
    {"SELECTED", sySelected, syUnknownTag},
    {"BASEFONT", syBasefont, syUnknownTag},
    {"AREA", syArea, syUnknownTag},
    {"FRAME", syFrame, syUnknownTag},
    {"PAGE", syPage, syUnknownTag},
    {"BGSOUND", syBgsound, syUnknownTag},
    {"WRAP", syWrap, syUnknownTag},
    {"META", syMeta, syUnknownTag},
    {"PANEL", syPanel, syUnknownTag},
    {"WBR", syWbr, syUnknownTag},
    {"LINK", syLink, syUnknownTag},
};
// The count is written by hand so that a row lost or doubled in an edit stops the build; change it
// together with the table.
static_assert(std::size(kTags) == 71);

struct TAttrRow {
  std::string_view Name;
  THtmlSymbol Symbol;
};

// VALUE stands here twice with the same symbol, so the 71 rows give 70 map entries and the second
// one changes nothing. A repeated name with a different symbol would be ignored just as silently.
constexpr TAttrRow kAttributes[] = {
    {"HREF", syHref}, {"NAME", syName}, {"SRC", sySrc}, {"ALT", syAlt}, {"ALIGN", syAlign},
    {"TEXT", syText}, {"BGCOLOR", syBgcolor}, {"LINK", syLink}, {"BACKGROUND", syBackground},
    {"COLSPAN", syColspan}, {"ROWSPAN", syRowspan}, {"BORDER", syBorder},
    {"CELLPADDING", syCellpadding}, {"CELLSPACING", syCellspacing}, {"VALIGN", syValign},
    {"WIDTH", syWidth}, {"START", syStart}, {"VALUE", syValue}, {"TYPE", syType},
    {"CHECKBOX", syCheckbox}, {"RADIO", syRadio}, {"METHOD", syMethod}, {"ACTION", syAction},
    {"CHECKED", syChecked}, {"SIZE", sySize}, {"MAXLENGTH", syMaxlength}, {"COLS", syCols},
    {"ROWS", syRows}, {"MULTIPLE", syMultiple}, {"VALUE", syValue}, {"SELECTED", sySelected},
    {"FACE", syFace}, {"COLOR", syColor}, {"TRANSP", syTransp}, {"CLEAR", syClear},
    {"ISMAP", syIsmap}, {"BORDERCOLOR", syBordercolor}, {"USEMAP", syUsemap},
    {"SHAPE", syShape}, {"COORDS", syCoords}, {"NOHREF", syNohref}, {"HEIGHT", syHeight},
    {"PLAIN", syPlain}, {"TARGET", syTarget}, {"NORESIZE", syNoresize},
    {"SCROLLING", syScrolling}, {"HSPACE", syHspace}, {"LANGUAGE", syLanguage},
    {"FRAMEBORDER", syFrameborder}, {"MARGINWIDTH", syMarginwidth},
    {"MARGINHEIGHT", syMarginheight}, {"LOOP", syLoop}, {"ONCLICK", syOnclick},
    {"WRAP", syWrap}, {"NOSHADE", syNoshade}, {"HTTP-EQUIV", syHttpEquiv},
    {"CONTENT", syContent}, {"ENCTYPE", syEnctype}, {"VLINK", syVlink}, {"OLINK", syOlink},
    {"ACTIVE", syActive}, {"VSPACE", syVspace}, {"CLASS", syClass}, {"ID", syId},
    {"STYLE", syStyle}, {"REL", syRel}, {"REV", syRev}, {"NOWRAP", syNowrap},
    {"BORDERCOLORLIGHT", syBordercolorlight}, {"BORDERCOLORDARK", syBordercolordark},
    {"CHARSET", syCharset},
};
static_assert(std::size(kAttributes) == 71);

// Names of the references for the codes 160 to 255, in code order.
constexpr std::string_view kLatin1Entities[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",
    "uml",    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",
    "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",  "para",   "middot",
    "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// The other character references of HTML 4, by Unicode character; they are
// written in the page's code page when read (see EntityCodePoint).
struct TEntityRow {
  // Held without "&" and ";", in the exact case of the reference: "Prime" and "prime" are two
  // different characters.
  std::string_view Name;
  char32_t Ch;
};

// No row may hold the character 0, which EntityCodePoint returns for an unknown name. A name that
// is also in kLatin1Entities would have no effect here, since those are entered first.
constexpr TEntityRow kHtml4Entities[] = {
    {"apos", 0x0027}, {"OElig", 0x0152}, {"oelig", 0x0153}, {"Scaron", 0x0160}, {"scaron", 0x0161},
    {"Yuml", 0x0178}, {"fnof", 0x0192}, {"circ", 0x02C6}, {"tilde", 0x02DC}, {"Alpha", 0x0391},
    {"Beta", 0x0392}, {"Gamma", 0x0393}, {"Delta", 0x0394}, {"Epsilon", 0x0395}, {"Zeta", 0x0396},
    {"Eta", 0x0397}, {"Theta", 0x0398}, {"Iota", 0x0399}, {"Kappa", 0x039A}, {"Lambda", 0x039B},
    {"Mu", 0x039C}, {"Nu", 0x039D}, {"Xi", 0x039E}, {"Omicron", 0x039F}, {"Pi", 0x03A0}, {"Rho", 0x03A1},
    {"Sigma", 0x03A3}, {"Tau", 0x03A4}, {"Upsilon", 0x03A5}, {"Phi", 0x03A6}, {"Chi", 0x03A7},
    {"Psi", 0x03A8}, {"Omega", 0x03A9}, {"alpha", 0x03B1}, {"beta", 0x03B2}, {"gamma", 0x03B3},
    {"delta", 0x03B4}, {"epsilon", 0x03B5}, {"zeta", 0x03B6}, {"eta", 0x03B7}, {"theta", 0x03B8},
    {"iota", 0x03B9}, {"kappa", 0x03BA}, {"lambda", 0x03BB}, {"mu", 0x03BC}, {"nu", 0x03BD}, {"xi", 0x03BE},
    {"omicron", 0x03BF}, {"pi", 0x03C0}, {"rho", 0x03C1}, {"sigmaf", 0x03C2}, {"sigma", 0x03C3},
    {"tau", 0x03C4}, {"upsilon", 0x03C5}, {"phi", 0x03C6}, {"chi", 0x03C7}, {"psi", 0x03C8},
    {"omega", 0x03C9}, {"thetasym", 0x03D1}, {"upsih", 0x03D2}, {"piv", 0x03D6}, {"ensp", 0x2002},
    {"emsp", 0x2003}, {"thinsp", 0x2009}, {"zwnj", 0x200C}, {"zwj", 0x200D}, {"lrm", 0x200E},
    {"rlm", 0x200F}, {"ndash", 0x2013}, {"mdash", 0x2014}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"ldquo", 0x201C},
    {"rdquo", 0x201D}, {"bdquo", 0x201E}, {"dagger", 0x2020}, {"Dagger", 0x2021}, {"bull", 0x2022},
    {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032}, {"Prime", 0x2033}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    {"oline", 0x203E}, {"frasl", 0x2044}, {"euro", 0x20AC}, {"image", 0x2111}, {"weierp", 0x2118},
    {"real", 0x211C}, {"trade", 0x2122}, {"alefsym", 0x2135}, {"larr", 0x2190}, {"uarr", 0x2191}, {"rarr", 0x2192},
    {"darr", 0x2193}, {"harr", 0x2194}, {"crarr", 0x21B5}, {"lArr", 0x21D0}, {"uArr", 0x21D1},
    {"rArr", 0x21D2}, {"dArr", 0x21D3}, {"hArr", 0x21D4}, {"forall", 0x2200}, {"part", 0x2202},
    {"exist", 0x2203}, {"empty", 0x2205}, {"nabla", 0x2207}, {"isin", 0x2208}, {"notin", 0x2209},
    {"ni", 0x220B}, {"prod", 0x220F}, {"sum", 0x2211}, {"minus", 0x2212}, {"lowast", 0x2217},
    {"radic", 0x221A}, {"prop", 0x221D}, {"infin", 0x221E}, {"ang", 0x2220}, {"and", 0x2227}, {"or", 0x2228},
    {"cap", 0x2229}, {"cup", 0x222A}, {"int", 0x222B}, {"there4", 0x2234}, {"sim", 0x223C}, {"cong", 0x2245},
    {"asymp", 0x2248}, {"ne", 0x2260}, {"equiv", 0x2261}, {"le", 0x2264}, {"ge", 0x2265}, {"sub", 0x2282},
    {"sup", 0x2283}, {"nsub", 0x2284}, {"sube", 0x2286}, {"supe", 0x2287}, {"oplus", 0x2295},
    {"otimes", 0x2297}, {"perp", 0x22A5}, {"sdot", 0x22C5}, {"lceil", 0x2308}, {"rceil", 0x2309},
    {"lfloor", 0x230A}, {"rfloor", 0x230B}, {"lang", 0x2329}, {"rang", 0x232A}, {"loz", 0x25CA},
    {"spades", 0x2660}, {"clubs", 0x2663}, {"hearts", 0x2665}, {"diams", 0x2666},
};

struct TCharsetRow {
  std::string_view Name;
  int Charset;
};

// Searched from the top for a name occurring inside the text, so the order matters. "8859-1" is
// also the beginning of longer names, and a row for one of those has to stand above it to be
// reached. Names must be lower-case, because the text is lowered before the search.
constexpr TCharsetRow kCharsets[] = {
    {"1252", 0},     {"8859-1", 0},   {"1253", 161},   {"8859-7", 161}, {"1250", 238},
    {"8859-2", 238}, {"1251", 204},   {"8859-5", 204}, {"koi8-r", 204}, {"1254", 162},
    {"8859-3", 162}, {"8859-9", 162}, {"1257", 186},   {"8859-4", 186},
};

// The look-up forms of the constant rows. Keys and row pointers refer to static constants, so
// nothing in here can dangle while the maps are in use.
struct TTables {
  std::unordered_map<std::string_view, const TTagRow*> Tags;
  std::unordered_map<std::string_view, THtmlSymbol> Attributes;
  // These values are owned strings, and EntityText hands out views into them; changing or erasing
  // an entry after construction would break views already given out.
  std::unordered_map<std::string_view, std::string> Entities;
  std::unordered_map<std::string_view, char32_t> EntityChars;
  // The braces set every slot to null, which marks the ordinals that start no tag: end symbols,
  // pure attributes and the unused 68. The look-ups rely on that null.
  std::array<const TTagRow*, HtmlSymbolCount> ByStart{};
  std::array<const TTagRow*, HtmlSymbolCount> ByEnd{};

  TTables() {
    for (const TTagRow& row : kTags) {
      Tags.emplace(row.Name, &row);
      ByStart[row.Start] = &row;
      // The tags without an end symbol share syUnknownTag. Stored here, the last of them would win
      // its slot, and EndTagName(syUnknownTag) would answer "link" instead of an empty name.
      if (row.End != syUnknownTag) ByEnd[row.End] = &row;
    }
    // emplace keeps the first row of a name, as a scan in table order would.
    for (const TAttrRow& row : kAttributes) Attributes.emplace(row.Name, row.Symbol);
    // The four markup characters are plain ASCII and the same byte in the page's code pages, so
    // they can be kept as finished text instead of as a character to convert.
    Entities.emplace("amp", "&");
    Entities.emplace("lt", "<");
    Entities.emplace("gt", ">");
    Entities.emplace("quot", "\"");
    // The no-break space stays the byte layout knows as one. Every other
    // name is a character, not a byte: written as a fixed byte it would turn
    // into another letter in a Cyrillic page ("&times;" into "Ч", "&sup2;"
    // into "І"), and written as an ASCII stand-in it would lose the dash or
    // ellipsis the page's code page has. So each is written in the page's
    // code page, with a close fallback only where the page lacks it.
    Entities.emplace(kLatin1Entities[0], std::string(1, char(160)));
    // The index gives the code: "copy" is at index 9 and becomes 169, "eacute" at index 73 becomes
    // 233. The loop starts at 1 because index 0, nbsp, already has its text in Entities;
    // EntityCodePoint therefore gives 0 for it.
    for (int i = 1; i < 96; ++i) EntityChars.emplace(kLatin1Entities[i], char32_t(160 + i));
    for (const TEntityRow& row : kHtml4Entities) EntityChars.emplace(row.Name, row.Ch);
  }
};

// Builds the tables on the first call and returns the same object from then on. Initialising a
// local static is thread-safe in C++, and it also lets code that runs before main use the look-ups
// without depending on the order of static objects.
const TTables& Tables() {
  static const TTables tables;
  return tables;
}

// Changes only the ASCII letters A to Z and ignores the locale, so bytes above 127 in a page's own
// text pass through unaltered.
std::string LowerName(std::string_view upper) {
  std::string s(upper);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

std::string_view SymbolName(THtmlSymbol s) {
  // The enumeration is stored in a byte, so a cast can yield values from 195 to 255; these get an
  // empty view instead of a read past the array.
  return size_t(s) < kSymbolNames.size() ? kSymbolNames[s] : std::string_view();
}

// The name must already be upper-case and come without its slash; "ul" is not found, while "UL"
// with `isEnd` gives syUlEnd.
THtmlSymbol TagSymbol(std::string_view upperName, bool isEnd) {
  const auto& tags = Tables().Tags;
  auto it = tags.find(upperName);
  if (it == tags.end()) return syUnknownTag;
  // For a tag such as LI the row itself holds syUnknownTag as its end, so "</LI>" gives the same
  // answer as a name that is not in the table.
  return isEnd ? it->second->End : it->second->Start;
}

// Exact comparison again, so "href" in lower case gives syUnknownAttr. A caller cannot tell a
// misspelt name from one the table does not list.
THtmlSymbol AttributeSymbol(std::string_view upperName) {
  const auto& attrs = Tables().Attributes;
  auto it = attrs.find(upperName);
  return it == attrs.end() ? syUnknownAttr : it->second;
}

std::string_view EntityText(std::string_view name) {
  const auto& entities = Tables().Entities;
  auto it = entities.find(name);
  // The view points into the static table, not into `name`, so it outlives the argument. No stored
  // text is empty, which keeps the empty view free to mean "not found".
  return it == entities.end() ? std::string_view() : std::string_view(it->second);
}

// Names found by EntityText, such as "amp" and "nbsp", give 0 here, so 0 alone does not prove a
// reference unknown. The result is a Unicode character, which the caller still has to convert to
// the page's code page.
char32_t EntityCodePoint(std::string_view name) {
  const auto& chars = Tables().EntityChars;
  auto it = chars.find(name);
  return it == chars.end() ? 0 : it->second;
}

// Goes back from symbol to row through ByStart, then lowers the table's upper-case name:
// syBlockquote gives "blockquote".
std::string TagName(THtmlSymbol s) {
  // The arrays have 195 slots, but the type can hold values up to 255, so the range is checked
  // before indexing.
  if (size_t(s) >= HtmlSymbolCount) return {};
  const TTagRow* row = Tables().ByStart[s];
  return row ? LowerName(row->Name) : std::string();
}

// The name comes without a slash: syPEnd gives "p", just as TagName gives for syP. Whoever writes
// the tag out adds the slash.
std::string EndTagName(THtmlSymbol s) {
  if (size_t(s) >= HtmlSymbolCount) return {};
  const TTagRow* row = Tables().ByEnd[s];
  return row ? LowerName(row->Name) : std::string();
}

// syHtml can serve as the "none" answer because it is a start symbol and no row has it as its end.
// So syUl gives syUlEnd, while syLi, attributes and end symbols give syHtml.
THtmlSymbol EndSymbolOf(THtmlSymbol s) {
  if (size_t(s) >= HtmlSymbolCount) return syHtml;
  const TTagRow* row = Tables().ByStart[s];
  return row && row->End != syUnknownTag ? row->End : syHtml;
}

// For "text/html; charset=windows-1251" the rows from "1252" to "8859-2" do not occur in the text,
// then "1251" does, and the result is 204. The whole text is searched, not just the part after
// "charset=", so matching digits anywhere in it count.
int CharsetFromName(int defaultCharset, std::string_view text) {
  const std::string lower = LowerName(text);
  for (const TCharsetRow& row : kCharsets)
    if (lower.find(row.Name) != std::string::npos) return row.Charset;
  // Also reached for an empty text, since no row has an empty name.
  return defaultCharset;
}

}  // namespace kniga
