// What a worker thread wrote is the owner's to read once Join() returns.
// The check that counts is the run under ThreadSanitizer
// (tools/sanitize.sh thread): QThread::wait() alone orders the two through a
// lock the sanitizer cannot see, and this test is reported as a race there
// without the hand-over Join() adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WorkerThread.h"

namespace kniga::test {
namespace {

class TFiller : public TWorkerThread {
 public:
  std::vector<std::string> Lines;  // plain memory, no lock of its own

 protected:
  void Work() override {
    for (int i = 0; i < 100; ++i) Lines.push_back("line " + std::to_string(i));
  }
};

TEST(WorkerThreadThreads, WhatTheWorkWroteIsTheOwnersAfterJoin) {
  for (int round = 0; round < 6; ++round) {
    TFiller filler;
    filler.start();
    // Half the rounds join a thread already known to be over, which the
    // wait then notes only in Qt's own state, half join one still at work.
    if (round % 2 == 0)
      while (!filler.isFinished()) QThread::yieldCurrentThread();
    filler.Join();
    ASSERT_EQ(filler.Lines.size(), 100u);
    EXPECT_EQ(filler.Lines.back(), "line 99");
    filler.Lines.clear();  // a write of the owner's, after the worker's
  }
}

TEST(WorkerThreadThreads, JoinOnAThreadThatNeverRanReturns) {
  TFiller filler;
  filler.Join();
  EXPECT_TRUE(filler.Lines.empty());
}

}  // namespace
}  // namespace kniga::test
