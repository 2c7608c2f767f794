#include "viewer/PaintPanel.h"

#include <QPaintEvent>
#include <QPainter>
#include <exception>

#include "viewer/DocViewer.h"

namespace kniga {

TPaintPanel::TPaintPanel(TDocViewer* viewer) : QWidget(viewer), viewer_(viewer) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the off-screen copy covers everything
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

}  // namespace kniga
