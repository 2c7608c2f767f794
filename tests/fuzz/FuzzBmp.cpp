// Fuzz target for the BMP reader, alone and through the stream loader that
// the request events use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "images/BmpReader.h"
#include "images/ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto img = ReadBmp(bytes);
  if (img && img->Pixels.size() != size_t(img->Width) * size_t(img->Height)) __builtin_trap();
  TMemoryStream stream{"BM" + bytes};
  TTransparencyKind tr = tkCorner;
  std::unique_ptr<TBitmap> mask;
  LoadImageStream(&stream, tr, mask);
  return 0;
}
