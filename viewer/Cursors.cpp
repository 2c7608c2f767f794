#include "viewer/Cursors.h"

#include <QPainter>
#include <QPixmap>

namespace kniga {

QCursor TextCursor() {
  // An I-beam: a stem with serifs, black with a white outline so that it
  // shows on dark and light pages alike.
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

}  // namespace kniga
