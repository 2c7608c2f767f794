#include "platform/QtControlHandle.h"

#include <QApplication>

#include <algorithm>

namespace kniga {

TQtControlHandle::TQtControlHandle(QWidget* widget) : widget_(widget) {}

TQtControlHandle::~TQtControlHandle() {
  if (!widget_) return;
  // The engine may drop a page from inside one of the page's own controls
  // (a button that loads another page): the widget can be in the middle of
  // emitting a signal, so it goes from the event loop, hidden at once.
  widget_->hide();
  widget_->deleteLater();
}

void TQtControlHandle::SetBounds(int left, int top, int width, int height) {
  if (widget_) widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void TQtControlHandle::SetVisible(bool visible) {
  if (widget_) widget_->setVisible(visible);
}

bool TQtControlHandle::HasFocus() const {
  if (!widget_) return false;
  if (widget_->hasFocus()) return true;
  const QWidget* focus = QApplication::focusWidget();
  return focus && widget_->isAncestorOf(focus);
}

}  // namespace kniga
