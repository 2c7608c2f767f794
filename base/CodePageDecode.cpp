#include "base/CodePageDecode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace kniga {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// --- Fallbacks ----------------------------------------------------------------

// Base letters of U+00C0 to U+017F ('.' where none is one plain letter).
constexpr std::string_view kLatinBase =
    "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY..aaaaaa.ceeeeiiiidnooooo.ouuuuy.y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo..RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Cyrillic letters U+0430 to U+044F in Latin letters, for a page whose text
// is mostly in another script.
constexpr const char* kCyrillicLatin[32] = {"a", "b",  "v",  "g",   "d", "e", "zh", "z", "i", "j",  "k",
                                            "l", "m",  "n",  "o",   "p", "r", "s",  "t", "u", "f",  "kh",
                                            "c", "ch", "sh", "shch", "\"", "y", "'",  "e", "yu", "ya"};

// Greek letters U+03B1 to U+03C9 in Latin letters (final sigma included).
constexpr const char* kGreekLatin[25] = {"a", "b", "g", "d", "e", "z", "e",  "th", "i",  "k", "l",  "m", "n",
                                         "x", "o", "p", "r", "s", "s", "t", "u", "ph", "ch", "ps", "o"};

struct TFallback {
  char32_t Ch;
  // Another character to try in the page first (0 for none), then text.
  char32_t Alt;
  const char* Text;
};

// Sorted by character.
constexpr TFallback kFallbacks[] = {
    {0x00A0, 0, " "},       {0x00A9, 0, "(c)"},     {0x00AB, 0, "<<"},      {0x00AD, 0, "-"},
    {0x00AE, 0, "(R)"},     {0x00B1, 0, "+/-"},     {0x00B2, 0, "2"},       {0x00B3, 0, "3"},
    {0x00B5, 0x03BC, "u"},  {0x00B7, 0, "."},       {0x00B9, 0, "1"},       {0x00BB, 0, ">>"},
    {0x00BC, 0, "1/4"},     {0x00BD, 0, "1/2"},     {0x00BE, 0, "3/4"},     {0x00C6, 0, "AE"},
    {0x00D7, 0, "x"},       {0x00DE, 0, "Th"},      {0x00DF, 0, "ss"},      {0x00E6, 0, "ae"},
    {0x00F7, 0, "/"},       {0x00FE, 0, "th"},      {0x0132, 0, "IJ"},      {0x0133, 0, "ij"},
    {0x0152, 0, "OE"},      {0x0153, 0, "oe"},      {0x0192, 0, "f"},       {0x02C6, 0, "^"},
    {0x02DC, 0, "~"},       {0x03BC, 0x00B5, "u"},  {0x2002, 0, " "},       {0x2003, 0, " "},
    {0x2009, 0, " "},       {0x2010, 0, "-"},       {0x2011, 0, "-"},       {0x2012, 0, "-"},
    {0x2013, 0, "-"},       {0x2014, 0x2013, "-"},  {0x2015, 0x2014, "-"},  {0x2018, 0, "'"},
    {0x2019, 0, "'"},       {0x201A, 0, ","},       {0x201C, 0, "\""},      {0x201D, 0, "\""},
    {0x201E, 0, "\""},      {0x2020, 0, "+"},       {0x2021, 0, "+"},       {0x2022, 0x00B7, "*"},
    {0x2026, 0, "..."},     {0x2030, 0, "%o"},      {0x2032, 0, "'"},       {0x2033, 0, "\""},
    {0x2039, 0, "<"},       {0x203A, 0, ">"},       {0x203E, 0, "-"},       {0x2044, 0, "/"},
    {0x20AC, 0, "EUR"},     {0x2116, 0, "No."},     {0x2122, 0, "(TM)"},    {0x2190, 0, "<-"},
    {0x2191, 0, "^"},       {0x2192, 0, "->"},      {0x2193, 0, "v"},       {0x2194, 0, "<->"},
    {0x21D0, 0, "<="},      {0x21D2, 0, "=>"},      {0x21D4, 0, "<=>"},     {0x2212, 0, "-"},
    {0x2215, 0, "/"},       {0x2217, 0, "*"},       {0x221E, 0, "oo"},      {0x2223, 0, "|"},
    {0x223C, 0, "~"},       {0x2248, 0, "~"},       {0x2260, 0, "!="},      {0x2261, 0, "=="},
    {0x2264, 0, "<="},      {0x2265, 0, ">="},      {0x22C5, 0x00B7, "."},  {0x2329, 0, "<"},
    {0x232A, 0, ">"},       {0x25A0, 0, "#"},       {0x25CB, 0, "o"},       {0x25CF, 0x2022, "*"},
    {0x25E6, 0, "o"},       {0x2660, 0, "*"},       {0x2663, 0, "*"},       {0x2665, 0, "*"},
    {0x2666, 0, "*"},       {0x3000, 0, " "},
};

