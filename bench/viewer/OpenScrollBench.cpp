// Opening and scrolling a page as the window does it: the frame viewer the
// main window shows pages in, 800 x 600, on the offscreen platform.
//
// Open: from asking for the file to the first frame painted with it (the
// file read, built, laid out and painted); the 2 MB generated page and the
// demo's picture page (target for the 2 MB page: under 150 ms). Scroll:
// one notch of the wheel (60 pixels) sent to the document view (where the
// wheel is handled), then the frame it causes painted; the median and the slowest of the steps down the page
// (target under 16 ms a frame).
//
// Usage: bench_open_scroll [rounds]   (default 7)
#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PageGen.h"
#include "bench/Timing.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "images/EngineImages.h"
#include "platform/PlatformInfo.h"
#include "viewer/DocViewer.h"
#include "viewer/PaintPanel.h"

using kniga::bench::Median;

namespace {

// Counts the frames painted in a widget.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(watched, event);
  }
};

// Handles posted events until the counter has seen another frame.
void UntilPainted(TPaintCounter& counter, int before) {
  QElapsedTimer guard;
  guard.start();
  while (counter.Paints == before && guard.elapsed() < 5000) QCoreApplication::processEvents();
}

struct TPageTimes {
  std::vector<double> Open, Step;
  int Steps = 0;
};

void Measure(const std::string& file, int rounds, TPageTimes& t) {
  for (int round = 0; round < rounds; ++round) {
    kniga::TFrameViewer viewer;
    viewer.resize(800, 600);
    viewer.show();
    QCoreApplication::processEvents();
    TPaintCounter counter;
    viewer.installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    int before = counter.Paints;
    viewer.OpenFile(file);
    kniga::TDocViewer* doc = viewer.CurrentSet() && !viewer.CurrentSet()->Viewers.empty()
                                 ? viewer.CurrentSet()->Viewers.front()
                                 : nullptr;
    if (!doc) return;
    doc->PaintPanel()->installEventFilter(&counter);
    UntilPainted(counter, before);
    t.Open.push_back(double(clock.nsecsElapsed()) / 1e6);
    // Down the page a notch at a time, at most 200 notches a round.
    for (int step = 0; step < 200; ++step) {
      const int top = doc->ScrollTop();
      const QPointF at(400, 300);
      QWheelEvent wheel(at, doc->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      before = counter.Paints;
      clock.restart();
      QCoreApplication::sendEvent(doc, &wheel);
      if (doc->ScrollTop() == top) break;  // the end of the page
      UntilPainted(counter, before);
      t.Step.push_back(double(clock.nsecsElapsed()) / 1e6);
      ++t.Steps;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kniga::InitEngineImages(kniga::ScreenColorBits());
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kniga-bench-open";
  std::filesystem::create_directories(dir);
  const std::string big = (dir / "big.htm").string();
  std::ofstream(big, std::ios::binary) << kniga::bench::BigPage();
  struct {
    const char* Name;
    std::string File;
  } pages[] = {{"2 MB page", big}, {"demo picture page", KNIGA_DEMO_DIR "/catalogue/pictures.htm"}};
  std::printf("%-20s %12s %12s %14s %12s %7s\n", "page", "open ms", "spread", "scroll step ms", "slowest", "steps");
  for (const auto& p : pages) {
    TPageTimes warm;
    Measure(p.File, 1, warm);  // the file in the page cache, fonts realised
    TPageTimes t;
    Measure(p.File, rounds, t);
    if (t.Open.empty()) {
      std::printf("%-20s did not open\n", p.Name);
      continue;
    }
    const double slowest = t.Step.empty() ? 0 : *std::max_element(t.Step.begin(), t.Step.end());
    char spread[64];
    std::snprintf(spread, sizeof spread, "%.1f-%.1f", *std::min_element(t.Open.begin(), t.Open.end()),
                  *std::max_element(t.Open.begin(), t.Open.end()));
    std::printf("%-20s %12.1f %12s %14.2f %12.2f %7d\n", p.Name, Median(t.Open), spread, Median(t.Step), slowest,
                t.Steps);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
