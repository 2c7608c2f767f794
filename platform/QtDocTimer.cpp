#include "platform/QtDocTimer.h"

#include <exception>

namespace kniga {

TQtDocTimer::TQtDocTimer(TTimeSource& time, std::function<void()> onTimer)
    : onTimer_(std::move(onTimer)), timer_(time.NewTicker([this] { Tick(); })) {}

TQtDocTimer::~TQtDocTimer() = default;

void TQtDocTimer::Tick() {
  // Switched off since the last tick: the platform's timer stops only now.
  if (!enabled_) {
    timer_->Stop();
    return;
  }
  try {
    onTimer_();
  } catch (const std::exception&) {
  }
}

void TQtDocTimer::SetInterval(int ms) {
  // Setting the interval of a running timer restarts it; only a change may.
  if (ms != timer_->Interval()) timer_->SetInterval(ms);
}

void TQtDocTimer::SetEnabled(bool on) {
  enabled_ = on;
  if (on && !timer_->Active()) timer_->Start();
}

bool TQtDocTimer::Enabled() const { return enabled_; }

}  // namespace kniga
