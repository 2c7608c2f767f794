// What the user does to the viewer: keys, the wheel, find.
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>

#include "layout/SectionList.h"
#include "viewer/DocViewer.h"

namespace kniga {

bool TDocViewer::event(QEvent* event) {
  // The navigation keys belong to the page: no shortcut of the window may
  // take them while the viewer has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
          event->accept();
          return true;
        default:
          break;
      }
    }
  } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    // System colours of the page come from the palette.
    paintPanel_->update();
  }
  return QWidget::event(event);
}

void TDocViewer::keyPressEvent(QKeyEvent* event) {
  try {
    switch (event->key()) {
      case Qt::Key_PageUp:
        ScrollBy(-std::max(1, paintPanel_->height() - LineStep));
        break;
      case Qt::Key_PageDown:
        ScrollBy(std::max(1, paintPanel_->height() - LineStep));
        break;
      case Qt::Key_Home:
        ScrollBy(-vScroll_->Position());
        break;
      case Qt::Key_End:
        ScrollBy(docHeight_ - vScroll_->Position());
        break;
      case Qt::Key_Up:
        ScrollBy(-LineStep);
        break;
      case Qt::Key_Down:
        ScrollBy(LineStep);
        break;
      case Qt::Key_Left:
      case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -HLineStep : HLineStep;
        SetHScrollPos(hScroll_->value() + step);
        paintPanel_->update();
        break;
      }
      default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
  } catch (const std::exception& e) {
    Report(e);
  }
}

void TDocViewer::wheelEvent(QWheelEvent* event) {
  try {
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0) {
      // One notch (120) moves 60 pixels; turning forward moves up.
      SetScrollTop(int(std::clamp<int64_t>(int64_t(ScrollTop()) - delta.y() / 2, 0, MaxScroll())));
    } else if (delta.x() != 0) {
      SetHScrollPos(int(std::clamp<int64_t>(int64_t(hScroll_->value()) - delta.x() / 2, 0, hScroll_->maximum())));
      paintPanel_->update();
    }
    event->accept();
  } catch (const std::exception& e) {
    Report(e);
  }
}

bool TDocViewer::SearchText(const std::string& text, bool matchCase) {
  if (text.empty() || text.size() > MaxSearchText) return false;
  const int at = doc_->FindText(std::max(0, CaretPos), text, matchCase);
  if (at < 0) return false;
  doc_->SelStart = at;
  doc_->SelEnd = at + int(text.size());
  CaretPos = doc_->SelEnd;
  int y = 0, x = 0;
  if (doc_->CursorPoint(nullptr, at, y, x)) {
    const int top = vScroll_->Position();
    const int client = paintPanel_->height();
    if (y < top || y > top + client - 20) SetScrollTop(y - client / 2);
  }
  paintPanel_->update();
  return true;
}

}  // namespace kniga
