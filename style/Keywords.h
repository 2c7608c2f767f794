// The keyword properties (float, clear, position, visibility, list style
// type, vertical align) are kept as enumerations in integer values, read
// from their words once when a rule or a STYLE attribute sets them, so that
// layout compares numbers instead of texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/ObjAlign.h"
#include "style/PropValue.h"

namespace kniga {

enum class TClear : uint8_t { None, Left, Right, Both };
enum class TVertAlign : uint8_t { Top, TextTop, Middle, Baseline, Bottom };
enum class TPosition : uint8_t { Static, Absolute, Relative };
// The numbers are those the default style sheet has always stored.
enum class TVisibility : uint8_t { Hidden = 1, Visible = 2 };

// The list-style-type kinds, in the order of their names.
enum TListStyleType {
  lsBlank, lsCircle, lsDecimal, lsDisc, lsLowerAlpha, lsLowerRoman, lsNone, lsSquare, lsUpperAlpha, lsUpperRoman
};

// A word a keyword property does not have. It is kept all the same: it
// stands in for the inherited or default value as the word would, and the
// getters answer as for no known word.
constexpr int UnknownKeyword = -1;

// Whether property `index` is a keyword property.
bool IsKeywordProp(int index);
// The value keyword property `index` keeps for `word`: its enumeration
// (float as the TObjAlign it means), UnknownKeyword,
// or empty for a visibility other than "visible" or "hidden", which is
// not taken at all. Words are compared exactly; the CSS reader has
// lowered them.
TPropValue KeywordValue(int index, std::string_view word);

}  // namespace kniga