const TFallback* FindFallback(char32_t c) {
  auto it = std::lower_bound(std::begin(kFallbacks), std::end(kFallbacks), c,
                             [](const TFallback& f, char32_t x) { return f.Ch < x; });
  return it != std::end(kFallbacks) && it->Ch == c ? it : nullptr;
}

bool IsInvisibleFormat(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || c == 0x2060 || c == 0xFEFF;
}

// Text for a character the page lacks; empty when there is none.
std::string_view PlainFallback(char32_t c) {
  if (c >= 0xC0 && c < 0x180) {
    const char b = kLatinBase[c - 0xC0];
    if (b != '.') return std::string_view(&kLatinBase[c - 0xC0], 1);
  }
  if (c >= 0x0410 && c <= 0x044F) {
    // Capitals take their small letter's spelling; the few that matter most
    // for reading are enough without case.
    return kCyrillicLatin[(c - 0x0410) % 32];
  }
  if (c == 0x0401 || c == 0x0451) return "e";
  if (c >= 0x03B1 && c <= 0x03C9) return kGreekLatin[c - 0x03B1];
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return kGreekLatin[c - 0x0391];
  if (c == 0x03D1) return "th";
  if (c == 0x03D2) return "Y";
  if (c == 0x03D6) return "p";
  // Box drawing: lines stay lines, everything that joins them is a corner.
  if (c >= 0x2500 && c <= 0x257F) {
    if (c == 0x2500 || c == 0x2501 || c == 0x2504 || c == 0x2505 || c == 0x2508 || c == 0x2509 ||
        c == 0x254C || c == 0x254D || c == 0x2574 || c == 0x2576 || c == 0x2578 || c == 0x257A)
      return "-";
    if (c == 0x2550) return "=";
    if (c == 0x2502 || c == 0x2503 || c == 0x2506 || c == 0x2507 || c == 0x250A || c == 0x250B ||
        c == 0x254E || c == 0x254F || c == 0x2551 || c == 0x2575 || c == 0x2577 || c == 0x2579 ||
        c == 0x257B)
      return "|";
    return "+";
  }
  if (c >= 0x2580 && c <= 0x259F) return "#";
  return {};
}

// --- Decoders ------------------------------------------------------------------

// What a UTF-8 lead byte starts: how many continuation bytes follow (0 for
// a byte that leads nothing), the bits it carries, and the range the first
// continuation must fall in, which rules out overlong and surrogate forms.
struct TUtf8Lead {
  int Need = 0;
  char32_t Bits = 0;
  uint8_t Lower = 0x80, Upper = 0xBF;
};

TUtf8Lead Utf8Lead(uint8_t b) {
  TUtf8Lead lead;
  if (b >= 0xC2 && b <= 0xDF) {
    lead.Need = 1;
    lead.Bits = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    if (b == 0xE0) lead.Lower = 0xA0;
    if (b == 0xED) lead.Upper = 0x9F;
    lead.Need = 2;
    lead.Bits = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    if (b == 0xF0) lead.Lower = 0x90;
    if (b == 0xF4) lead.Upper = 0x8F;
    lead.Need = 3;
    lead.Bits = b & 0x07;
  }
  return lead;
}

