/*
 * Writes a 54-byte header and then the pixel rows, bottom row first, as blue, green and red bytes.
 */
#include "support/BmpWriter.h"

namespace kniga::test {

std::string Bmp(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, so row is 16.
  const int row = (w * 3 + 3) / 4 * 4;
  const int size = 54 + row * h;
  std::string b(size_t(size), '\0');
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[size_t(at + i)] = char((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, uint32_t(size));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  // Bytes not set here stay zero from the fill above.
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = pixel(x, y);
      const size_t at = size_t(54 + (h - 1 - y) * row + x * 3);
      b[at] = char(c & 0xFF);
      b[at + 1] = char((c >> 8) & 0xFF);
      b[at + 2] = char((c >> 16) & 0xFF);
    }
  return b;
}

}  // namespace kniga::test
