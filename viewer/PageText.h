// The text operations a frame viewer offers its host, acting on the viewer
// of its active frame. With no active viewer (null) they do nothing.
#pragma once

#include <string>

namespace kniga {

class TDocViewer;

void SelectAllInPage(TDocViewer* active);
// Copies the active viewer's selection, however long; nothing without one.
void CopyFromPage(TDocViewer* active);
// Finds text in the active viewer from its caret on; false without one.
bool FindInPage(TDocViewer* active, const std::string& text, bool matchCase);
// The hit before the selected one, or with fromEnd the page's last.
bool FindInPageBack(TDocViewer* active, const std::string& text, bool matchCase, bool fromEnd);

}  // namespace kniga