// UTF-8 as the WHATWG Encoding Standard decodes it: each maximal invalid
// subpart (a bad lead byte, a lead byte whose sequence breaks off, an
// overlong or surrogate form caught at its second byte) gives one U+FFFD,
// and decoding resumes at the byte that broke the sequence.
template <class Out>
void DecodeUtf8(std::string_view s, Out out) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const uint8_t b = uint8_t(s[i]);
    if (b < 0x80) {
      out(char32_t(b));
      ++i;
      continue;
    }
    const TUtf8Lead lead = Utf8Lead(b);
    if (lead.Need == 0) {
      out(kReplacement);
      ++i;
      continue;
    }
    const int need = lead.Need;
    char32_t cp = lead.Bits;
    uint8_t lower = lead.Lower, upper = lead.Upper;
    size_t j = i + 1;
    bool bad = false;
    for (int k = 0; k < need; ++k, ++j) {
      if (j >= n) {
        bad = true;
        break;
      }
      const uint8_t c = uint8_t(s[j]);
      if (c < lower || c > upper) {
        bad = true;
        break;
      }
      lower = 0x80;
      upper = 0xBF;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (bad) {
      out(kReplacement);
      i = j;
      continue;
    }
    out(cp);
    i = j;
  }
}

template <class Out>
void DecodeUtf16(std::string_view s, bool bigEndian, Out out) {
  const size_t n = s.size();
  auto unit = [&](size_t i) -> char32_t {
    const uint8_t a = uint8_t(s[i]), b = uint8_t(s[i + 1]);
    return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  size_t i = 0;
  while (i + 1 < n) {
    const char32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      const char32_t v = unit(i);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        i += 2;
        out(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        continue;
      }
    }
    out(u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  if (i < n) out(kReplacement);  // an odd byte at the end
}

template <class Out>
void DecodeAny(std::string_view s, int encoding, Out out) {
  if (encoding == kUtf8) {
    DecodeUtf8(s, out);
  } else if (encoding == kUtf16LE || encoding == kUtf16BE) {
    DecodeUtf16(s, encoding == kUtf16BE, out);
  } else {
    const TCodePage& page = TCodePage::Get(encoding);
    for (char c : s) out(page.ToUnicode(uint8_t(c)));
  }
}

// --- Finding the declaration ----------------------------------------------------

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool StartsNoCase(std::string_view s, size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (LowerAscii(s[at + i]) != word[i]) return false;
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsNoCase(a, 0, b);
}

// One attribute of a tag at `i`; false at the tag's end. Leaves `i` after it.
bool NextAttribute(std::string_view s, size_t& i, std::string_view& name, std::string_view& value) {
  while (i < s.size() && (IsSpace(s[i]) || s[i] == '/')) ++i;
  if (i >= s.size() || s[i] == '>') return false;
  const size_t nameStart = i;
  while (i < s.size() && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=') ++i;
  name = s.substr(nameStart, i - nameStart);
  value = {};
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i >= s.size() || s[i] != '=') return true;
  ++i;
  while (i < s.size() && IsSpace(s[i])) ++i;
  if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
    const char q = s[i++];
    const size_t start = i;
    while (i < s.size() && s[i] != q) ++i;
    value = s.substr(start, i - start);
    if (i < s.size()) ++i;
  } else {
    const size_t start = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '>') ++i;
    value = s.substr(start, i - start);
  }
  return true;
}

// The charset named in a content-type value: "text/html; charset=koi8-r".
std::string_view CharsetInContent(std::string_view content) {
  for (size_t i = 0; i + 7 <= content.size(); ++i) {
    if (!StartsNoCase(content, i, "charset")) continue;
    size_t j = i + 7;
    while (j < content.size() && IsSpace(content[j])) ++j;
    if (j >= content.size() || content[j] != '=') continue;
    ++j;
    while (j < content.size() && IsSpace(content[j])) ++j;
    if (j < content.size() && (content[j] == '"' || content[j] == '\'')) ++j;
    const size_t start = j;
    while (j < content.size() && !IsSpace(content[j]) && content[j] != ';' && content[j] != '"' &&
           content[j] != '\'')
      ++j;
    return content.substr(start, j - start);
  }
  return {};
}

