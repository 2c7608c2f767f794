// A time source that moves only when a test advances it: timers fire in
// order of their due times, each with the clock standing at that time, on
// the test's own stack. So a test states "after 200 ms" exactly, and a busy
// machine cannot make it late.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/TimeSource.h"

namespace kniga::test {

class TManualTime : public TTimeSource {
 public:
  // Far from zero, so that no clock value a test reaches is mistaken for
  // "never".
  explicit TManualTime(int64_t start = 1'000'000) : now_(start) {}
  ~TManualTime() override {
    for (TTicker* t : tickers_) static_cast<TManualTicker*>(t)->owner_ = nullptr;
  }

  int64_t NowMs() const override { return now_; }
  std::unique_ptr<TTicker> NewTicker(std::function<void()> onTick, bool singleShot = false) override {
    auto t = std::make_unique<TManualTicker>(this, std::move(onTick), singleShot);
    tickers_.push_back(t.get());
    return t;
  }

  // Moves the clock on by ms, firing every timer that falls due on the way.
  void Advance(int64_t ms) {
    const int64_t until = now_ + ms;
    // Each pass fires the earliest timer due; a timer's handler may start,
    // stop, make or free timers, so nothing is kept across a call.
    for (int guard = 0; guard < 1'000'000; ++guard) {
      TManualTicker* next = nullptr;
      for (TTicker* t : tickers_) {
        auto* m = static_cast<TManualTicker*>(t);
        if (m->active_ && m->due_ <= until && (!next || m->due_ < next->due_ || (m->due_ == next->due_ && m->seq_ < next->seq_)))
          next = m;
      }
      if (!next) break;
      now_ = std::max(now_, next->due_);
      if (next->singleShot_)
        next->active_ = false;
      else
        next->due_ = now_ + std::max(1, next->interval_);
      const std::function<void()> tick = next->onTick_;  // the handler may free its timer
      tick();
    }
    now_ = std::max(now_, until);
  }

  // How many timers of this source are running now.
  int Running() const {
    return int(std::count_if(tickers_.begin(), tickers_.end(),
                             [](TTicker* t) { return t->Active(); }));
  }

 private:
  class TManualTicker : public TTicker {
   public:
    TManualTicker(TManualTime* owner, std::function<void()> onTick, bool singleShot)
        : owner_(owner), onTick_(std::move(onTick)), singleShot_(singleShot) {}
    ~TManualTicker() override {
      if (owner_) std::erase(owner_->tickers_, static_cast<TTicker*>(this));
    }
    void SetInterval(int ms) override {
      interval_ = std::max(0, ms);
      if (active_) Start();
    }
    int Interval() const override { return interval_; }
    void Start() override {
      active_ = true;
      due_ = (owner_ ? owner_->now_ : 0) + interval_;
      seq_ = owner_ ? ++owner_->seq_ : 0;
    }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }

    TManualTime* owner_;
    std::function<void()> onTick_;
    bool singleShot_;
    int interval_ = 0;
    bool active_ = false;
    int64_t due_ = 0;
    int64_t seq_ = 0;
  };

  int64_t now_;
  int64_t seq_ = 0;
  std::vector<TTicker*> tickers_;
};

}  // namespace kniga::test
