// The text operations a frame viewer offers its host, acting on the viewer
// of its active frame. With no active viewer (null) they do nothing.
#pragma once

#include <stdexcept>
#include <string>

namespace kniga {

class TDocViewer;

// Raised by CopyFromPage for a selection the copy buffer cannot hold.
class EBufferError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most characters CopyFromPage copies.
constexpr int MaxPageCopy = 31999;

void SelectAllInPage(TDocViewer* active);
// Copies the active viewer's selection; nothing without one. A selection of
// more than MaxPageCopy characters raises EBufferError("Selected text
// exceeds buffer size").
void CopyFromPage(TDocViewer* active);
// Finds text in the active viewer from its caret on; false without one.
bool FindInPage(TDocViewer* active, const std::string& text, bool matchCase);

}  // namespace kniga
