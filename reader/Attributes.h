// The attributes of the tag the reader has just read.
//
// One list serves a whole parse and is refilled for every tag, so anything a
// builder wants to keep from it (a class, an id, a value) must be copied out
// before the next GetSymbol.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reader/HtmlSymbols.h"

namespace kniga {

class TProperties;

struct TAttribute {
  THtmlSymbol Symbol = syUnknownAttr;
  // The numeric reading of the value; 1 for a BORDER written without a
  // value, 0 for any other attribute without one and for non-numbers.
  int IntValue = 0;
  // The value as written (references decoded in quoted values).
  std::string StrValue;
};

class TAttributeList {
 public:
  using const_iterator = std::vector<TAttribute>::const_iterator;

  // Drops every attribute and forgets the cached id. The inline properties
  // of the last TheStyle call stay until the next call replaces them.
  void Clear();
  void Add(TAttribute attribute) { items_.push_back(std::move(attribute)); }

  // The first attribute in tag order with that symbol, or nullptr.
  const TAttribute* Find(THtmlSymbol symbol) const;
  bool Find(THtmlSymbol symbol, const TAttribute*& attribute) const {
    attribute = Find(symbol);
    return attribute != nullptr;
  }

  // Lower-cased value of the first CLASS attribute, or "".
  std::string TheClass() const;
  // Lower-cased value of the first ID attribute, or ""; cached until Clear.
  std::string TheID() const;
  // The properties given by the STYLE attribute, parsed as a declaration
  // list; nullptr (and InlineProps left alone) when there is none. The
  // result is kept in InlineProps, replacing the previous one.
  // Defined beside the style-sheet reader (reader/AttributeStyle.cpp).
  TProperties* TheStyle();

  int Count() const { return int(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const TAttribute& operator[](int index) const { return items_[size_t(index)]; }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  // Shared so that a property-stack entry built from it can keep it alive.
  std::shared_ptr<TProperties> InlineProps;
  mutable std::string CachedID;

 private:
  std::vector<TAttribute> items_;
};

}  // namespace kniga
