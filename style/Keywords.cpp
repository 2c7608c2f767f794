/*
 * Turns the words of the keyword properties into the integers that stack entries store. Each
 * property that has a table is looked up through Find, and KeywordValue picks the table by
 * property index; visibility is tested by hand because its unknown words are treated differently.
 * TProperties writes the results through KeywordValue and its getters cast the integers back to
 * the same enumerations, so a table and its getter must agree on the type.
 */
#include "style/Keywords.h"

#include <array>
#include <utility>

#include "style/Properties.h"

namespace kniga {

namespace {

// Scans the table in order, which is enough for at most ten entries. A miss gives -1, so no
// enumeration kept in a table may use that number, or a known word would read back as unknown.
template <size_t N>
int Find(const std::array<std::pair<std::string_view, int>, N>& table, std::string_view word) {
  for (const auto& [name, value] : table)
    if (name == word) return value;
  return UnknownKeyword;
}

constexpr std::array<std::pair<std::string_view, int>, 3> kFloat{
    {{"left", oaLeft}, {"right", oaRight}, {"none", oaNone}}};
constexpr std::array<std::pair<std::string_view, int>, 4> kClear{{{"left", int(TClear::Left)},
                                                                 {"right", int(TClear::Right)},
                                                                 {"both", int(TClear::Both)},
                                                                 {"none", int(TClear::None)}}};
constexpr std::array<std::pair<std::string_view, int>, 2> kPosition{
    {{"absolute", int(TPosition::Absolute)}, {"relative", int(TPosition::Relative)}}};
constexpr std::array<std::pair<std::string_view, int>, 5> kVertAlign{{{"top", int(TVertAlign::Top)},
                                                                     {"text-top", int(TVertAlign::TextTop)},
                                                                     {"middle", int(TVertAlign::Middle)},
                                                                     {"baseline", int(TVertAlign::Baseline)},
                                                                     {"bottom", int(TVertAlign::Bottom)}}};
constexpr std::array<std::pair<std::string_view, int>, 10> kListStyle{{{"blank", lsBlank},
                                                                      {"circle", lsCircle},
                                                                      {"decimal", lsDecimal},
                                                                      {"disc", lsDisc},
                                                                      {"lower-alpha", lsLowerAlpha},
                                                                      {"lower-roman", lsLowerRoman},
                                                                      {"none", lsNone},
                                                                      {"square", lsSquare},
                                                                      {"upper-alpha", lsUpperAlpha},
                                                                      {"upper-roman", lsUpperRoman}}};

}  // namespace

// Must list the same properties as the cases of KeywordValue: one listed here without a case there
// would be stored as text, and its getter would find no keyword in it.
bool IsKeywordProp(int index) {
  return index == piFloat || index == piClear || index == piPosition || index == piVisibility ||
         index == piListStyleType || index == piVerticalAlign;
}

TPropValue KeywordValue(int index, std::string_view word) {
  switch (index) {
    case piFloat: return Find(kFloat, word);
    case piClear: return Find(kClear, word);
    // "static" and any other word place the box as it comes.
    case piPosition: return Find(kPosition, word);
    case piVerticalAlign: return Find(kVertAlign, word);
    case piListStyleType: return Find(kListStyle, word);
    // An unknown word gives an empty value here, not UnknownKeyword, so that SetPropByIndex can
    // tell it apart and keep the earlier visibility.
    case piVisibility:
      if (word == "visible") return int(TVisibility::Visible);
      if (word == "hidden") return int(TVisibility::Hidden);
      return {};
    // Any other property keeps its word as text.
    default: return TPropValue(word);
  }
}

}  // namespace kniga
