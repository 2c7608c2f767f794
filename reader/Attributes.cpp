/*
 * Looks attributes up by linear search; the class and id readers build on it and lower-case what
 * they find.
 */
#include "reader/Attributes.h"

#include "base/StringHelpers.h"

namespace kniga {

void TAttributeList::Clear() {
  items_.clear();
  CachedID.clear();
}

const TAttribute* TAttributeList::Find(THtmlSymbol symbol) const {
  for (const TAttribute& a : items_)
    if (a.Symbol == symbol) return &a;
  return nullptr;
}

std::string TAttributeList::TheClass() const {
  const TAttribute* a = Find(syClass);
  return a ? LowerAscii(a->StrValue) : std::string();
}

std::string TAttributeList::TheID() const {
  // An empty cache can also mean no ID, so such a tag is searched again on each call.
  if (!CachedID.empty()) return CachedID;
  if (const TAttribute* a = Find(syId)) CachedID = LowerAscii(a->StrValue);
  return CachedID;
}

}  // namespace kniga
