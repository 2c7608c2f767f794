// Decoding and colour-reduction speed of the image layer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "images/BmpReader.h"
#include "images/ColorReduction.h"
#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/JpegReader.h"

namespace {

using namespace kniga;

// The fixtures live in tests/data/images beside this folder's parent.
std::string Fixture(const char* name) {
  std::string dir = __FILE__;
  const size_t at = dir.rfind("bench/engine/");
  dir = at == 0 || at == std::string::npos ? "." : dir.substr(0, at - 1);
  std::ifstream f(dir + "/tests/data/images/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A 24-bit BMP of w x h with a colour ramp.
std::string RampBmp(int w, int h) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16,
  // while 512 pixels take 1536 and need no padding.
  const int stride = (w * 3 + 3) / 4 * 4;
  // The 54 bytes are the 14-byte file header and the 40-byte info header. Fields not written below
  // stay zero, among them the compression field, where zero means uncompressed.
  std::string s(54 + size_t(stride) * size_t(h), '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  // Planes and bits per pixel are 16-bit little-endian fields; both values fit the low byte and
  // the high byte is already zero.
  s[26] = 1;
  s[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t p = 54 + size_t(y) * size_t(stride) + size_t(x) * 3;
      // Pixels are stored blue, green, red. The casts keep the low eight bits, so the ramp repeats
      // every 256 pixels.
      s[p] = char(x);
      s[p + 1] = char(y);
      s[p + 2] = char(x + y);
    }
  return s;
}

void BM_ReadBmp24(benchmark::State& state) {
  const std::string data = RampBmp(512, 512);
  for (auto _ : state) benchmark::DoNotOptimize(ReadBmp(data));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ReadBmp24);

void BM_GifAnimationLoadAndCycle(benchmark::State& state) {
  InitEngineImages(24);
  const TMemoryStream stream{Fixture("gif-dispose.gif")};
  for (auto _ : state) {
    bool single = false;
    auto gif = GifFromStream(stream, single);
    // Frames are numbered from 1, so the bound is inclusive. The GIF is loaded anew in each
    // iteration, and the cycle therefore starts from the same state.
    for (int k = 2; k <= gif->FrameCount(); ++k) gif->SetFrame(k);
    benchmark::DoNotOptimize(gif->Composite().Pixels.data());
  }
}
BENCHMARK(BM_GifAnimationLoadAndCycle);

void BM_ReadJpeg(benchmark::State& state) {
  InitEngineImages(24);
  const std::string data = Fixture("jpeg-rgb.jpg");
  for (auto _ : state) benchmark::DoNotOptimize(ReadJpeg(data));
}
BENCHMARK(BM_ReadJpeg);

// The depth is set to 8 before the palette is fetched and dereferenced. It is shared by the
// benchmarks in this process, so it goes back to 24 at the end. Building and decoding the picture
// stay outside the loop.
void BM_DitherToEnginePalette(benchmark::State& state) {
  InitEngineImages(8);
  const TPixelImage image = *ReadBmp(RampBmp(256, 256));
  for (auto _ : state) benchmark::DoNotOptimize(ReduceColors(image, *EnginePalette(), true));
  state.SetItemsProcessed(int64_t(state.iterations()) * 256 * 256);
  InitEngineImages(24);
}
BENCHMARK(BM_DitherToEnginePalette);

}  // namespace
