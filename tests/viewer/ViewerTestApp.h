// The one Qt application of the viewer tests, on the offscreen platform
// unless the environment names another.
#pragma once

#include <QApplication>

namespace kniga::test {

inline void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_viewer";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace kniga::test
