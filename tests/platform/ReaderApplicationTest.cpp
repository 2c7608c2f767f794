// Errors that escape an event handler are reported and the program goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <stdexcept>

#include "QtTestApp.h"
#include "platform/ReaderApplication.h"

namespace kniga {
namespace {

// Throws a standard exception on the first user event and a plain int on the second, the two kinds
// of error the application has to report differently.
class TThrower : public QObject {
 public:
  int Handled = 0;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      ++Handled;
      if (Handled == 1) throw std::runtime_error("Can't locate file: \xd0\xba.htm");
      throw 42;
    }
    return QObject::event(e);
  }
};

TEST(ReaderApplication, ReportsEscapedErrorsAndGoesOn) {
  test::EnsureQtApp();
  auto* app = dynamic_cast<TReaderApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  QStringList reports;
  app->ReportError = [&](const QString& m) { reports << m; };

  TThrower target;
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  // Delivers both events. The second arrives only if the first exception was caught around its own
  // event and did not end the loop.
  QCoreApplication::processEvents();
  // The handler refers to the local list, while the application outlives this test. It is removed
  // before the assertions, since a failed ASSERT returns at once.
  app->ReportError = nullptr;

  EXPECT_EQ(target.Handled, 2);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[0], QString::fromUtf8("Can't locate file: \xd0\xba.htm"));
  EXPECT_EQ(reports[1], "Unknown error");
}

}  // namespace
}  // namespace kniga
