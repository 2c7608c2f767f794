// Reading figures back out of a layout dump (format in docs/dump-format.md).
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

namespace kniga::test {

// How far the first DIV's box stands right of the body's: its left margin;
// -1 when the dump has no such pair.
inline int FirstDivMargin(const std::string& dumpText) {
  std::istringstream dump(dumpText);
  int bodyX = -1, divX = -1;
  for (std::string line; std::getline(dump, line);) {
    int x = 0, y = 0;
    const size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || std::sscanf(line.c_str() + at, "%*s %d,%d", &x, &y) != 2) continue;
    if (line.compare(at, 5, "body ") == 0 && bodyX < 0) bodyX = x;
    if (line.compare(at, 6, "block ") == 0 && line.ends_with(" div") && divX < 0) divX = x;
  }
  return bodyX < 0 || divX < 0 ? -1 : divX - bodyX;
}

}  // namespace kniga::test
