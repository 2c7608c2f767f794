// Fuzz target for the GIF decoder: load, compose every frame, animate,
// copy and paint whatever the bytes hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "images/GifImage.h"
#include "base/FixedSurface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  bool single = false;
  auto gif = GifFromStream(TMemoryStream{std::string(reinterpret_cast<const char*>(data), size)}, single);
  if (!gif) return 0;
  int64_t now = 0;
  gif->SetClock([&now] { return now; });
  gif->FirstFrameBitmap();
  gif->FirstMaskCopy();
  auto copy = gif->Replicate();
  TFixedSurface canvas(64, 64);
  gif->SetAnimate(true);
  for (int tick = 0; tick < 2 * gif->FrameCount() + 4; ++tick) {
    now += 50;
    gif->Step([](const TRect&) {});
    gif->PaintTo(canvas, 1, 2, 7, 5);
  }
  copy->SetFrame(copy->FrameCount());
  copy->SetFrame(0);
  copy->PaintTo(canvas, 0, 0, 3, 3);
  return 0;
}
