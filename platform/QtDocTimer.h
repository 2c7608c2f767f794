// The document's animation timer on a timer of the viewer's time source.
#pragma once

#include <functional>
#include <memory>

#include "layout/DocParts.h"
#include "platform/TimeSource.h"

namespace kniga {

// Switching it off and on again keeps its rhythm: a paint does that every
// time, and restarting the period on each paint would stop the animation
// for as long as the page keeps being painted (a continuous scroll).
class TQtDocTimer : public TDocTimer {
 public:
  // onTimer runs on every tick; an exception from it is swallowed, so a
  // failing animation step never reaches the event loop.
  TQtDocTimer(TTimeSource& time, std::function<void()> onTimer);
  ~TQtDocTimer() override;
  void SetInterval(int ms) override;
  void SetEnabled(bool on) override;
  bool Enabled() const override;
  // Whether the timer beneath still runs (it stops at the first tick after
  // the document's timer was switched off).
  bool Ticking() const { return timer_->Active(); }

 private:
  void Tick();

  std::function<void()> onTimer_;
  std::unique_ptr<TTicker> timer_;
  bool enabled_ = false;
};

}  // namespace kniga
