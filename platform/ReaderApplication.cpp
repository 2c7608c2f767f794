#include "platform/ReaderApplication.h"

#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace kniga {

TReaderApplication::TReaderApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TReaderApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    Report(QString::fromUtf8(e.what()));
  } catch (...) {
    Report(QStringLiteral("Unknown error"));
  }
  return false;
}

void TReaderApplication::Report(const QString& message) {
  // A message box runs its own event loop; an error raised while it is up
  // goes to standard error rather than stacking boxes without end.
  if (reporting_) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(applicationName()), qPrintable(message));
    return;
  }
  reporting_ = true;
  try {
    if (ReportError)
      ReportError(message);
    else
      QMessageBox::critical(activeWindow(), applicationName(), message);
  } catch (...) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(applicationName()), qPrintable(message));
  }
  reporting_ = false;
}

void ReportToUser(const QString& message) {
  if (auto* app = dynamic_cast<TReaderApplication*>(QCoreApplication::instance()))
    app->Report(message);
  else
    std::fprintf(stderr, "kniga: %s\n", qPrintable(message));
}

}  // namespace kniga
