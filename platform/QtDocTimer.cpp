#include "platform/QtDocTimer.h"

#include <QTimer>
#include <exception>

namespace kniga {

TQtDocTimer::TQtDocTimer(QObject* parent, std::function<void()> onTimer) : timer_(new QTimer(parent)) {
  QObject::connect(timer_, &QTimer::timeout, [f = std::move(onTimer)] {
    try {
      f();
    } catch (const std::exception&) {
    }
  });
}

TQtDocTimer::~TQtDocTimer() { delete timer_; }

void TQtDocTimer::SetInterval(int ms) { timer_->setInterval(ms); }

void TQtDocTimer::SetEnabled(bool on) {
  if (on)
    timer_->start();
  else
    timer_->stop();
}

bool TQtDocTimer::Enabled() const { return timer_->isActive(); }

}  // namespace kniga
