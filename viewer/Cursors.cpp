#include "viewer/Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

namespace kniga {

namespace {

// Every cursor is black with a white outline so that it shows on dark and
// light pages alike.
void OutlinedPath(QPainter& p, const QPainterPath& path) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.strokePath(path, QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.fillPath(path, Qt::black);
}

QCursor HandCursor() {
  // A pointing hand: the index finger up, the other fingers folded.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QPainterPath path;
  path.addRoundedRect(QRectF(10, 2, 4, 14), 2, 2);   // index finger
  path.addRoundedRect(QRectF(14, 9, 4, 8), 2, 2);    // folded fingers
  path.addRoundedRect(QRectF(18, 10, 4, 7), 2, 2);
  path.addRoundedRect(QRectF(22, 11, 3, 6), 1.5, 1.5);
  path.addRoundedRect(QRectF(7, 11, 4, 7), 2, 2);    // thumb
  path.addRoundedRect(QRectF(9, 15, 16, 9), 3, 3);   // palm
  OutlinedPath(p, path.simplified());
  p.end();
  return QCursor(pm, 12, 2);
}

// A disc with arrows pointing up, down or both.
QCursor ScrollCursor(bool up, bool down) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QPainterPath path;
  path.addEllipse(QRectF(13, 13, 6, 6));
  if (up) path.addPolygon(QPolygonF(QPolygon({QPoint(16, 2), QPoint(22, 10), QPoint(10, 10), QPoint(16, 2)})));
  if (down) path.addPolygon(QPolygonF(QPolygon({QPoint(16, 30), QPoint(22, 22), QPoint(10, 22), QPoint(16, 30)})));
  OutlinedPath(p, path.simplified());
  p.end();
  return QCursor(pm, 16, 16);
}

}  // namespace

QCursor TextCursor() {
  // An I-beam: a stem with serifs.
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const auto beam = [&p](const QColor& c, int grow) {
    p.fillRect(7 - grow, 2 - grow, 1 + 2 * grow, 12 + 2 * grow, c);
    p.fillRect(4 - grow, 1 - grow, 3 + 2 * grow, 1 + 2 * grow, c);
    p.fillRect(8 - grow, 1 - grow, 3 + 2 * grow, 1 + 2 * grow, c);
    p.fillRect(4 - grow, 14 - grow, 3 + 2 * grow, 1 + 2 * grow, c);
    p.fillRect(8 - grow, 14 - grow, 3 + 2 * grow, 1 + 2 * grow, c);
  };
  beam(Qt::white, 1);
  beam(Qt::black, 0);
  p.end();
  return QCursor(pm, 7, 8);
}

QCursor ViewerCursor(int number) {
  // Drawn once, when first asked for (a pixmap needs the application), and
  // kept to the end: they must not be freed after the application is gone.
  static const QCursor* const table =
      new QCursor[6]{QCursor(Qt::ArrowCursor), HandCursor(),           TextCursor(),
                     ScrollCursor(true, true), ScrollCursor(true, false), ScrollCursor(false, true)};
  if (number < 1 || number > 5) return table[0];
  return table[number];
}

}  // namespace kniga
