// Forms and their controls: FORM, INPUT, SELECT with OPTION, TEXTAREA.
//
// Until these are built, their tags are passed over and what they enclose
// (option texts, text-area contents, the content of a form) is read as
// ordinary content of the enclosing construct. Inside PRE reading goes on
// with the current character, so nothing further is read here.
#include "builder/HtmlBuilder.h"

namespace kniga {

void THtmlBuilder::DoForm(const TSymbolSet&) { GetSymbol(); }

void THtmlBuilder::DoInput(bool inPre) {
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoSelect(bool inPre) {
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoTextArea(bool inPre) {
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoPreForm(bool) {}

bool THtmlBuilder::EndPreForm() { return false; }

}  // namespace kniga
