#include "platform/QtDocTimer.h"

#include <QTimer>
#include <exception>

namespace kniga {

TQtDocTimer::TQtDocTimer(QObject* parent, std::function<void()> onTimer) : timer_(new QTimer(parent)) {
  QObject::connect(timer_, &QTimer::timeout, [this, f = std::move(onTimer)] {
    // Switched off since the last tick: the platform's timer stops only now.
    if (!enabled_) {
      timer_->stop();
      return;
    }
    try {
      f();
    } catch (const std::exception&) {
    }
  });
}

TQtDocTimer::~TQtDocTimer() { delete timer_; }

void TQtDocTimer::SetInterval(int ms) {
  // Setting the interval of a running timer restarts it; only a change may.
  if (ms != timer_->interval()) timer_->setInterval(ms);
}

void TQtDocTimer::SetEnabled(bool on) {
  enabled_ = on;
  if (on && !timer_->isActive()) timer_->start();
}

bool TQtDocTimer::Enabled() const { return enabled_; }

}  // namespace kniga
