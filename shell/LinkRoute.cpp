#include "shell/LinkRoute.h"

#include "shell/ShellState.h"

namespace kniga {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

TLinkRoute RouteLink(const std::string& url, const std::function<std::string(const std::string&)>& expand,
                     const std::function<std::optional<std::string>(const std::string&)>& find) {
  TLinkRoute r;
  // An empty link leads nowhere; it is taken so that nothing else tries.
  if (url.empty()) {
    r.Handled = true;
    return r;
  }
  const std::string upper = UpperAscii(url);
  const size_t colon = url.find(':');
  const bool local = colon == std::string::npos || colon <= 1 || Contains(upper, "FILE:");
  if (local) {
    // A link within the page: the frame viewer scrolls to it.
    if (url[0] == '#') return r;
    const std::string p = expand(url);
    size_t sep = std::string::npos;
    for (size_t i = p.size(); i-- > 0;)
      if (IsSeparator(p[i])) {
        sep = i;
        break;
      }
    const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
    const std::string name = UpperAscii(p.substr(nameStart));
    const std::string dir = p.substr(0, nameStart);
    const size_t dot = p.rfind('.');
    const std::string ext = dot == std::string::npos || dot < nameStart ? "" : UpperAscii(p.substr(dot));
    if (ext.empty() || Contains(name, "#")) {
      if (!ext.empty()) {
        // A page at an anchor: the frame viewer opens it, if it is there.
        const std::string file = p.substr(0, nameStart + name.find('#'));
        if (p[0] != '#' && !find(file)) r.Handled = true;
      } else if (name.empty()) {
        if (auto folder = find(p)) {
          r.Kind = TLinkRoute::lkFolder;
          r.Path = *folder;
        }
        r.Handled = true;
      }
    } else if (ext == ".HTML" || ext == ".HTM" || ext == ".SHTML") {
      if (auto page = find(p)) {
        r.Kind = TLinkRoute::lkPage;
        r.Path = *page;
      }
      r.Handled = true;
    } else if (ext != ".JPG" && ext != ".JPEG" && ext != ".GIF" && ext != ".PNG") {
      if (auto file = find(p)) {
        r.Kind = TLinkRoute::lkFile;
        r.Path = *file;
        r.Folder = dir;
      }
      r.Handled = true;
    } else {
      if (auto picture = find(p)) {
        r.Kind = TLinkRoute::lkImage;
        r.Path = *picture;
      }
      r.Handled = true;
    }
  }
  // Mail and web addresses, whatever their letter case; secure web and
  // file-transfer addresses too, which the frame viewer cannot load.
  if (Contains(upper, "MAILTO:") || Contains(upper, "HTTP:") || Contains(upper, "HTTPS:") ||
      Contains(upper, "FTP:")) {
    r.Address = true;
    r.Handled = true;
  }
  return r;
}

}  // namespace kniga
