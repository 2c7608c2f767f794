// Inline images, image maps and panels.
//
// Until these are built, their tags are passed over: IMG and PANEL leave
// nothing in the text, and the AREA tags of a MAP are ignored by the
// enclosing construct. Inside PRE reading goes on with the current
// character, so nothing further is read here.
#include "reader/HtmlBuilder.h"

namespace kniga {

void THtmlBuilder::DoImage(bool inPre) {
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoPanel(bool inPre) {
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoMap(bool inPre) {
  if (!inPre) GetSymbol();
}

}  // namespace kniga
