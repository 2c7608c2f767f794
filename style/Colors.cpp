/*
 * Turns colour text into a TColor and keeps the table of names it knows. ColorFromString trims and
 * lower-cases the text, tries the remembered result of the last success, then the names, and hands
 * what is left to ParseRgb or ParseHex. Those two add ExplicitColorFlag, while table colours go
 * out without it. The remembered result is kept per thread and changes on success, so a failed
 * parse leaves both it and the caller's colour as they were.
 */
#include "style/Colors.h"

#include <cmath>
#include <unordered_map>

#include "style/StyleText.h"

namespace kniga {

namespace {

constexpr TColor Rgb(unsigned v) {  // written as 0xRRGGBB, stored red-low
  // For 0xf0f8ff the red F0 moves to the low byte, green F8 stays and blue FF moves up, giving
  // 0xFFF8F0. The top byte stays zero, so no entry built this way carries ExplicitColorFlag.
  return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

// Names must be written in lower case, because the text looked up has been lower-cased and the
// comparison is exact. ColorNameTable hands out this array directly, so the order of the entries
// is visible to its callers.
const TColorName kNames[] = {
    {"transparent", NoColor},       {"black", Rgb(0x000000)},        {"maroon", Rgb(0x800000)},
    {"green", Rgb(0x008000)},       {"olive", Rgb(0x808000)},        {"navy", Rgb(0x000080)},
    {"purple", Rgb(0x800080)},      {"teal", Rgb(0x008080)},         {"gray", Rgb(0x808080)},
    {"silver", Rgb(0xc0c0c0)},      {"red", Rgb(0xff0000)},          {"lime", Rgb(0x00ff00)},
    {"yellow", Rgb(0xffff00)},      {"blue", Rgb(0x0000ff)},         {"fuchsia", Rgb(0xff00ff)},
    {"aqua", Rgb(0x00ffff)},        {"white", Rgb(0xffffff)},        {"aliceblue", Rgb(0xf0f8ff)},
    {"antiquewhite", Rgb(0xfaebd7)}, {"aquamarine", Rgb(0x7fffd4)},  {"azure", Rgb(0xf0ffff)},
    {"beige", Rgb(0xf5f5dc)},       {"bisque", Rgb(0xffe4c4)},       {"blanchedalmond", Rgb(0xffebcd)},
    {"blueviolet", Rgb(0x8a2be2)},  {"brown", Rgb(0xa52a2a)},        {"burlywood", Rgb(0xdeb887)},
    {"cadetblue", Rgb(0x5f9ea0)},   {"chartreuse", Rgb(0x7fff00)},   {"chocolate", Rgb(0xd2691e)},
    {"coral", Rgb(0xff7f50)},       {"cornflowerblue", Rgb(0x6495ed)}, {"cornsilk", Rgb(0xfff8dc)},
    {"crimson", Rgb(0xdc143c)},     {"cyan", Rgb(0x00ffff)},         {"darkblue", Rgb(0x00008b)},
    {"darkcyan", Rgb(0x008b8b)},    {"darkgoldenrod", Rgb(0xb8860b)}, {"darkgray", Rgb(0xa9a9a9)},
    {"darkgreen", Rgb(0x006400)},   {"darkkhaki", Rgb(0xbdb76b)},    {"darkmagenta", Rgb(0x8b008b)},
    {"darkolivegreen", Rgb(0x556b2f)}, {"darkorange", Rgb(0xff8c00)}, {"darkorchid", Rgb(0x9932cc)},
    {"darkred", Rgb(0x8b0000)},     {"darksalmon", Rgb(0xe9967a)},   {"darkseagreen", Rgb(0x8fbc8f)},
    {"darkslateblue", Rgb(0x483d8b)}, {"darkslategray", Rgb(0x2f4f4f)}, {"darkturquoise", Rgb(0x00ced1)},
    {"darkviolet", Rgb(0x9400d3)},  {"deeppink", Rgb(0xff1493)},     {"deepskyblue", Rgb(0x00bfff)},
    {"dimgray", Rgb(0x696969)},     {"dodgerblue", Rgb(0x1e90ff)},   {"firebrick", Rgb(0xb22222)},
    {"floralwhite", Rgb(0xfffaf0)}, {"forestgreen", Rgb(0x228b22)},  {"gainsboro", Rgb(0xdcdcdc)},
    {"ghostwhite", Rgb(0xf8f8ff)},  {"gold", Rgb(0xffd700)},         {"goldenrod", Rgb(0xdaa520)},
    {"greenyellow", Rgb(0xadff2f)}, {"honeydew", Rgb(0xf0fff0)},     {"hotpink", Rgb(0xff69b4)},
    {"indianred", Rgb(0xcd5c5c)},   {"indigo", Rgb(0x4b0082)},       {"ivory", Rgb(0xfffff0)},
    {"khaki", Rgb(0xf0e68c)},       {"lavender", Rgb(0xe6e6fa)},     {"lavenderblush", Rgb(0xfff0f5)},
    {"lawngreen", Rgb(0x7cfc00)},   {"lemonchiffon", Rgb(0xfffacd)}, {"lightblue", Rgb(0xadd8e6)},
    {"lightcoral", Rgb(0xf08080)},  {"lightcyan", Rgb(0xe0ffff)},    {"lightgoldenrodyellow", Rgb(0xfafad2)},
    {"lightgreen", Rgb(0x90ee90)},  {"lightgrey", Rgb(0xd3d3d3)},    {"lightpink", Rgb(0xffb6c1)},
    {"lightsalmon", Rgb(0xffa07a)}, {"lightseagreen", Rgb(0x20b2aa)}, {"lightskyblue", Rgb(0x87cefa)},
    {"lightslategray", Rgb(0x778899)}, {"lightsteelblue", Rgb(0xb0c4de)}, {"lightyellow", Rgb(0xffffe0)},
    {"limegreen", Rgb(0x32cd32)},   {"linen", Rgb(0xfaf0e6)},        {"magenta", Rgb(0xff00ff)},
    {"mediumaquamarine", Rgb(0x66cdaa)}, {"mediumblue", Rgb(0x0000cd)}, {"mediumorchid", Rgb(0xba55d3)},
    {"mediumpurple", Rgb(0x9370db)}, {"mediumseagreen", Rgb(0x3cb371)}, {"mediumslateblue", Rgb(0x7b68ee)},
    {"mediumspringgreen", Rgb(0x00fa9a)}, {"mediumturquoise", Rgb(0x48d1cc)}, {"mediumvioletred", Rgb(0xc71585)},
    {"midnightblue", Rgb(0x191970)}, {"mintcream", Rgb(0xf5fffa)},   {"mistyrose", Rgb(0xffe4e1)},
    {"moccasin", Rgb(0xffe4b5)},    {"navajowhite", Rgb(0xffdead)},  {"oldlace", Rgb(0xfdf5e6)},
    {"olivedrab", Rgb(0x6b8e23)},   {"orange", Rgb(0xffa500)},       {"orangered", Rgb(0xff4500)},
    {"orchid", Rgb(0xda70d6)},      {"palegoldenrod", Rgb(0xeee8aa)}, {"palegreen", Rgb(0x98fb98)},
    {"paleturquoise", Rgb(0xafeeee)}, {"palevioletred", Rgb(0xdb7093)}, {"papayawhip", Rgb(0xffefd5)},
    {"peachpuff", Rgb(0xffdab9)},   {"peru", Rgb(0xcd853f)},         {"pink", Rgb(0xffc0cb)},
    {"plum", Rgb(0xdda0dd)},        {"powderblue", Rgb(0xb0e0e6)},   {"rosybrown", Rgb(0xbc8f8f)},
    {"royalblue", Rgb(0x4169e1)},   {"saddlebrown", Rgb(0x8b4513)},  {"salmon", Rgb(0xfa8072)},
    {"sandybrown", Rgb(0xf4a460)},  {"seagreen", Rgb(0x2e8b57)},     {"seashell", Rgb(0xfff5ee)},
    {"sienna", Rgb(0xa0522d)},      {"skyblue", Rgb(0x87ceeb)},      {"slateblue", Rgb(0x6a5acd)},
    {"slategray", Rgb(0x708090)},   {"snow", Rgb(0xfffafa)},         {"springgreen", Rgb(0x00ff7f)},
    {"steelblue", Rgb(0x4682b4)},   {"tan", Rgb(0xd2b48c)},          {"thistle", Rgb(0xd8bfd8)},
    {"tomato", Rgb(0xff6347)},      {"turquoise", Rgb(0x40e0d0)},    {"violet", Rgb(0xee82ee)},
    {"wheat", Rgb(0xf5deb3)},       {"whitesmoke", Rgb(0xf5f5f5)},   {"yellowgreen", Rgb(0x9acd32)},
};

// Runs of table cells and list items repeat one colour text many times; the
// last success is remembered. The cache is keyed on the hash requirement as
// well, so that a bare "f00" accepted without "#" is not later accepted
// where a "#" is required.
struct TColorCache {
  // The text after trimming and lower-casing, so " RED" and "red" share one entry.
  std::string Text;
  bool NeedHash = false;
  // The finished result, with ExplicitColorFlag if the parse added it.
  TColor Color = 0;
  // False until the first success on this thread; without it the empty starting Text would match
  // an empty input.
  bool Valid = false;
};
// One per thread, so the cache is read and written without a lock.
thread_local TColorCache gColorCache;

// The whole text must be hexadecimal digits, one to eight of them, which keeps the value within 32
// bits. v is written on success alone.
bool ReadHex(std::string_view s, TColor& v) {
  if (s.empty() || s.size() > 8) return false;
  TColor r = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Each digit pushes the earlier ones up four bits: "1f" gives 1, then 0x1F.
    r = (r << 4) | TColor(d);
  }
  v = r;
  return true;
}

// One component of rgb(...), as a number or a percentage, brought into 0 to 255. A part that
// cannot be read counts as 0 and does not make the whole colour fail.
int RgbPart(std::string_view part) {
  part = TrimText(part);
  int v = 0;
  if (part.find('%') != std::string_view::npos) {
    std::string t;
    for (char c : part)
      if (c != '%') t += c;
    double d = 0;
    // 2.55 maps 100% to 255 and 20% to 51. "120%" gives 306 here and is cut to 255 by the return
    // below.
    v = ReadReal(t, d) ? RoundEven(d * 2.55) : 0;
  } else if (!ReadInteger(part, v)) {
    v = 0;
  }
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The caller must have found "rgb" in the text: the position is used without a test, and a failed
// find would wrap around when 3 is added.
bool ParseRgb(std::string_view s, TColor& color) {
  size_t at = s.find("rgb");
  std::string_view rest = s.substr(at + 3);
  // The bracket need not follow "rgb" directly, so "rgb (1,2,3)" is read as well. A missing
  // opening or closing bracket refuses the text.
  size_t open = rest.find('(');
  if (open == std::string_view::npos) return false;
  size_t close = rest.find(')', open + 1);
  if (close == std::string_view::npos) return false;
  std::string_view inner = rest.substr(open + 1, close - open - 1);
  std::string_view parts[3];
  // The first two parts end at a comma and the third is whatever remains. "255, 128, 0" splits
  // into "255", " 128" and " 0"; RgbPart trims the spaces.
  for (int i = 0; i < 2; ++i) {
    size_t comma = inner.find(',');
    if (comma == std::string_view::npos) {
      parts[i] = {};
    } else {
      parts[i] = inner.substr(0, comma);
      inner = inner.substr(comma + 1);
    }
  }
  parts[2] = inner;
  color = MakeRGB(RgbPart(parts[0]), RgbPart(parts[1]), RgbPart(parts[2])) | ExplicitColorFlag;
  return true;
}

// Reads the digits after the last "#", or the whole text when there is none and needHash allows
// it. Text in front of the "#" is ignored.
bool ParseHex(std::string_view s, bool needHash, TColor& color) {
  size_t hash = s.rfind('#');
  if (hash == std::string_view::npos) {
    if (needHash) return false;
  } else {
    s = s.substr(hash + 1);
  }
  // Trimmed again because spaces may stand between "#" and the digits.
  s = TrimText(s);
  std::string digits;
  // Up to three digits are doubled: "f80" becomes "ff8800". An empty text stays empty here and is
  // refused by ReadHex.
  if (s.size() <= 3) {
    for (char c : s) digits.append(2, c);
  } else {
    digits = s;
  }
  TColor v = 0;
  if (!ReadHex(digits, v)) return false;
  // The value has red in its high part, so it is taken apart and rebuilt through MakeRGB. Of eight
  // digits the first two are dropped by the masks: "80ff0000" gives the same colour as "ff0000".
  color = MakeRGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) | ExplicitColorFlag;
  return true;
}

}  // namespace

// The count comes from the array itself, so it follows when entries are added. The pointer stays
// good for the whole run and is not the caller's to free.
const TColorName* ColorNameTable(int& count) {
  count = int(sizeof kNames / sizeof *kNames);
  return kNames;
}

bool ColorFromString(std::string_view text, bool needHash, TColor& color) {
  std::string s = LowerText(TrimText(text));
  TColorCache& cache = gColorCache;
  if (cache.Valid && cache.NeedHash == needHash && cache.Text == s) {
    color = cache.Color;
    return true;
  }
  TColor result = 0;
  bool ok = false;
  // Text starting with "#" or holding "rgb(" cannot be a name, so the look-up is skipped.
  if (!s.empty() && s.front() != '#' && !Contains(s, "rgb(")) {
    // Built once, on the first look-up, and shared by all threads; the language makes that
    // initialisation thread-safe. The keys are views of the string literals in kNames, which
    // outlive the map.
    static const std::unordered_map<std::string_view, TColor> names = [] {
      std::unordered_map<std::string_view, TColor> t;
      for (const TColorName& n : kNames) t.emplace(n.Name, n.Color);  // first entry of a name wins
      return t;
    }();
    auto it = names.find(s);
    if (it != names.end()) {
      result = it->second;
      ok = true;
    }
  }
  // A word that is no name may still be bare hexadecimal: "f00" gives red when needHash is false
  // and fails when it is true.
  if (!ok) ok = Contains(s, "rgb") ? ParseRgb(s, result) : ParseHex(s, needHash, result);
  // Leaves before the cache is touched, so a failure does not displace the last good result.
  if (!ok) return false;
  cache.Text = std::move(s);
  cache.NeedHash = needHash;
  cache.Color = result;
  cache.Valid = true;
  color = result;
  return true;
}

}  // namespace kniga
