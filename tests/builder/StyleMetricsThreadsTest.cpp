// Pages read and laid out at the same time on two threads, for screens of
// different resolutions (the collection search reads pages at 96 pixels per
// inch while the window lays its page out at the screen's): each converts
// its lengths at its own resolution, and nothing one does is seen by the
// other. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "base/FixedSurface.h"
#include "builder/HtmlBuilder.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "support/DumpReading.h"

namespace kniga {
namespace {

// The deterministic fonts on a screen of another resolution.
class TFontsAt : public TFixedFontSystem {
 public:
  explicit TFontsAt(int ppi) : ppi_(ppi) {}
  int PixelsPerInch() const override { return ppi_; }

 private:
  int ppi_;
};

// 30 points: 40 pixels at 96 per inch, 50 at 120. The link numbers its
// runs from a counter of the process.
const std::string kPage = "<div style=\"margin-left: 30pt\">text <a href=\"next.htm\">on</a></div>";

// One page's document on one thread.
struct TPageAt {
  explicit TPageAt(int ppi) : Fonts(ppi), Surface(600, 400), Doc(Fonts) {
    Doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080,
                    0xFF0000, clBlack, 12);
  }

  void Read() {
    THtmlBuilder builder(Doc);
    builder.ParseHtmlString(kPage.data(), kPage.size());
  }

  // How far the DIV's box stands right of the body's: its left margin.
  int DivMargin() {
    int curs = 0, maxWidth = 0;
    Doc.LayOut(Surface, 0, 500, 400, maxWidth, curs);
    return test::FirstDivMargin(DumpLayout(Doc));
  }

  TFontsAt Fonts;
  TFixedSurface Surface;
  TSectionList Doc;
};

TEST(StyleMetricsThreads, EachPageConvertsPointsAtItsOwnResolution) {
  constexpr int kRounds = 60;
  // The window's page, read once and laid out again and again (a resize)
  // while the worker reads page after page, as the search does.
  TPageAt shown(120);
  shown.Read();
  ASSERT_EQ(shown.DivMargin(), 50);

  std::atomic<bool> go{false};
  std::atomic<int> wrongOnWorker{0};
  std::thread worker([&] {
    while (!go.load()) std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i) {
      TPageAt searched(96);
      searched.Read();
      if (searched.DivMargin() != 40) ++wrongOnWorker;
    }
  });
  int wrongShown = 0;
  go = true;
  for (int i = 0; i < kRounds; ++i) {
    if (shown.DivMargin() != 50) ++wrongShown;
    // A page read anew on this thread meanwhile keeps its resolution too.
    TPageAt next(120);
    next.Read();
    if (next.DivMargin() != 50) ++wrongShown;
  }
  worker.join();
  EXPECT_EQ(wrongShown, 0);
  EXPECT_EQ(wrongOnWorker.load(), 0);
  EXPECT_EQ(shown.DivMargin(), 50);
}

}  // namespace
}  // namespace kniga
