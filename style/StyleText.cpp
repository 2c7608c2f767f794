/*
 * Folds, trims and compares text byte by byte and reads numbers independently of the locale. Both
 * readers need the whole text to match and write the caller's value only on success.
 */
#include "style/StyleText.h"

#include <charconv>
#include <cmath>

namespace kniga {

std::string LowerText(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

// The result points into the caller's characters and must not outlive them; blank text gives an
// empty view.
std::string_view TrimText(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

bool ReadReal(std::string_view s, double& value) {
  if (s.empty()) return false;
  // from_chars takes "inf", "nan" and hexadecimal forms; a CSS number is
  // digits, one point, an exponent and signs only.
  bool digit = false;
  for (char c : s) {
    if (IsDigitChar(c)) digit = true;
    else if (c != '.' && c != '+' && c != '-' && c != 'e' && c != 'E') return false;
  }
  if (!digit) return false;
  std::string_view t = s;
  // from_chars accepts no leading plus, so it is dropped here; without the second sign check "+-5"
  // would read as -5.
  if (t.front() == '+') {
    t.remove_prefix(1);
    if (t.empty() || t.front() == '-' || t.front() == '+') return false;
  }
  double v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  // Catches misplaced signs and points: "1-2" stops after the 1.
  if (p != t.data() + t.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Overflow reads as a huge value, underflow as zero; both are numbers.
    bool neg = t.front() == '-';
    size_t e = t.find_first_of("eE");
    bool negExp = e != std::string_view::npos && e + 1 < t.size() && t[e + 1] == '-';
    v = negExp ? 0.0 : (neg ? -HUGE_VAL : HUGE_VAL);
  } else if (ec != std::errc()) {
    return false;
  }
  value = v;
  return true;
}

bool ReadInteger(std::string_view s, int& value) {
  if (s.empty()) return false;
  std::string_view t = s;
  if (t.front() == '+') t.remove_prefix(1);
  if (t.empty() || t.front() == '+') return false;
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  // Unlike ReadReal, a range error fails here: 2147483648 is refused with a 32-bit int.
  if (ec != std::errc() || p != t.data() + t.size()) return false;
  value = v;
  return true;
}

int RoundEven(double v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(v));
}

}  // namespace kniga
