// A child control of a page, seen by the engine through TControlHandle.
#pragma once

#include <QPointer>
#include <QWidget>

#include "base/Surface.h"

namespace kniga {

class TQtControlHandle : public TControlHandle {
 public:
  // Takes the widget; it goes with the handle. The widget may already be
  // gone (its parent deleted it first), which the handle notices.
  explicit TQtControlHandle(QWidget* widget);
  ~TQtControlHandle() override;
  TQtControlHandle(const TQtControlHandle&) = delete;
  TQtControlHandle& operator=(const TQtControlHandle&) = delete;

  // In the parent widget's coordinates; negative sizes count as 0.
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  // True when the widget or one of its children has the keyboard focus.
  bool HasFocus() const override;

  QWidget* Widget() const { return widget_; }

 private:
  QPointer<QWidget> widget_;
};

}  // namespace kniga
