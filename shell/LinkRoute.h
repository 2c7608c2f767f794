// Where a clicked link goes: pages of the collection into the view,
// pictures onto a picture page, other files, folders and mail and web
// addresses to the desktop, and the rest (anchors, names without an
// extension, unknown schemes) back to the frame viewer.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kniga {

struct TLinkRoute {
  enum TKind { lkNone, lkPage, lkImage, lkFile, lkFolder };
  TKind Kind = lkNone;
  std::string Path;    // the page, picture, file or folder, as found on disk
  std::string Folder;  // the folder of a file handed to the desktop
  bool Address = false;  // the link as written goes to the desktop
  bool Handled = false;  // the frame viewer does nothing more
};

// Decides the route of url. expand makes a link a full file name against
// the page's base; find answers the name of an existing file or folder
// (found without regard to letter case) or nothing.
TLinkRoute RouteLink(const std::string& url, const std::function<std::string(const std::string&)>& expand,
                     const std::function<std::optional<std::string>(const std::string&)>& find);

}  // namespace kniga
