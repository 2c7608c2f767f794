#include "base/StringHelpers.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace kniga {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t FindNoCase(const std::string& s, std::string_view what) {
  if (what.size() > s.size()) return std::string::npos;
  for (size_t i = 0; i + what.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < what.size()) {
      char c = s[i + k];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      if (c != what[k]) break;
      ++k;
    }
    if (k == what.size()) return i;
  }
  return std::string::npos;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// UrlToFileName, telling whether a file-scheme prefix was removed.
std::string UrlToFileNameImpl(std::string_view url, bool& wasFileUrl) {
  std::string s = DecodePercent(url);
  wasFileUrl = false;
  if (s.find('/') != std::string::npos) {
    size_t at = FindNoCase(s, "file:///");
    if (at != std::string::npos) {
      // "file:///C|/x" names a drive; "file:///home/x" names an absolute
      // path, whose leading "/" has to survive on this file system.
      const bool drive = at + 9 < s.size() && IsAsciiLetter(s[at + 8]) &&
                         (s[at + 9] == '|' || s[at + 9] == ':');
      s.erase(at, drive ? 8 : 7);
      wasFileUrl = true;
    } else if ((at = FindNoCase(s, "file://")) != std::string::npos) {
      s.erase(at, 7);
      wasFileUrl = true;
    }
    for (char& c : s)
      if (c == '|') c = ':';
  }
  // Pages written on Windows use backslashes in links.
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

}  // namespace

std::string TrimCtl(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && uint8_t(s[b]) <= 32) ++b;
  while (e > b && uint8_t(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

std::string DecodePercent(std::string_view in) {
  // Each round decodes the first "%" of the whole string. Everything before
  // it is final (it holds no "%"), so one pass from left to right does the
  // same work without rescanning; a decoded "%" becomes the next round's
  // first "%" in place.
  std::string src(in);
  std::string out;
  out.reserve(src.size());
  size_t j = 0;
  while (j < src.size()) {
    if (src[j] != '%') {
      out += src[j++];
      continue;
    }
    const bool decodable = !out.empty() && j + 2 < src.size() && HexDigit(src[j + 1]) >= 0 &&
                           HexDigit(src[j + 2]) >= 0;
    if (!decodable) {
      out.append(src, j, std::string::npos);
      return out;
    }
    const char decoded = char(HexDigit(src[j + 1]) * 16 + HexDigit(src[j + 2]));
    if (decoded == '%') {
      src[j + 2] = '%';
      j += 2;
    } else {
      out += decoded;
      j += 3;
    }
  }
  return out;
}

std::string UrlToFileName(std::string_view s) {
  bool wasFileUrl;
  return UrlToFileNameImpl(s, wasFileUrl);
}

std::string UrlToFileNameBase(std::string_view s, std::string_view base) {
  bool wasFileUrl;
  std::string name = UrlToFileNameImpl(s, wasFileUrl);
  const bool rootRelative = !name.empty() && name[0] == '/' && (name.size() == 1 || name[1] != '/');
  if (rootRelative && !wasFileUrl) name.insert(0, base);
  return name;
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

namespace {
char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
  return true;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerAsciiChar(c);
  return r;
}

bool ParseDecimalRounded(std::string_view s, int& result) {
  bool negative = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::string_view body = s.substr(i);
  // from_chars would also take "inf", "nan" and hexadecimal forms.
  if (body.empty() || !((body[0] >= '0' && body[0] <= '9') || body[0] == '.')) return false;
  bool anyDigit = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') anyDigit = true;
    if (c == 'e' || c == 'E') break;
  }
  if (!anyDigit) return false;
  double value = 0;
  const char* first = body.data();
  const char* last = body.data() + body.size();
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last) return false;
  if (ec == std::errc::result_out_of_range) {
    // Either too large or too small for a double: tell them by the exponent.
    const size_t e = body.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-';
    value = tiny ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc()) {
    return false;
  }
  if (negative) value = -value;
  const double r = std::nearbyint(value);  // the default rounding mode sends halves to even
  if (r >= double(INT_MAX)) result = INT_MAX;
  else if (r <= double(INT_MIN)) result = INT_MIN;
  else result = int(r);
  return true;
}

}  // namespace kniga
