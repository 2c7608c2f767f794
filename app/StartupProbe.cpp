#include "app/StartupProbe.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace kniga {

TStartupProbe::TStartupProbe(QWidget& window) : QObject(&window), window_(&window) {
  QCoreApplication::instance()->installEventFilter(this);
}

double TStartupProbe::SinceProcessStart() {
  // Field 22 of /proc/self/stat: the start in clock ticks since boot. The
  // command name (field 2) is in parentheses and may hold blanks, so the
  // fields are counted from its closing one.
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  const long hz = ::sysconf(_SC_CLK_TCK);
  timespec now{};
  if (startTicks == 0 || hz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(startTicks) / double(hz)) * 1e3;
}

long TStartupProbe::PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void TStartupProbe::PageOpened() {
  pageOpened_ = true;
  // Opening a page that changes nothing on the screen paints nothing: ask
  // for a frame, so the count always ends.
  if (window_) window_->update();
}

bool TStartupProbe::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && !pending_ && !done_ && watched->isWidgetType() && window_ &&
      static_cast<QWidget*>(watched)->window() == window_) {
    // The frame is on the screen once every widget of this pass has been
    // painted and the window's buffer flushed: after this event's turn.
    pending_ = true;
    const bool withPage = pageOpened_;
    QTimer::singleShot(0, this, [this, withPage] { Painted(withPage); });
  }
  return QObject::eventFilter(watched, event);
}

void TStartupProbe::Painted(bool withPage) {
  pending_ = false;
  const double now = SinceProcessStart();
  if (firstFrame_ < 0) firstFrame_ = now;
  if (!withPage) {
    // The page opened while this frame was painted: it shows in the next.
    if (pageOpened_ && window_) window_->update();
    return;
  }
  done_ = true;
  std::printf("first frame painted: %.0f ms\nstart page painted: %.0f ms\npeak memory: %.1f MB\n", firstFrame_, now,
              double(PeakKb()) / 1024.0);
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

}  // namespace kniga
