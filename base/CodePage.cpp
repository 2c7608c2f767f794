/*
 * Builds a 256-entry table for one single-byte code page by asking iconv about each byte in turn,
 * then derives case folding and a reverse lookup from it. Get builds a page on first request and
 * hands out the same object afterwards, so the conversions themselves are plain table reads. Text
 * leaves the page through ToUtf8 and ToUtf16 and enters it through FromUtf8, where each character
 * goes through FromUnicode to Encode. The system code page, a separate global, answers for font
 * charsets that have no page of their own.
 */
#include "base/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>

namespace kniga {
namespace {

// A plain int without a lock, so set it before other threads read it.
int g_systemCodePage = 1251;

const char* IconvName(int cp) {
  switch (cp) {
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 866: return "CP866";
    case 874: return "CP874";
    default: return nullptr;
  }
}

// The named pages must be tried first, because a number such as 20866 says nothing of its iconv
// name. The rest are built from the number: 28595 gives "ISO-8859-5" and 1251 gives "CP1251".
std::string IconvNameFor(int cp) {
  if (const char* n = IconvName(cp)) return n;
  // 28591 to 28605 are ISO-8859-1 to ISO-8859-15.
  if (cp >= 28591 && cp <= 28605) return "ISO-8859-" + std::to_string(cp - 28590);
  return "CP" + std::to_string(cp);
}

// For example, U+0430 takes the two-byte branch: 0xC0 | 0x10 is 0xD0 and 0x80 | 0x30 is 0xB0.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

TCodePage::TCodePage(int number) : number_(number) {
  for (int i = 0; i < 256; ++i) toUnicode_[i] = char32_t(i);  // Latin-1 fallback
  iconv_t cd = iconv_open("UTF-32LE", IconvNameFor(number).c_str());
  if (cd != iconv_t(-1)) {
    for (int i = 0; i < 256; ++i) {
      char in = char(i);
      char32_t out = 0;
      char* ip = &in;
      char* op = reinterpret_cast<char*>(&out);
      size_t il = 1, ol = sizeof out;
      // Returns the converter to its initial state, so nothing left from the previous byte affects
      // this one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // A complete character fills all four bytes of `out`, leaving `ol` at 0; anything else
      // counts as no character, even if iconv reports no error.
      if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != 0)
        toUnicode_[i] = i < 128 ? char32_t(i) : char32_t(0xFFFD);
      else
        toUnicode_[i] = out;
    }
    iconv_close(cd);
  }
  for (int i = 0; i < 256; ++i) {
    upper_[i] = lower_[i] = uint8_t(i);
  }
  // Case pairs are found inside the page itself, so a letter whose other case
  // lies outside the page keeps its byte.
  std::map<char32_t, uint8_t> byChar;
  // emplace keeps the first entry, so a character that two bytes share leads to the lower byte.
  for (int i = 0; i < 256; ++i) byChar.emplace(toUnicode_[i], uint8_t(i));
  for (int i = 0; i < 256; ++i) {
    char32_t c = toUnicode_[i];
    auto up = byChar.find(char32_t(std::towupper(wint_t(c))));
    auto lo = byChar.find(char32_t(std::towlower(wint_t(c))));
    // ASCII folds by fixed offset and skips the lookup below, so a locale with its own rule for a
    // letter such as "i" cannot change it.
    if (i < 128) {
      if (i >= 'a' && i <= 'z') upper_[i] = uint8_t(i - 32);
      if (i >= 'A' && i <= 'Z') lower_[i] = uint8_t(i + 32);
      continue;
    }
    if (up != byChar.end()) upper_[i] = up->second;
    if (lo != byChar.end()) lower_[i] = lo->second;
  }
  // towupper depends on the C locale; the Cyrillic block follows a fixed
  // offset, so make sure it folds even in the "C" locale.
  for (int i = 128; i < 256; ++i) {
    char32_t c = toUnicode_[i];
    if (c >= 0x430 && c <= 0x44F) {
      // In 1251, byte 0xE0 is U+0430; less 0x20 that is U+0410, byte 0xC0, and the pair is
      // recorded in both directions.
      auto it = byChar.find(c - 0x20);
      if (it != byChar.end()) { upper_[i] = it->second; lower_[it->second] = uint8_t(i); }
    } else if (c >= 0x450 && c <= 0x45F) {
      // The second row lies 0x50 apart: U+0451 pairs with U+0401.
      auto it = byChar.find(c - 0x50);
      if (it != byChar.end()) { upper_[i] = it->second; lower_[it->second] = uint8_t(i); }
    }
  }
  for (int i = 128; i < 256; ++i) byChar_[size_t(i - 128)] = {toUnicode_[i], uint8_t(i)};
  // Stable, so that a character two bytes share answers the lower byte.
  std::stable_sort(byChar_.begin(), byChar_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

const TCodePage& TCodePage::Get(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<TCodePage>> cache;
  // Held while a table is built too, so two threads cannot build the same page twice. Entries are
  // never removed, which keeps returned references valid.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[codePage];
  if (!slot) slot.reset(new TCodePage(codePage));
  return *slot;
}

uint8_t TCodePage::FromUnicode(char32_t ch) const {
  // Encode leaves the byte untouched on failure, so this preset is the answer for a missing
  // character.
  uint8_t b = '?';
  Encode(ch, b);
  return b;
}

bool TCodePage::Encode(char32_t ch, uint8_t& byte) const {
  if (ch < 128) {
    byte = uint8_t(ch);
    return true;
  }
  // An undefined byte stands for U+FFFD in the table; it encodes nothing.
  if (ch == 0xFFFD) return false;
  auto it = std::lower_bound(byChar_.begin(), byChar_.end(), ch,
                             [](const auto& entry, char32_t c) { return entry.first < c; });
  if (it == byChar_.end() || it->first != ch) return false;
  byte = it->second;
  return true;
}

std::string TCodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char b : bytes) AppendUtf8(out, toUnicode_[uint8_t(b)]);
  return out;
}

std::u16string TCodePage::ToUtf16(std::string_view bytes) const {
  std::u16string out;
  out.reserve(bytes.size());
  // One unit per byte, so offsets in the result match offsets in `bytes`.
  for (char b : bytes) out += char16_t(toUnicode_[uint8_t(b)]);
  return out;
}

std::string TCodePage::FromUtf8(std::string_view s) const {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    char32_t c;
    int len;
    // The lead byte's top bits give the length. With 0xD0 0xB0, 0xD0 leaves 0x10, and (0x10 << 6)
    // | 0x30 is U+0430.
    if (b < 0x80) { c = b; len = 1; }
    else if ((b >> 5) == 6) { c = b & 0x1F; len = 2; }
    else if ((b >> 4) == 14) { c = b & 0x0F; len = 3; }
    else if ((b >> 3) == 30) { c = b & 0x07; len = 4; }
    else { out += '?'; ++i; continue; }
    // A sequence cut off by the end of the input becomes a single '?' and ends the conversion.
    if (i + len > s.size()) { out += '?'; break; }
    for (int k = 1; k < len; ++k) c = (c << 6) | (uint8_t(s[i + k]) & 0x3F);
    out += char(FromUnicode(c));
    i += len;
  }
  return out;
}

int SystemCodePage() { return g_systemCodePage; }
void SetSystemCodePage(int codePage) { g_systemCodePage = codePage; }

int CharsetOfCodePage(int codePage) {
  switch (codePage) {
    case 1252: return 0;
    case 1253: return 161;
    case 1254: return 162;
    case 1258: return 163;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1251: return 204;
    case 874: return 222;
    case 1250: return 238;
    case 866: return 255;
    case 10000: return 77;
    default: return 1;
  }
}

// Reverses CharsetOfCodePage and must be kept in step with it. Charset 2 is the one-way case: it
// gives 1252, which maps back to 0.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 0: return 1252;
    case 2: return 1252;
    case 77: return 10000;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 866;
    default: return g_systemCodePage;
  }
}

}  // namespace kniga
