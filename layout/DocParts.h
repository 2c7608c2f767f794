// Seams between the document and the parts that other layers fill in:
// forms, image maps, animated pictures and the animation timer. The document
// owns or lists these through the small interfaces below.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Surface.h"

namespace kniga {

class TDocForm {
 public:
  virtual ~TDocForm() = default;
  // Lets the form size its controls for the surface before a layout.
  virtual void ControlsSet(TSurface& s) {}
  virtual std::vector<std::string> GetFormData() const { return {}; }
  virtual bool SetFormData(const std::vector<std::string>& data) { return true; }
};

class TDocMap {
 public:
  virtual ~TDocMap() = default;
};

class TAnimatedImage {
 public:
  virtual ~TAnimatedImage() = default;
  virtual void Restart() = 0;            // back to the first frame
  virtual bool PaintedSinceStep() const = 0;
  virtual void ClearPainted() = 0;
  virtual void Step() = 0;               // advance on the paint surface
};

// A control placed on the view (form controls and panels) as the document
// sees it: a position, a shown-in-this-paint flag, visibility and focus.
class TPlacedControl {
 public:
  // Where a control out of view waits while a control of the page has the
  // focus: shown, so the keyboard can move on to it, but off the panel.
  static constexpr int ParkedLeft = -4000;
  virtual ~TPlacedControl() = default;
  bool ShownInPaint = false;
  virtual void MoveTo(int x, int y) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool HasFocus() const = 0;
};

class TDocTimer {
 public:
  virtual ~TDocTimer() = default;
  virtual void SetInterval(int ms) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

}  // namespace kniga