// The encoding a META tag at `i` (just after "<meta") declares; 0 for none.
int MetaEncoding(std::string_view s, size_t& i) {
  std::string_view name, value, httpEquiv, content, charset;
  bool hasCharset = false;
  while (NextAttribute(s, i, name, value)) {
    if (EqualsNoCase(name, "http-equiv")) {
      httpEquiv = value;
    } else if (EqualsNoCase(name, "content")) {
      content = value;
    } else if (EqualsNoCase(name, "charset") && !hasCharset) {
      charset = value;
      hasCharset = true;
    }
  }
  if (hasCharset) {
    if (const int e = EncodingOfCharsetName(charset)) return e;
  }
  if (EqualsNoCase(httpEquiv, "content-type")) return EncodingOfCharsetName(CharsetInContent(content));
  return 0;
}

int ScanDeclaration(std::string_view s) {
  // <?xml version="1.0" encoding="koi8-r"?> counts only at the very start.
  if (StartsNoCase(s, 0, "<?xml")) {
    size_t i = 5;
    std::string_view name, value;
    while (i < s.size() && s[i] != '?' && NextAttribute(s, i, name, value)) {
      if (EqualsNoCase(name, "encoding")) {
        if (const int e = EncodingOfCharsetName(value)) return e;
        break;
      }
    }
  }
  size_t i = 0;
  while (i < s.size()) {
    const void* lt = std::memchr(s.data() + i, '<', s.size() - i);
    if (!lt) break;
    i = size_t(static_cast<const char*>(lt) - s.data());
    if (StartsNoCase(s, i, "<!--")) {
      const size_t end = s.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    if (StartsNoCase(s, i, "<meta") && i + 5 < s.size() && (IsSpace(s[i + 5]) || s[i + 5] == '/')) {
      i += 5;
      if (const int e = MetaEncoding(s, i)) return e;
      continue;
    }
    ++i;
  }
  return 0;
}

// --- Choosing the page -----------------------------------------------------------

// The Windows code page whose own letters a single-byte encoding's text is
// written in; 0 where it is itself one.
int NaturalPage(int encoding) {
  switch (encoding) {
    case 20866: case 21866: case 866: case 28595: case 10007: return 1251;
    case 28592: case 28616: return 1250;
    case 28597: return 1253;
    case 28593: return 1254;
    case 28594: case 28603: return 1257;
    case 28596: return 1256;
    case 28598: return 1255;
    default: return SystemCodePage();
  }
}

// The page, of the usual Windows pages, that holds the most of the text's
// characters (counted with repeats); the first of the list on a tie.
int PickPage(std::string_view bytes, int encoding) {
  std::vector<int> candidates{NaturalPage(encoding), SystemCodePage(), 1251, 1252, 1250, 1253, 1254, 1257};
  // Count each character once per page: a histogram of the text's
  // characters above ASCII, then a look-up per distinct character.
  std::vector<uint32_t> counts(0x10000, 0);
  uint64_t astral = 0, total = 0;
  DecodeAny(bytes, encoding, [&](char32_t c) {
    if (c < 0x80) return;
    ++total;
    if (c < 0x10000) ++counts[c];
    else ++astral;
  });
  if (total == astral) return candidates.front();
  int best = candidates.front();
  uint64_t bestFit = 0;
  bool first = true;
  for (int page : candidates) {
    const TCodePage& cp = TCodePage::Get(page);
    // Each character once, even where two bytes of a page share it.
    std::array<char32_t, 128> chars{};
    for (int i = 128; i < 256; ++i) chars[size_t(i - 128)] = cp.ToUnicode(uint8_t(i));
    std::sort(chars.begin(), chars.end());
    uint64_t fit = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
      const char32_t c = chars[i];
      if ((i > 0 && chars[i - 1] == c) || c >= 0x10000 || c == kReplacement) continue;
      fit += counts[c];
    }
    if (first || fit > bestFit) {
      best = page;
      bestFit = fit;
      first = false;
    }
  }
  return best;
}

bool IsWindowsPage(int page) { return (page >= 1250 && page <= 1258) || page == 874; }

}  // namespace

