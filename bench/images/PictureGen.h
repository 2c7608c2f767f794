// Deterministic test pictures for the decoding benchmark, written in memory
// so that no large file has to be kept in the repository.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kniga::bench {

// One frame of a GIF to write: indices into the global colour table.
struct TGifFramePlan {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Indices;  // Width x Height, rows top-down
  int Disposal = 0;              // 0..3
  int DelayCs = 0;               // hundredths of a second
  int Transparent = -1;          // index, or -1 for none
};

struct TGifPlan {
  int Width = 0, Height = 0;
  std::array<uint8_t, 768> Colors{};  // 256 entries, red, green, blue
  int LoopCount = -1;                 // NETSCAPE2.0 block when >= 0
  std::vector<TGifFramePlan> Frames;
};

// A GIF89a file with an 8-bit global table and LZW data of the usual kind
// (code sizes growing to 12 bits, a clear code when the table is full).
std::string WriteGif(const TGifPlan& plan);

// A large single picture: bands, rings and flat areas with a noisy strip,
// so the LZW data holds long and short strings alike.
TGifPlan DrawingGif(int width, int height);
// An animation: a full first frame, then smaller frames that move over it
// with transparent corners and every disposal method.
TGifPlan AnimationGif(int width, int height, int frames);

// A baseline JPEG of a smooth drawing with some grain, at the given quality.
std::string WriteJpeg(int width, int height, int quality);

// An eight-bit RGBA PNG of a smooth drawing with grain: a clear border, a
// soft edge of partial opacity, an opaque middle.
std::string WritePng(int width, int height);

}  // namespace kniga::bench
