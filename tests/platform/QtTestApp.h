// The one Qt application the platform tests share. gtest_main owns main(),
// so the application is made on first use and lives until the process ends.
#pragma once

#include <QImage>

#include <string>

namespace kniga::test {

void EnsureQtApp();

// The columns (x) of pixels in an image that differ from the background.
struct TInkSpan {
  int Left = -1;   // -1: no ink
  int Right = -1;  // one past the last inked column
};
TInkSpan InkColumns(const QImage& image, unsigned background);

// Windows-1251 bytes of a UTF-8 literal.
std::string Cp1251(const char* utf8);

}  // namespace kniga::test