int EncodingOfCharsetName(std::string_view raw) {
  size_t a = 0, b = raw.size();
  while (a < b && IsSpace(raw[a])) ++a;
  while (b > a && IsSpace(raw[b - 1])) --b;
  std::string name;
  for (size_t i = a; i < b; ++i) name += LowerAscii(raw[i]);
  if (name.empty() || name.size() > 40) return 0;
  auto has = [&](std::string_view w) { return name.find(w) != std::string::npos; };
  // A META that says UTF-16 cannot have been read as UTF-16 to be found:
  // browsers take it for UTF-8, and so does this reader.
  if (has("utf-8") || has("utf8") || has("utf-16") || has("utf16") || name == "unicode-1-1-utf-8")
    return kUtf8;
  if (has("koi8")) return has("koi8-u") || has("koi8_u") || name == "koi8u" || has("koi8-ru") ? 21866 : 20866;
  if (has("866")) return 866;
  if (const size_t at = name.find("8859"); at != std::string::npos) {
    size_t i = at + 4;
    while (i < name.size() && (name[i] == '-' || name[i] == '_')) ++i;
    int n = 0, digits = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 2) n = n * 10 + (name[i++] - '0'), ++digits;
    if (n == 1) return 1252;
    if (n == 9) return 1254;
    if (n >= 2 && n <= 16 && n != 12) return 28590 + n;
    return 0;
  }
  if (const size_t at = name.find("125"); at != std::string::npos && at + 3 < name.size()) {
    const char d = name[at + 3];
    if (d >= '0' && d <= '8') return 1250 + (d - '0');
  }
  if (name == "latin1" || name == "latin-1" || name == "l1" || name == "ascii" || name == "us-ascii" ||
      name == "iso-ir-100" || name == "cp819" || name == "ibm819")
    return 1252;
  if (name == "cyrillic" || name == "csisolatincyrillic") return 28595;
  if (has("874") || has("tis-620")) return 874;
  if (has("mac") && has("cyrillic")) return 10007;
  if (name == "macintosh" || name == "mac" || name == "x-mac-roman" || name == "csmacintosh") return 10000;
  return 0;
}

bool AppendInCodePage(const TCodePage& page, char32_t ch, std::string& out) {
  uint8_t b = 0;
  if (page.Encode(ch, b)) {
    out += char(b);
    return true;
  }
  if (IsInvisibleFormat(ch)) return true;
  if (const TFallback* f = FindFallback(ch)) {
    if (f->Alt && page.Encode(f->Alt, b)) {
      out += char(b);
      return true;
    }
    out += f->Text;
    return true;
  }
  if (std::string_view t = PlainFallback(ch); !t.empty()) {
    // A capital Cyrillic or Greek letter written in Latin starts with a capital.
    const size_t at = out.size();
    out += t;
    const bool capital = (ch >= 0x0410 && ch <= 0x042F) || ch == 0x0401 || (ch >= 0x0391 && ch <= 0x03A9);
    if (capital && out[at] >= 'a' && out[at] <= 'z') out[at] = char(out[at] - 32);
    return true;
  }
  out += '?';
  return false;
}

