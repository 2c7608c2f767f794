/*
 * Implements the clock and timers on std::chrono and Qt, handed out through one shared TSystemTime
 * whose NewTicker wraps a QTimer per ticker.
 */
#include "platform/TimeSource.h"

#include <QTimer>
#include <chrono>

namespace kniga {
namespace {

class TQtTicker : public TTicker {
 public:
  TQtTicker(std::function<void()> onTick, bool singleShot) {
    timer_.setSingleShot(singleShot);
    // The lambda owns the callback and the connection ends with timer_, so destroying the ticker
    // ends the calls.
    QObject::connect(&timer_, &QTimer::timeout, [f = std::move(onTick)] { f(); });
  }
  void SetInterval(int ms) override { timer_.setInterval(ms); }
  int Interval() const override { return timer_.interval(); }
  void Start() override { timer_.start(); }
  void Stop() override { timer_.stop(); }
  bool Active() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

class TSystemTime : public TTimeSource {
 public:
  int64_t NowMs() const override {
    using namespace std::chrono;
    // Counted from an arbitrary epoch, so only differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  std::unique_ptr<TTicker> NewTicker(std::function<void()> onTick, bool singleShot) override {
    return std::make_unique<TQtTicker>(std::move(onTick), singleShot);
  }
};

}  // namespace

TTimeSource& SystemTime() {
  static TSystemTime time;
  return time;
}

}  // namespace kniga
