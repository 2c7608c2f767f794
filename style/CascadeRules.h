// The style rules one kind of element receives, looked up in the sheet once
// and kept for the elements of that kind that follow.
//
// What rules an element gets depends on its tag, class, id and
// pseudo-class; whether a contextual rule ("ul li p") applies depends also
// on the elements open around it, so such rules are kept as candidates and
// their ancestors are checked at each element.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kniga {

class TProperties;
class TStyleList;

// "tag.class#id:pseudo", any part missing; views into a rule's key.
struct TSimpleSelector {
  std::string_view Tag, Class, ID, Pseudo;
};

// Parts of a contextual key that are looked at: the subject and nine
// ancestors.
constexpr size_t MaxContextParts = 10;

// A contextual rule whose subject matches the element.
struct TContextRule {
  const TProperties* Rule = nullptr;
  std::string_view Subject;    // the key up to its first space
  unsigned long long Seq = 0;  // reading order among rules of one subject
  std::array<TSimpleSelector, MaxContextParts - 1> Ancestors;  // innermost first
  size_t AncestorCount = 0;
};

struct TElementRules {
  // Rules that apply without context, in the order they are merged.
  std::vector<const TProperties*> Direct;
  // Candidate contextual rules found under the tag, the class and the
  // pseudo-class, in the order of the sheet.
  std::array<std::vector<TContextRule>, 3> Context;
};

class TCascadeCache {
 public:
  // The rules of an element of this kind under `styles`. The reference is
  // good until the next call. Anything added to the sheet since the last
  // call is taken into account. Lists that share their rules (the same
  // generation) share what is kept, so one cache serves the pages read one
  // after another on a thread.
  const TElementRules& RulesFor(const TStyleList& styles, std::string_view tag, std::string_view pseudo,
                                std::string_view id, std::string_view cls);

 private:
  uint64_t generation_ = 0;
  std::unordered_map<std::string, TElementRules> byElement_;
  std::string key_;
  TElementRules scratch_;
};

}  // namespace kniga
