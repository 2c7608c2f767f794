// Single-byte code pages.
//
// Page text stays in its own bytes everywhere inside the engine; it becomes
// Unicode only where it meets the platform (drawing, clipboard, titles).
// Tables come from iconv once per code page and are cached for the run.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <string_view>

namespace kniga {

class TCodePage {
 public:
  // The table for a Windows code-page number (1251, 1252, 866, 20866 for
  // KOI8-R, 21866 for KOI8-U, 2859N for ISO-8859-N, 10000 for Mac Roman,
  // 10007 for Mac Cyrillic...). Unknown pages fall back to Latin-1.
  static const TCodePage& Get(int codePage);

  int Number() const { return number_; }
  // The Unicode character of a byte; undefined bytes map to U+FFFD.
  char32_t ToUnicode(uint8_t byte) const { return toUnicode_[byte]; }
  // The byte for a UTF-16 code unit, or '?' where the page has none.
  uint8_t FromUnicode(char32_t ch) const;
  // The byte for a character; false where the page has none.
  bool Encode(char32_t ch, uint8_t& byte) const;
  std::string ToUtf8(std::string_view bytes) const;
  std::u16string ToUtf16(std::string_view bytes) const;
  std::string FromUtf8(std::string_view utf8) const;
  // Upper and lower case of a byte by the Unicode rules of its character.
  uint8_t Upper(uint8_t byte) const { return upper_[byte]; }
  uint8_t Lower(uint8_t byte) const { return lower_[byte]; }

 private:
  explicit TCodePage(int number);
  int number_;
  std::array<char32_t, 256> toUnicode_{};
  std::array<uint8_t, 256> upper_{}, lower_{};
  // The upper half by character, sorted, for Encode.
  std::array<std::pair<char32_t, uint8_t>, 128> byChar_{};
};

// The system's single-byte code page (Windows-1251 unless changed at start).
int SystemCodePage();
void SetSystemCodePage(int codePage);

// Font charset number to code page; 1 (default) and the multi-byte charsets
// give the system code page.
int CodePageOfCharset(int charset);
// The font charset that shows a code page's bytes as themselves (204 for
// 1251, 0 for 1252...); 1 (default) for a page no font charset stands for.
int CharsetOfCodePage(int codePage);

}  // namespace kniga
