// Fuzz target for the PNG reader, alone and through the stream loader that
// the request events use (which also splits off the transparency mask).
#include <cstddef>
#include <cstdint>
#include <string>

#include "images/ImageLoader.h"
#include "images/PngReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto img = ReadPng(bytes);
  if (img && img->Pixels.size() != size_t(img->Width) * size_t(img->Height)) __builtin_trap();
  if (img && !img->HasAlpha)
    for (uint32_t p : img->Pixels)
      if (p >> 24) __builtin_trap();
  TMemoryStream stream{bytes};
  TTransparencyKind tr = tkCorner;
  std::unique_ptr<TBitmap> mask;
  auto bitmap = LoadImageStream(&stream, tr, mask);
  if (mask && (!bitmap || mask->Width() != bitmap->Width() || mask->Height() != bitmap->Height())) __builtin_trap();
  return 0;
}
