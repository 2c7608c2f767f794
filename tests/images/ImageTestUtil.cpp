/*
 * Turns stored PAM files into a colour picture plus a separate opacity mask, and describes the
 * first pixel where a decoded picture departs from such a reference. Paths start at DataDir(), and
 * ImageData loads through ImagePath. ReadPam answers nullopt for a signature, header value or
 * pixel count it cannot use.
 */
#include "ImageTestUtil.h"

#include <cstdio>
#include <sstream>

namespace kniga::test {

std::string ImagePath(const std::string& name) { return DataDir() + "/images/" + name; }
std::string ImageData(const std::string& name) { return ReadFileOrDie(ImagePath(name)); }

std::optional<TReference> ReadPam(const std::string& path) {
  const std::string data = ReadFileOrDie(path);
  std::istringstream in(data);
  std::string line, key;
  int w = 0, h = 0, depth = 0, maxval = 0;
  std::getline(in, line);
  if (line != "P7") return std::nullopt;
  while (std::getline(in, line) && line != "ENDHDR") {
    std::istringstream l(line);
    l >> key;
    if (key == "WIDTH") l >> w;
    else if (key == "HEIGHT") l >> h;
    else if (key == "DEPTH") l >> depth;
    else if (key == "MAXVAL") l >> maxval;
  }
  if (w <= 0 || h <= 0 || maxval != 255 || depth < 1 || depth > 4) return std::nullopt;
  const size_t at = size_t(in.tellg());
  if (data.size() < at + size_t(w) * size_t(h) * size_t(depth)) return std::nullopt;
  // The mask starts at 255, so files of depth 1 or 3, which store no opacity, come out opaque.
  TReference ref{TPixelImage(w, h), TPixelImage(w, h, 255)};
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, p += depth) {
      const bool grey = depth <= 2;
      // Grey files hold one colour sample, copied to all three channels: at depth 2 the bytes 80
      // FF give 0x808080 with alpha 255.
      const uint32_t r = p[0], g = grey ? p[0] : p[1], b = grey ? p[0] : p[2];
      ref.Pixels.At(x, y) = (r << 16) | (g << 8) | b;
      if (depth == 2 || depth == 4) ref.Alpha.At(x, y) = p[depth - 1];
    }
  return ref;
}

std::string FirstDifference(const TPixelImage& got, const TPixelImage& want) {
  char buf[96];
  if (got.Width != want.Width || got.Height != want.Height) {
    std::snprintf(buf, sizeof buf, "size %dx%d, want %dx%d", got.Width, got.Height, want.Width, want.Height);
    return buf;
  }
  // Rows are scanned from the top. The upper byte is masked off, so opacity never counts as a
  // difference.
  for (int y = 0; y < got.Height; ++y)
    for (int x = 0; x < got.Width; ++x)
      if ((got.At(x, y) & 0xFFFFFF) != (want.At(x, y) & 0xFFFFFF)) {
        std::snprintf(buf, sizeof buf, "%d,%d: got #%06X want #%06X", x, y, got.At(x, y) & 0xFFFFFF,
                      want.At(x, y) & 0xFFFFFF);
        return buf;
      }
  return "";
}

}  // namespace kniga::test
