/*
 * Passes painting and mouse input on to the viewer that owns the panel, keeping no document state
 * here. Mouse positions go over as whole pixels of the panel, so scrolling is left to the viewer.
 * A std::exception thrown on the way ends in the viewer's Report.
 */
#include "viewer/PaintPanel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <exception>

#include "viewer/DocViewer.h"

namespace kniga {

TPaintPanel::TPaintPanel(TDocViewer* viewer) : QWidget(viewer), viewer_(viewer) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the off-screen copy covers everything
  // Without tracking, Qt sends moves only while a button is held, and PanelMouseMove would miss
  // plain hovering.
  setMouseTracking(true);
}

void TPaintPanel::paintEvent(QPaintEvent* event) {
  try {
    QPainter painter(this);
    viewer_->DrawDocument(painter, event->rect());
  } catch (const std::exception& e) {
    viewer_->Report(e);
  }
}

namespace {
// The handler runs on the viewer; what it throws is reported, never passed
// to the event loop.
template <class F>
void Guarded(TDocViewer* viewer, F f) {
  try {
    f();
  } catch (const std::exception& e) {
    viewer->Report(e);
  }
}
}  // namespace

void TPaintPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Guarded(viewer_, [&] { viewer_->PanelMouseDown(event->button(), event->modifiers(), p.x(), p.y()); });
  event->accept();
}

void TPaintPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Guarded(viewer_, [&] { viewer_->PanelMouseMove(event->modifiers(), p.x(), p.y()); });
  event->accept();
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Guarded(viewer_, [&] { viewer_->PanelMouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
  event->accept();
}

void TPaintPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Qt sends a double click in place of the second press. Without the other branch, the second of
  // two quick right clicks would reach the viewer as a release with no press.
  if (event->button() == Qt::LeftButton)
    Guarded(viewer_, [&] { viewer_->PanelDoubleClick(event->modifiers(), p.x(), p.y()); });
  else  // other buttons: an ordinary press
    Guarded(viewer_, [&] { viewer_->PanelMouseDown(event->button(), event->modifiers(), p.x(), p.y()); });
  event->accept();
}

}  // namespace kniga
