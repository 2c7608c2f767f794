// Navigates a frame viewer many times between frame sets and pages (top
// level, links into frames, back and forward) and checks that what replaced
// trees owned is given back: the process's memory after 1,000 navigations
// must stay within 10% of that after 50, once the history (12 entries) has
// filled and the memory pools have reached the most the pages need at once.
// Also run in the sanitizer trees (tools/sanitize.sh), where LeakSanitizer
// checks the end as well.
#include <QApplication>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "viewer/DocViewer.h"

namespace {

// AddressSanitizer keeps freed memory in quarantine, and ThreadSanitizer
// its shadow: the process's size then says nothing about what the program
// holds, and only leaks count.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long ResidentKiB() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

void Settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Click(kniga::TFrameViewer& fv, const char* frame, const std::string& url, const char* target) {
  kniga::TFrameSet* set = fv.CurrentSet();
  kniga::TDocViewer* v = nullptr;
  if (auto it = set->FrameNames.find(frame); it != set->FrameNames.end()) v = it->second->Viewer;
  if (!v && !set->Viewers.empty()) v = set->Viewers.front();
  if (!v || !v->OnHotSpotClick) return;
  v->LinkTarget = target;
  bool handled = false;
  v->OnHotSpotClick(v, url, handled);
  Settle();
}

// One navigation of a fixed cycle of ten kinds.
void Navigate(kniga::TFrameViewer& fv, const std::string& dir, int i) {
  switch (i % 10) {
    case 0: fv.OpenFile(dir + "/two.htm"); break;
    case 1: Click(fv, "TOC", "page2.htm", "main"); break;
    case 2: Click(fv, "TOC", "page1.htm", "main"); break;
    case 3: fv.StepBack(); break;
    case 4: fv.OpenFile(dir + "/page1.htm"); break;
    case 5: Click(fv, "-", "page2.htm", ""); break;
    case 6: fv.OpenFile(dir + "/rows.htm"); break;
    case 7: Click(fv, "MAIN", "two.htm", "_parent"); break;
    case 8: fv.StepBack(); break;
    case 9: fv.StepForward(); break;
  }
  Settle();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string dir = argc > 1 ? argv[1] : KNIGA_TEST_DATA "/frames";
  const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
  constexpr int kWarm = 50;
  long afterWarm = 0, afterAll = 0;
  {
    QApplication app(argc, argv);
    {
      kniga::TFrameViewer fv;
      fv.setAttribute(Qt::WA_DontShowOnScreen);
      fv.SetHistoryMaxCount(12);
      fv.resize(600, 400);
      fv.show();
      for (int i = 0; i < count; ++i) {
        Navigate(fv, dir, i);
        if (i + 1 == kWarm) afterWarm = ResidentKiB();
      }
      afterAll = ResidentKiB();
      if (fv.HistoryCount() > 12) {
        std::printf("history holds %d entries\n", fv.HistoryCount());
        return 1;
      }
    }
    Settle();
  }
  std::printf("resident memory after %d navigations: %ld KiB, after %d: %ld KiB\n", kWarm, afterWarm, count,
              afterAll);
  if (!kSanitized && afterAll > afterWarm + afterWarm / 10) {
    std::printf("memory grew by more than 10%%\n");
    return 1;
  }
  return 0;
}
