/*
 * Paints the skin and turns left-button drags on it into moves of the whole window. A press stores
 * the grip point that later moves subtract, until the release ends the drag.
 */
#include "shell/PlasmaForm.h"

#include <QMouseEvent>
#include <QPainter>

namespace kniga {

TPlasmaForm::TPlasmaForm(QWidget* parent) : QWidget(parent) { setObjectName("PlasmaForm1"); }

void TPlasmaForm::SetBitmap(const QImage& picture) {
  picture_ = picture;
  QWidget* w = window();
  w->setFixedSize(picture.size());
  setGeometry(0, 0, picture.width(), picture.height());
  update();
}

void TPlasmaForm::paintEvent(QPaintEvent* event) {
  if (picture_.isNull()) return;
  QPainter p(this);
  // On a scaled screen the skin is enlarged by whole pixels, not blurred.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect r = event->rect();
  p.drawImage(r, picture_, r);
}

void TPlasmaForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  dragging_ = true;
  // With the window at (100, 50) a press at (130, 70) keeps (30, 20); a move to (200, 90) then
  // puts the window at (170, 70), so the grip stays under the pointer.
  grab_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TPlasmaForm::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  window()->move(event->globalPosition().toPoint() - grab_);
}

void TPlasmaForm::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  else event->ignore();
}

}  // namespace kniga
