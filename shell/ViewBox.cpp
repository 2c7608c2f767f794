/*
 * A framed box that keeps one child widget as large as its inside and passes right clicks that
 * reach it to OnContextMenu.
 */
#include "shell/ViewBox.h"

#include <QContextMenuEvent>

namespace kniga {

TViewBox::TViewBox(QWidget* parent) : QFrame(parent) {
  setObjectName("ScrollBox1");
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setAutoFillBackground(true);
}

void TViewBox::SetView(QWidget* view) {
  view_ = view;
  if (!view_) return;
  view_->setParent(this);
  view_->setGeometry(contentsRect());
  // Qt hides a widget when setParent is called, so it must be shown again.
  view_->show();
}

void TViewBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (view_) view_->setGeometry(contentsRect());
}

void TViewBox::contextMenuEvent(QContextMenuEvent* event) {
  if (OnContextMenu) {
    OnContextMenu(event->globalPos());
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace kniga