namespace {

// Whether the bytes are UTF-8 with at least one character outside ASCII.
// Text in a single-byte code page hardly ever is: its letters above 127
// would have to fall into lead and continuation bytes in the right order
// all through the page.
bool LooksLikeUtf8(std::string_view s) {
  bool multiByte = false;
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = uint8_t(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // Overlong forms and surrogates are not text either.
    const TUtf8Lead lead = Utf8Lead(b);
    const size_t n = size_t(lead.Need) + 1;
    if (lead.Need == 0 || i + n > s.size()) return false;
    const uint8_t b1 = uint8_t(s[i + 1]);
    if (b1 < lead.Lower || b1 > lead.Upper) return false;
    for (size_t k = 2; k < n; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    multiByte = true;
    i += n;
  }
  return multiByte;
}

// The Russian code page undeclared text is written in, told by its most
// common letters (о е а и н т с), which each code page puts at other bytes;
// 0 when the text gives no clear answer. The letters are counted in lower
// and in upper case, the larger count standing for the page, so that a
// page set in capitals is not taken for another code page's small letters.
int GuessCyrillicPage(std::string_view s) {
  static constexpr struct {
    int CodePage;
    uint8_t Lower[7], Upper[7];
  } kPages[] = {
      {1251, {0xEE, 0xE5, 0xE0, 0xE8, 0xED, 0xF2, 0xF1}, {0xCE, 0xC5, 0xC0, 0xC8, 0xCD, 0xD2, 0xD1}},
      {20866, {0xCF, 0xC5, 0xC1, 0xC9, 0xCE, 0xD4, 0xD3}, {0xEF, 0xE5, 0xE1, 0xE9, 0xEE, 0xF4, 0xF3}},
      {866, {0xAE, 0xA5, 0xA0, 0xA8, 0xAD, 0xE2, 0xE1}, {0x8E, 0x85, 0x80, 0x88, 0x8D, 0x92, 0x91}},
  };
  // The start of a page says as much as the whole of a long one.
  std::array<size_t, 256> counts{};
  for (char c : s.substr(0, 64 * 1024)) ++counts[uint8_t(c)];
  size_t best = 0, second = 0;
  int page = 0;
  for (const auto& p : kPages) {
    size_t lower = 0, upper = 0;
    for (uint8_t b : p.Lower) lower += counts[b];
    for (uint8_t b : p.Upper) upper += counts[b];
    const size_t score = std::max(lower, upper);
    if (score > best) {
      second = best;
      best = score;
      page = p.CodePage;
    } else if (score > second) {
      second = score;
    }
  }
  // A few dozen letters, and clearly more of one page's than of another's.
  if (best < 20 || 2 * best < 3 * second) return 0;
  return page;
}

}  // namespace

TDecodedPage DecodePageBytes(std::string bytes, bool markup) {
  TDecodedPage page;
  size_t bom = 0;
  int encoding = 0;
  auto starts = [&](std::string_view mark) { return bytes.compare(0, mark.size(), mark) == 0; };
  if (starts("\xEF\xBB\xBF")) {
    encoding = kUtf8;
    bom = 3;
  } else if (starts("\xFF\xFE")) {
    encoding = kUtf16LE;
    bom = 2;
  } else if (starts("\xFE\xFF")) {
    encoding = kUtf16BE;
    bom = 2;
  }
  if (encoding) {
    page.By = TDeclaredBy::Bom;
  } else if (markup) {
    encoding = ScanDeclaration(bytes);
    if (encoding) page.By = TDeclaredBy::Meta;
  }
  if (!encoding) {
    // Nothing declared. Pages and text files saved as UTF-8, and Russian
    // ones in KOI8-R or the DOS code page, are common in old collections
    // and unreadable as bytes of the system code page; they are recognised
    // by their text. Text in the system code page itself stays as it came.
    if (LooksLikeUtf8(bytes)) {
      encoding = kUtf8;
    } else if (SystemCodePage() == 1251) {
      const int guessed = GuessCyrillicPage(bytes);
      if (guessed != 1251) encoding = guessed;
    }
    if (encoding) page.By = TDeclaredBy::Content;
  }
  page.Declared = encoding;
  if (!encoding) {
    page.Text = std::move(bytes);
    return page;
  }
  if (IsWindowsPage(encoding)) {
    page.CodePage = encoding;
    page.Text = std::move(bytes);
    return page;
  }
  const std::string_view body = std::string_view(bytes).substr(bom);
  const bool ascii =
      encoding != kUtf16LE && encoding != kUtf16BE &&
      std::all_of(body.begin(), body.end(), [](char c) { return uint8_t(c) < 0x80; });
  if (ascii) {
    // Nothing to transcode: the text reads the same in the usual page.
    page.CodePage = NaturalPage(encoding);
    page.Text.assign(body);
    return page;
  }
  page.CodePage = PickPage(body, encoding);
  const TCodePage& target = TCodePage::Get(page.CodePage);
  page.Text.reserve(body.size());
  DecodeAny(body, encoding, [&](char32_t c) {
    if (c < 0x80) {
      page.Text += char(c);
    } else if (!AppendInCodePage(target, c, page.Text)) {
      ++page.Replaced;
    }
  });
  return page;
}

}  // namespace kniga
