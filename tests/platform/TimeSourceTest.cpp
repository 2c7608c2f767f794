// The clock and timers the viewers run on: the platform's, which tests only
// see fire (waiting for that, never for an amount of time), and the
// document's animation timer over them, driven here by hand.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <stdexcept>

#include "QtTestApp.h"
#include "platform/QtDocTimer.h"
#include "platform/TimeSource.h"
#include "support/ManualTime.h"

namespace kniga::test {
namespace {

TEST(SystemTime, TimersFireOnTheEventLoopAndTheClockGoesOn) {
  EnsureQtApp();
  TTimeSource& time = SystemTime();
  const int64_t before = time.NowMs();
  int repeats = 0, once = 0;
  auto repeating = time.NewTicker([&] { ++repeats; });
  auto single = time.NewTicker([&] { ++once; }, true);
  repeating->SetInterval(5);
  single->SetInterval(5);
  EXPECT_FALSE(repeating->Active());
  EXPECT_EQ(repeating->Interval(), 5);
  repeating->Start();
  single->Start();
  EXPECT_TRUE(single->Active());
  EXPECT_TRUE(QTest::qWaitFor([&] { return repeats >= 3 && once >= 1; }, 30000));
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(single->Active());
  EXPECT_TRUE(repeating->Active());
  repeating->Stop();
  const int stopped = repeats;
  // A stopped timer stays quiet however long the loop then runs: a single
  // shot restarted and fired shows the loop ran past its due time.
  single->Start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return once == 2; }, 30000));
  EXPECT_EQ(repeats, stopped);
  EXPECT_GE(time.NowMs(), before);
}

TEST(QtDocTimer, SwitchingOffAndOnKeepsTheRhythm) {
  TManualTime time;
  int ticks = 0;
  TQtDocTimer timer(time, [&] { ++ticks; });
  timer.SetInterval(50);
  timer.SetEnabled(true);
  // A paint switches the timer off and on; paints come faster than it ticks.
  for (int ms = 0; ms < 400; ms += 10) {
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    timer.SetInterval(50);  // as every animation step does
    time.Advance(10);
  }
  EXPECT_EQ(ticks, 8) << "a tick every 50 ms, as if nothing had happened";
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_TRUE(timer.Ticking());
  time.Advance(150);
  EXPECT_EQ(ticks, 8);
  EXPECT_FALSE(timer.Ticking()) << "the timer beneath stops at its first tick after";
  // A failing step does not stop the animation.
  TQtDocTimer failing(time, [&] {
    ++ticks;
    throw std::runtime_error("step");
  });
  failing.SetInterval(50);
  failing.SetEnabled(true);
  time.Advance(100);
  EXPECT_EQ(ticks, 10);
}

}  // namespace
}  // namespace kniga::test
