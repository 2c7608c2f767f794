#include "viewer/KeyboardFocus.h"

#include <QWidget>

namespace kniga {

bool FocusOutside(QWidget* container, bool next) {
  if (!container) return false;
  // The chain is a ring through the whole window; once round is enough.
  // The container's own widgets may stand anywhere in it (page controls
  // made late join it where their page puts them), so all are passed by.
  QWidget* w = container;
  for (int guard = 0; guard < 100000; ++guard) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == container) return false;
    if (container->isAncestorOf(w) || w->window() != container->window()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() &&
        !w->focusProxy()) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace kniga
