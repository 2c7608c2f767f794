// 24-bit BMP files made in memory for picture fixtures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kniga::test {

// A 24-bit BMP of w x h pixels; pixel(x, y) gives 0xRRGGBB.
std::string Bmp(int w, int h, const std::function<uint32_t(int, int)>& pixel);

}  // namespace kniga::test
