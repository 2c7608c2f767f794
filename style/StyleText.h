// Small text helpers of the style system: ASCII case folding, trimming of
// control characters and the locale-free number readers that CSS values use.
#pragma once

#include <string>
#include <string_view>

namespace kniga {

inline char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetterChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string LowerText(std::string_view s);
// Removes every character with a code up to 32 from both ends.
std::string_view TrimText(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);
bool Contains(std::string_view s, std::string_view part);

// The whole text as a decimal real ("12", "-0.5", "1e2", "+.5"); false for
// anything else, including "inf" and "nan".
bool ReadReal(std::string_view s, double& value);
// The whole text as a decimal integer with an optional sign; false otherwise
// or when it does not fit an int.
bool ReadInteger(std::string_view s, int& value);

// Nearest integer, halves to even, clamped to +-1e9 so that absurd input
// cannot overflow later arithmetic; NaN gives 0.
int RoundEven(double v);

}  // namespace kniga
