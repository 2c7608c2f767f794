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

  // Shows an error the way an escaped one is shown; for errors a handler
  // catches itself so that they never unwind through Qt's own frames.
  void Report(const QString& message);

 private:
  bool reporting_ = false;
};

// Reports through the running TReaderApplication, or on standard error
// when the program runs under another application (tests, tools).
void ReportToUser(const QString& message);

}  // namespace kniga
