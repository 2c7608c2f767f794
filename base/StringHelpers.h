// String helpers shared by the reader, the viewers and the image loader:
// trimming, percent-decoding and turning link URLs into file names.
#pragma once

#include <string>
#include <string_view>

namespace kniga {

// Removes every character with a code up to 32 from both ends.
std::string TrimCtl(std::string_view s);

// Decodes "%XX" escapes one at a time, always at the first "%" of the string
// as it stands; stops at a "%" in first place, one with fewer than two
// characters after it, or one followed by no hexadecimal pair.
std::string DecodePercent(std::string_view s);

// A link URL as a local file name: percent-decoded, without a leading
// "file:///" or "file://" (any letter case), "|" turned into ":" and both
// "\" and "/" turned into "/". A file URL that names an absolute path keeps
// its leading "/" ("file:///home/x.htm" gives "/home/x.htm"), while the
// Windows form with a drive ("file:///C|/dir/x.htm") gives "C:/dir/x.htm".
std::string UrlToFileName(std::string_view s);

// UrlToFileName, then `base` put in front when the result begins with
// exactly one "/" (a name relative to the collection's root). A file URL is
// already complete and gets no base.
std::string UrlToFileNameBase(std::string_view s, std::string_view base);

// ASCII case changes (only a-z / A-Z change), as tag and attribute names,
// classes and ids are compared.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
// Equal but for the case of A-Z, without making lowered copies.
bool SameTextNoCase(std::string_view a, std::string_view b);

// A decimal real number ("12", "-3.5", "1e2", "+.5") rounded to the nearest
// integer with halves to even and clamped to the int range; nothing when the
// whole text is not such a number.
bool ParseDecimalRounded(std::string_view s, int& result);

}  // namespace kniga
