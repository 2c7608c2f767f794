// The Qt application of the reader. Qt cannot let an exception pass through
// its event loop, so the one place every event goes through catches what an
// event handler let escape, reports it, and lets the program go on.
#pragma once

#include <QApplication>

#include <functional>

namespace kniga {

class TReaderApplication : public QApplication {
 public:
  TReaderApplication(int& argc, char** argv);

  // Where an escaped error's message goes; by default a message box with
  // the application's name as its caption.
  std::function<void(const QString& message)> ReportError;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Report(const QString& message);
  bool reporting_ = false;
};

}  // namespace kniga
