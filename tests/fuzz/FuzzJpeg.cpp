// Fuzz target for the JPEG reader, alone and through the stream loader that
// the request events use. Pictures larger than 512 x 512 are passed over:
// decoding them spends the run on pixels rather than on the paths that
// handle odd data, and the reader's own size bound is tested elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>

#include "images/ImageLoader.h"
#include "images/JpegReader.h"

namespace {

// The size in the first start-of-frame marker, or 0 x 0 when there is none.
void FrameSize(const uint8_t* p, size_t n, int& width, int& height) {
  width = height = 0;
  for (size_t i = 2; i + 9 <= n;) {
    if (p[i] != 0xFF) return;
    const uint8_t m = p[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      height = p[i + 5] << 8 | p[i + 6];
      width = p[i + 7] << 8 | p[i + 8];
      return;
    }
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
      i += 2;
      continue;
    }
    i += 2 + size_t(p[i + 2] << 8 | p[i + 3]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  int width = 0, height = 0;
  FrameSize(data, size, width, height);
  if (int64_t(width) * height > 512 * 512) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto img = ReadJpeg(bytes);
  if (img && (img->Width <= 0 || img->Height <= 0 ||
              img->Pixels.size() != size_t(img->Width) * size_t(img->Height)))
    __builtin_trap();
  TMemoryStream stream{bytes};
  TTransparencyKind tr = tkCorner;
  std::unique_ptr<TBitmap> mask;
  auto bitmap = LoadImageStream(&stream, tr, mask);
  if (mask && (!bitmap || mask->Width() != bitmap->Width() || mask->Height() != bitmap->Height())) __builtin_trap();
  return 0;
}
