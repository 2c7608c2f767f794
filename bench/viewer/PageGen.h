// Deterministic pages for the viewer benchmark, in Windows-1251.
#pragma once

#include <string>

namespace kniga::bench {

// A typical page of the collections: headings, paragraphs, a list, a small
// table and links; about 12 KB.
std::string TypicalPage();
// About 2 MB of text, lists and tables.
std::string BigPage();
// About 300 KB of tables nested five deep.
std::string NestedTablesPage();

}  // namespace kniga::bench
