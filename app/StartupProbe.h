// `--startup-time`: how long the user waits for the window. Counts from the
// process's start (the kernel's record of it, to its 10 ms tick, so the
// loading of the libraries is included) to the first frame painted, and to
// the first frame painted once the start page has opened; then prints
// those and the peak memory, and quits.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kniga {

class TStartupProbe : public QObject {
  Q_OBJECT
 public:
  explicit TStartupProbe(QWidget& window);
  // The start page has been opened: the next frame painted is the one the
  // user waited for.
  void PageOpened();

  // Milliseconds since the process started; negative when unknown.
  static double SinceProcessStart();
  // Peak resident memory of the process in KB.
  static long PeakKb();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Painted(bool withPage);

  QPointer<QWidget> window_;
  double firstFrame_ = -1;
  bool pageOpened_ = false;
  bool pending_ = false;
  bool done_ = false;
};

}  // namespace kniga
