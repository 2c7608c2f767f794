// What the user does to the viewer: keys, the wheel, selecting all and
// copying.
#include <QKeyEvent>
#include <QKeySequence>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>

#include "layout/SectionList.h"
#include "layout/TextCollectors.h"
#include "platform/QtClipboard.h"
#include "viewer/DocViewer.h"

namespace kniga {

bool TDocViewer::event(QEvent* event) {
  // The navigation keys belong to the page: no shortcut of the window may
  // take them while the viewer has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (dragScrollMode_ || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
      event->accept();
      return true;
    }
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
    if (dragScrollMode_) {
      // Any key only ends the middle-button scroll mode.
      dragScrollMode_ = false;
      autoScrolling_ = false;
      SetPanelCursor(crText);
      event->accept();
      return;
    }
    if (processing_ || layoutBusy_) {
      event->ignore();
      return;
    }
    if (event->matches(QKeySequence::Copy)) {
      CopySelected();
      event->accept();
      return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
      SelectEverything();
      event->accept();
      return;
    }
    switch (event->key()) {
      case Qt::Key_PageUp:
        ScrollBy(-std::max(1, ViewHeight() - LineStep));
        break;
      case Qt::Key_PageDown:
        ScrollBy(std::max(1, ViewHeight() - LineStep));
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
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (focusItem_ < 0) {
          QWidget::keyPressEvent(event);
          return;
        }
        ActivateItem(focusItem_);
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
    event->accept();
    if (processing_ || layoutBusy_) return;
    if (event->modifiers() & Qt::ControlModifier) {
      // Ctrl and the wheel zoom, a notch a step; a touchpad's small turns
      // add up to notches.
      const int total = zoomWheelRest_ + event->angleDelta().y();
      zoomWheelRest_ = total % 120;
      if (total / 120 != 0 && OnZoomWheel) OnZoomWheel(this, total / 120);
      return;
    }
    // A touchpad that reports pixels scrolls by them; a wheel reports eighths
    // of a degree, 120 a notch, and one notch moves 60 pixels. Turns too
    // small for a whole pixel add up.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int dy = 0, dx = 0;
    if (!pixels.isNull()) {
      dy = pixels.y();
      dx = pixels.x();
      wheelRest_ = 0;
    } else {
      const int total = wheelRest_ + (angle.y() != 0 ? angle.y() : angle.x());
      wheelRest_ = total % 2;
      (angle.y() != 0 ? dy : dx) = total / 2;
    }
    // The view's pixels are fewer page pixels on a zoomed page.
    if (!zoom_.IsNormal()) {
      dy = dy * 100 / zoom_.Percent();
      dx = dx * 100 / zoom_.Percent();
    }
    if (dy != 0) {
      SetScrollTop(int(std::clamp<int64_t>(int64_t(ScrollTop()) - dy, 0, MaxScroll())));
    } else if (dx != 0) {
      SetHScrollPos(int(std::clamp<int64_t>(int64_t(hScroll_->value()) - dx, 0, hScroll_->maximum())));
      paintPanel_->update();
    }
  } catch (const std::exception& e) {
    Report(e);
  }
}

void TDocViewer::SelectEverything() {
  if (noSelect_ || doc_->Count() == 0) return;
  const TSectionBase* last = doc_->Last();
  doc_->SelStart = 0;
  doc_->SelEnd = last->StartCurs + last->Len;
  paintPanel_->update();
}

int TDocViewer::SelectionLength() const {
  const int start = doc_->SelStart, end = doc_->SelEnd;
  return start == CaretPos ? end - start : start - end;
}

std::string TDocViewer::SelectedText() { return kniga::SelectedText(*doc_); }

void TDocViewer::CopySelected() {
  if (doc_->SelStart >= doc_->SelEnd) return;
  // The whole selection, however long: a clipboard has no small limit.
  PutOnClipboard(kniga::SelectedText(*doc_), SelectionCodePage(*doc_), TClipTarget::Clipboard);
}

}  // namespace kniga
