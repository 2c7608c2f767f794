// A face that measures on first use: what waits for the measure, what does
// not, and the measure taken once however many threads ask at once.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "base/Surface.h"

namespace kniga {
namespace {

// A face with made-up widths that counts how often it is measured. The constructor sets the
// figures known beforehand and puts off the rest until something asks for it.
class TCountingFace : public TFontFace {
 public:
  TCountingFace() {
    metrics_.Height = 20;
    metrics_.Ascent = 16;
    metrics_.Descent = 4;
    metrics_.InternalLeading = 4;
    metrics_.MaxCharWidth = 5;  // the font's own figure; an advance is wider
    MeasureOnFirstUse();
  }
  int Measures() const { return measures_.load(); }

 protected:
  void Measure(int* advances, TFontMetrics& metrics) const override {
    ++measures_;
    // Widths run from 1 to 7. Bytes below 32 are given none, so the \x01 in "AB\x01" adds nothing:
    // 3 + 4 = 7.
    for (int b = 32; b < 256; ++b) advances[b] = 1 + b % 7;
    // Raises the 5 set in the constructor to the widest advance.
    metrics.MaxCharWidth = std::max(metrics.MaxCharWidth, 7);
  }

 private:
  // Mutable because Measure is const, and atomic because several threads may ask at once.
  mutable std::atomic<int> measures_{0};
};

TEST(FontFace, MeasuresAtTheFirstAdvanceOrMetricsAndOnlyThen) {
  struct TCase {
    const char* What;
    int (*Ask)(const TFontFace&);
    int Expected;
  };
  const TCase cases[] = {
      {"advance", [](const TFontFace& f) { return f.Advance('A'); }, 1 + 'A' % 7},
      {"advances", [](const TFontFace& f) { return f.Advances()[static_cast<unsigned char>('B')]; }, 1 + 'B' % 7},
      {"text width", [](const TFontFace& f) { return f.TextWidth("AB\x01"); }, 2 + 'A' % 7 + 'B' % 7},
      {"widest advance", [](const TFontFace& f) { return f.WidestAdvance(); }, 7},
      {"metrics", [](const TFontFace& f) { return f.Metrics().MaxCharWidth; }, 7},
  };
  for (const TCase& c : cases) {
    // A fresh face for each case, so every kind of question gets to be the first.
    TCountingFace face;
    EXPECT_EQ(face.EmHeight(), 16) << c.What;
    EXPECT_EQ(face.Measures(), 0) << c.What << ": the em's height needs no measure";
    EXPECT_EQ(c.Ask(face), c.Expected) << c.What;
    // Asked again to show that the second answer comes from the measure already taken.
    EXPECT_EQ(c.Ask(face), c.Expected) << c.What;
    EXPECT_EQ(face.Measures(), 1) << c.What;
    EXPECT_EQ(face.Metrics().Height, 20) << c.What;
  }
}

TEST(FontFaceThreads, ThreadsMeasuringAFreshFaceAtOnceAllSeeOneMeasure) {
  // Repeated with new faces, since a clash between threads depends on timing.
  for (int round = 0; round < 20; ++round) {
    TCountingFace face;
    constexpr int kThreads = 4;
    std::latch start(kThreads);
    std::vector<int> widths(kThreads), widest(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // Holds each thread until all four have arrived, so their first questions come as close
        // together as possible.
        start.arrive_and_wait();
        // Each thread writes only its own slot, and the slots are read after the joins, so the
        // vectors need no lock.
        widths[size_t(t)] = face.TextWidth("Kniga reads");
        widest[size_t(t)] = face.Metrics().MaxCharWidth;
      });
    for (std::thread& t : threads) t.join();
    int expected = 0;
    for (char c : std::string("Kniga reads")) expected += 1 + uint8_t(c) % 7;
    for (int t = 0; t < kThreads; ++t) {
      EXPECT_EQ(widths[size_t(t)], expected);
      EXPECT_EQ(widest[size_t(t)], 7);
    }
    EXPECT_EQ(face.Measures(), 1);
  }
}

}  // namespace
}  // namespace kniga
