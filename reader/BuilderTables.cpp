// Table reading: TABLE, TR, TD, TH and CAPTION.
//
// Until tables are built, a TABLE tag is passed over and its rows and cells
// reach the enclosing construct as ordinary symbols, which ignores them, so
// the text of the cells is read as running text.
#include "reader/HtmlBuilder.h"

namespace kniga {

void THtmlBuilder::DoTable() { GetSymbol(); }

void THtmlBuilder::EndCell() {}

}  // namespace kniga
