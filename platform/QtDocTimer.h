// The document's animation timer on the platform's timer.
#pragma once

#include <functional>

#include "layout/DocParts.h"

class QObject;
class QTimer;

namespace kniga {

// Switching it off and on again keeps its rhythm: a paint does that every
// time, and restarting the period on each paint would stop the animation
// for as long as the page keeps being painted (a continuous scroll).
class TQtDocTimer : public TDocTimer {
 public:
  // onTimer runs on every tick; an exception from it is swallowed, so a
  // failing animation step never reaches the event loop.
  TQtDocTimer(QObject* parent, std::function<void()> onTimer);
  ~TQtDocTimer() override;
  void SetInterval(int ms) override;
  void SetEnabled(bool on) override;
  bool Enabled() const override;

 private:
  QTimer* timer_;
  bool enabled_ = false;
};

}  // namespace kniga
