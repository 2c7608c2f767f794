// Page text to the system clipboard.
#pragma once

#include <string_view>

namespace kniga {

enum class TClipTarget {
  Clipboard,  // what a copy command fills
  Selection,  // the X11 primary selection that a finished mouse selection fills
};

// Puts single-byte text of a code page on the clipboard as Unicode. A
// platform without a primary selection ignores TClipTarget::Selection.
void PutOnClipboard(std::string_view bytes, int codePage, TClipTarget target);

}  // namespace kniga
