#include "viewer/PageText.h"

#include "viewer/DocViewer.h"

namespace kniga {

void SelectAllInPage(TDocViewer* active) {
  if (active) active->SelectEverything();
}

void CopyFromPage(TDocViewer* active) {
  // The clipboard holds any length: every copy path copies the whole
  // selection, as the viewer's own Ctrl+C does.
  if (active && active->SelectionLength() != 0) active->CopySelected();
}

bool FindInPage(TDocViewer* active, const std::string& text, bool matchCase) {
  return active && active->SearchText(text, matchCase);
}

bool FindInPageBack(TDocViewer* active, const std::string& text, bool matchCase, bool fromEnd) {
  return active && active->SearchTextBack(text, matchCase, fromEnd);
}

}  // namespace kniga
