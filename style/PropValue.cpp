/*
 * Implements the parts of a property value that deal with shared text, comparison and hashing. A
 * text lives in a counted block that the last value holding it deletes; the other kinds are stored
 * in place. Equality, ordering and Hash follow one rule for NaN, so that values work as keys in
 * both ordered and hashed containers. TextValue adds a set of ready-made texts that repeated
 * keywords share.
 */
#include "style/PropValue.h"

#include <array>
#include <cmath>
#include <functional>

namespace kniga {

TPropValue::TPropValue(std::string_view text) : kind_(TKind::Text) {
  // The count starts at one, for this value itself.
  u_.Text = new TShared{{1}, std::string(text)};
}

void TPropValue::ReleaseText() noexcept {
  // fetch_sub returns the count before the subtraction, so 1 marks the last holder. The
  // acquire-release order makes other threads' use of the text finish before the delete.
  if (u_.Text->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete u_.Text;
}

// Expects equal kinds, which the caller has checked; it reads the union by the kind of `a` alone.
bool TPropValue::SameData(const TPropValue& a, const TPropValue& b) {
  switch (a.kind_) {
    case TKind::Empty: return true;
    case TKind::Int: return a.u_.Int == b.u_.Int;
    case TKind::Real: return a.u_.Real == b.u_.Real || (std::isnan(a.u_.Real) && std::isnan(b.u_.Real));
    case TKind::Text: return a.u_.Text == b.u_.Text || a.u_.Text->Text == b.u_.Text->Text;
  }
  return false;
}

std::size_t TPropValue::Hash() const {
  switch (kind_) {
    case TKind::Empty: return 0x9e37;
    case TKind::Int: return std::hash<int>()(u_.Int) * 3 + 1;
    // All NaNs compare equal in SameData, so they must share one hash.
    case TKind::Real: return std::isnan(u_.Real) ? 7 : std::hash<double>()(u_.Real) * 3 + 2;
    case TKind::Text: return std::hash<std::string>()(u_.Text->Text) * 3;
  }
  return 0;
}

std::strong_ordering operator<=>(const TPropValue& a, const TPropValue& b) {
  if (a.kind_ != b.kind_) return a.kind_ <=> b.kind_;
  switch (a.kind_) {
    case TPropValue::TKind::Empty: return std::strong_ordering::equal;
    case TPropValue::TKind::Int: return a.u_.Int <=> b.u_.Int;
    case TPropValue::TKind::Real: {
      // A page can spell a NaN; it sorts after every number, so that sets
      // of values stay well-formed whatever they hold.
      const double x = a.u_.Real, y = b.u_.Real;
      if (std::isnan(x) || std::isnan(y)) return std::isnan(x) <=> std::isnan(y);
      if (x < y) return std::strong_ordering::less;
      if (y < x) return std::strong_ordering::greater;
      return std::strong_ordering::equal;
    }
    case TPropValue::TKind::Text:
      if (a.u_.Text == b.u_.Text) return std::strong_ordering::equal;
      return a.u_.Text->Text.compare(b.u_.Text->Text) <=> 0;
  }
  return std::strong_ordering::equal;
}

TPropValue TextValue(std::string_view text) {
  static constexpr std::string_view kWords[] = {
      "left",   "center", "right",  "justify", "top",    "middle", "bottom", "baseline", "none",
      "auto",   "normal", "bold",   "italic",  "underline", "disc", "circle", "square",  "decimal",
      "solid",  "hidden", "visible", "absolute", "relative", "both", "inherit"};
  // Made once and never freed: values copied from them may outlive any
  // static object.
  static const auto* shared = [] {
    auto* values = new std::array<TPropValue, std::size(kWords)>;
    for (size_t i = 0; i < std::size(kWords); ++i) (*values)[i] = TPropValue(kWords[i]);
    return values;
  }();
  // The longest word in the table, "underline", has nine characters, so longer texts skip the
  // search. Adding a longer word means raising this bound.
  if (text.size() <= 9)
    for (size_t i = 0; i < std::size(kWords); ++i)
      if (kWords[i] == text) return (*shared)[i];
  return TPropValue(text);
}

}  // namespace kniga
