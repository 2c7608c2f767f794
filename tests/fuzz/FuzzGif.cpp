// Fuzz target for the GIF decoder: load, compose every frame, animate,
// copy and paint whatever the bytes hold. Pictures whose screen or frames
// are larger than 256 x 256 pixels, or that hold more than 64 frames, are
// passed over: composing them spends a run on pixels instead of on the
// paths that handle odd data (the decoder's own size bounds are tested
// elsewhere), and a run must try hundreds of inputs a second to get
// anywhere in the short runs of every build.
#include <cstddef>
#include <cstdint>
#include <string>

#include "images/GifImage.h"
#include "base/FixedSurface.h"

namespace {

constexpr int64_t kMaxArea = 256 * 256;
constexpr int kMaxFrames = 64;

// Walks the blocks as far as the bytes go: false when the screen, a frame
// or the count of frames is over the bounds above.
bool SmallEnough(const uint8_t* p, size_t n) {
  if (n < 13) return true;
  auto u16 = [p](size_t at) { return int64_t(p[at] | p[at + 1] << 8); };
  if (u16(6) * u16(8) > kMaxArea) return false;
  size_t i = 13;
  if (p[10] & 0x80) i += 3 * (size_t(2) << (p[10] & 7));
  // Sub-blocks up to the terminator; false at the end of the bytes.
  auto skipSubBlocks = [&] {
    while (i < n && p[i] != 0) i += 1 + size_t(p[i]);
    if (i >= n) return false;
    ++i;
    return true;
  };
  for (int frames = 0; i < n;) {
    const uint8_t kind = p[i++];
    if (kind == 0x21) {
      if (++i > n || !skipSubBlocks()) return true;
    } else if (kind == 0x2C) {
      if (i + 9 > n) return true;
      if (u16(i + 4) * u16(i + 6) > kMaxArea || ++frames > kMaxFrames) return false;
      const uint8_t flags = p[i + 8];
      i += 9;
      if (flags & 0x80) i += 3 * (size_t(2) << (flags & 7));
      if (++i > n || !skipSubBlocks()) return true;  // the minimum code size, then the data
    } else {
      return true;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  if (!SmallEnough(data, size)) return 0;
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
