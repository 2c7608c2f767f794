// Time as the viewers see it: a millisecond clock and timers that call back
// on the thread that made them. The program runs on the platform's
// (SystemTime); a test gives a viewer a source it advances by hand, so that
// what depends on time is checked without waiting for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kniga {

// A timer as QTimer behaves: Start (re)starts the period from now, and a
// new interval restarts a running timer.
class TTicker {
 public:
  virtual ~TTicker() = default;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

class TTimeSource {
 public:
  virtual ~TTimeSource() = default;
  // Milliseconds of a clock that never goes back.
  virtual int64_t NowMs() const = 0;
  // A stopped timer that calls onTick at the end of every period, or of the
  // first only when singleShot.
  virtual std::unique_ptr<TTicker> NewTicker(std::function<void()> onTick, bool singleShot = false) = 0;
};

// The platform's clock and timers.
TTimeSource& SystemTime();

}  // namespace kniga
