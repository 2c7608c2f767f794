/*
 * Turns a link into a compiled help book into a path through the container file. BookLinkPath
 * strips the scheme, splits at "::", and then settles which book file is meant from where the
 * linking page lies.
 */
#include "base/BookLinks.h"

#include "base/FileLookup.h"
#include "base/StringHelpers.h"

namespace kniga {
namespace {

// Splits at both kinds of slash, because the book part of a link may be a Windows path.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> BookLinkPath(std::string_view url, const std::string& fromFile) {
  std::string link = TrimCtl(url);
  const std::string upper = UpperAscii(link);
  for (const char* prefix : {"MS-ITS:", "MK:@MSITSTORE:", "ITS:"})
    if (upper.rfind(prefix, 0) == 0) {
      link.erase(0, std::string_view(prefix).size());
      break;
    }
  const size_t sep = link.find("::");
  if (sep == std::string::npos || sep == 0) return std::nullopt;
  // Decoded only after the split, so an encoded colon cannot pass for the separator.
  const std::string book = DecodePercent(link.substr(0, sep));
  if (!IsContainerName(book)) return std::nullopt;
  std::string inside = link.substr(sep + 2);
  for (char& c : inside)
    if (c == '\\') c = '/';
  while (!inside.empty() && inside[0] == '/') inside.erase(0, 1);
  inside = DecodePercent(inside);

  std::string container;
  std::string besideFolder = FolderOf(fromFile);
  if (auto current = ContainerOfPath(fromFile)) {
    const std::string& path = current->Storage->Path();
    if (SameTextNoCase(BaseName(path), BaseName(book))) container = path;
    // Beside the book, not beside the page inside it: from /books/a.chm/dir/p.htm, a link to
    // C:\x\b.chm::/q.htm gives /books/b.chm/q.htm.
    besideFolder = FolderOf(path);
  }
  if (container.empty()) container = (besideFolder.empty() ? "" : besideFolder + "/") + BaseName(book);
  return inside.empty() ? container : container + "/" + inside;
}

}  // namespace kniga
