// The sitemaps of compiled help books: the table of contents (.hhc) and the
// keyword index (.hhk). Both are HTML lists whose items are OBJECT elements
// of type "text/sitemap" with PARAM children naming the entry ("Name") and
// its page ("Local"); nested UL lists give the tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kniga {

struct TSitemapEntry {
  int Depth = 0;      // 0 for the outermost list
  std::string Name;   // in the sitemap's code page, references decoded
  std::string Local;  // the page (and anchor) as written; "" for a heading
};

// Lists nest at most this deep; deeper entries stay at this depth.
constexpr int kMaxSitemapDepth = 64;
// Entries past this many are left out.
constexpr size_t kMaxSitemapEntries = 500000;

// Reads a sitemap's text (already decoded to one single-byte code page)
// into its entries in document order. Anything that is not a sitemap
// entry is passed over; a damaged file gives the entries read before the
// damage. Runs in one pass without recursion, however deep the lists.
std::vector<TSitemapEntry> ReadSitemap(std::string_view text);

// The links of an ordinary contents page (index.htm, contents.htm) as
// entries: each A with an HREF, named by its text, at the depth of the
// UL, OL or DL lists around it. Links within the page ("#...") are left
// out. The same bounds hold.
std::vector<TSitemapEntry> ReadLinkList(std::string_view text);

}  // namespace kniga
