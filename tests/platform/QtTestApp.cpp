/*
 * Starts the one Qt application the platform tests run under, finds the columns of an image that
 * carry ink, and turns UTF-8 literals into Windows-1251 bytes.
 */
#include "QtTestApp.h"

#include "platform/ReaderApplication.h"

#include "base/CodePage.h"

namespace kniga::test {

void EnsureQtApp() {
  if (QCoreApplication::instance()) return;
  // Qt picks its platform plugin while the application is constructed, so the variable must be set
  // before that. A value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication refers to argc and argv for as long as it lives, so they must be static.
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new TReaderApplication(argc, argv);
  (void)app;
}

TInkSpan InkColumns(const QImage& image, unsigned background) {
  TInkSpan span;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF)) {
        if (span.Left < 0) span.Left = x;
        // Columns are visited from left to right, so the last assignment is the rightmost inked
        // column plus one.
        span.Right = x + 1;
        break;
      }
  return span;
}

std::string Cp1251(const char* utf8) { return TCodePage::Get(1251).FromUtf8(utf8); }

}  // namespace kniga::test
