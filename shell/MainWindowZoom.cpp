// The page zoom of the main window: the keys and the wheel step it, the
// view lays its pages out again, and the place left keeps it per
// collection (MainWindowPlaces.cpp).
#include <QKeyEvent>

#include "base/Zoom.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

namespace kniga {

void TForm1::ZoomIn() { wb->SetZoom(TZoom::StepIn(wb->Zoom())); }

void TForm1::ZoomOut() { wb->SetZoom(TZoom::StepOut(wb->Zoom())); }

void TForm1::ZoomReset() { wb->SetZoom(TZoom::Normal); }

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
