// The page zoom of the main window: the keys and the wheel step it, the
// view lays its pages out again, and the place left keeps it per
// collection (MainWindowPlaces.cpp).
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "base/Zoom.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

namespace kniga {

void TForm1::ZoomIn() { SetZoom(TZoom::StepIn(wb->Zoom())); }

void TForm1::ZoomOut() { SetZoom(TZoom::StepOut(wb->Zoom())); }

void TForm1::ZoomReset() { SetZoom(TZoom::Normal); }

void TForm1::SetZoom(int percent) {
  wb->SetZoom(percent);
  ShowZoomLevel();
}

void TForm1::ShowZoomLevel() {
  // The skinned window has no status bar: the level shows over the page,
  // as a browser shows it, and goes by itself.
  if (!zoomBadge_) {
    zoomBadge_ = new QLabel(this);
    zoomBadge_->setObjectName("ZoomBadge");
    zoomBadge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    zoomBadge_->setStyleSheet(
        "QLabel { background: rgba(32, 32, 32, 200); color: white; border-radius: 6px; padding: 4px 12px; }");
    zoomBadgeTimer_ = new QTimer(this);
    zoomBadgeTimer_->setSingleShot(true);
    connect(zoomBadgeTimer_, &QTimer::timeout, zoomBadge_, &QWidget::hide);
  }
  zoomBadge_->setText(tr("Масштаб %1 %").arg(wb->Zoom()));
  zoomBadge_->adjustSize();
  const QWidget* view = wb->Widget();
  const QPoint top = view->mapTo(this, QPoint(0, 0));
  zoomBadge_->move(top.x() + (view->width() - zoomBadge_->width()) / 2, top.y() + 12);
  zoomBadge_->raise();
  zoomBadge_->show();
  zoomBadgeTimer_->start(1500);
}

void TForm1::ZoomWheel(int notches) {
  // A fast spin comes as several notches at once; each is a step.
  for (int i = 0; i < notches; ++i) ZoomIn();
  for (int i = 0; i > notches; --i) ZoomOut();
}

bool TForm1::HandleZoomKey(const QKeyEvent* key) {
  // Shift belongs to the key: "+" is Shift and "=" on most keyboards, and
  // the keypad's keys come with a modifier of their own.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (mods != Qt::ControlModifier) return false;
  switch (key->key()) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
      ZoomIn();
      return true;
    case Qt::Key_Minus:
      ZoomOut();
      return true;
    case Qt::Key_0:
      ZoomReset();
      return true;
    default:
      return false;
  }
}

}  // namespace kniga
