// TAttributeList::TheStyle lives beside the style system because it needs
// the CSS reader; the rest of the attribute list is in Attributes.cpp.
#include "reader/Attributes.h"
#include "style/CssParser.h"
#include "style/Properties.h"

namespace kniga {

TProperties* TAttributeList::TheStyle() {
  const TAttribute* style = Find(syStyle);
  if (!style) return nullptr;
  auto props = std::make_shared<TProperties>();
  ParseInlineStyle(style->StrValue, *props);
  InlineProps = std::move(props);
  return InlineProps.get();
}

}  // namespace kniga
