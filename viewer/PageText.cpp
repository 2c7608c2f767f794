#include "viewer/PageText.h"

#include <cstdlib>

#include "viewer/DocViewer.h"

namespace kniga {

void SelectAllInPage(TDocViewer* active) {
  if (active) active->SelectEverything();
}

void CopyFromPage(TDocViewer* active) {
  if (!active) return;
  const int length = active->SelectionLength();
  if (length == 0) return;
  if (std::abs(length) > MaxPageCopy) throw EBufferError("Selected text exceeds buffer size");
  active->CopySelected();
}

bool FindInPage(TDocViewer* active, const std::string& text, bool matchCase) {
  return active && active->SearchText(text, matchCase);
}

}  // namespace kniga
