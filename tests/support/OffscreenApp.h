// The one Qt application of a widget test program, made on first use (gtest
// owns main) on the offscreen platform unless the environment names another.
#pragma once

#include <QApplication>

namespace kniga::test {

inline void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "kniga_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace kniga::test
