// Links into compiled help books: "ms-its:book.chm::/page.htm",
// "mk:@MSITStore:C:\dir\book.chm::/page.htm" and "book.chm::/page.htm".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kniga {

// The path (through the container, "#anchor" kept) a link of these forms
// names, read from the page `fromFile`: a book of the same file name as
// the one holding that page is that book, whatever folder the link gives
// (the folder was the author's disk); any other is looked for beside it.
// Nothing for a link of another form.
std::optional<std::string> BookLinkPath(std::string_view url, const std::string& fromFile);

}  // namespace kniga
