#include "images/EngineImages.h"

#include <atomic>
#include <mutex>

namespace kniga {
namespace {

// The twenty colours a palette display reserves for the system: ten at the
// start of the palette and ten at the end.
constexpr uint8_t SystemLow[10][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr uint8_t SystemHigh[10][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};
// The sixteen colours of a 4-bit display.
constexpr uint8_t Vga16[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

TPaletteEntry Entry(const uint8_t (&rgb)[3]) { return {rgb[0], rgb[1], rgb[2], 0}; }

TPalette BuildEnginePalette() {
  TPalette pal;
  pal.Count = 256;
  for (int i = 0; i < 10; ++i) {
    pal.Entries[size_t(i)] = Entry(SystemLow[i]);
    pal.Entries[size_t(246 + i)] = Entry(SystemHigh[i]);
  }
  static constexpr uint8_t levels[6] = {55, 115, 165, 205, 235, 255};
  int n = 10;
  for (uint8_t b : levels)
    for (uint8_t g : levels)
      for (uint8_t r : levels) {
        if (r == 255 && g == 255 && b == 255) continue;
        pal.Entries[size_t(n++)] = {r, g, b, 0};
      }
  for (int i = 1; i <= 24; ++i) {
    if (i == 7 || i == 15 || i == 21) continue;
    const uint8_t v = uint8_t(5 * i + 130);
    pal.Entries[size_t(n++)] = {v, v, v, 0};
  }
  return pal;  // n is 246 here: the grey run ends right before the system colours
}

TPalette BuildVgaPalette() {
  TPalette pal;
  pal.Count = 16;
  for (int i = 0; i < 16; ++i) pal.Entries[size_t(i)] = Entry(Vga16[i]);
  return pal;
}

// The built-in pictures, drawn as character maps. Each character names a
// colour of the 16-colour set; '.' is the transparent corner of the broken
// picture (its pixels are white in the picture and set in the mask).
constexpr const char* BrokenArt[16] = {
    "...kkkkkkkkkk...",
    "..kyyyyyyyyyyk..",
    ".kyyyyyyyyyyyyk.",
    "kyyyyyykkyyyyyyk",
    "kyyyyyykkyyyyyyk",
    "kyyyyyykkyyyyyyk",
    "kyyyyyykkyyyyyyk",
    "kyyyyyykkyyyyyyk",
    "kyyyyyykkyyyyyyk",
    "kyyyyyykkyyyyyyk",
    "kyyyyyyyyyyyyyyk",
    "kyyyyyykkyyyyyyk",
    "kyyyyyykkyyyyyyk",
    ".kyyyyyyyyyyyyk.",
    "..kyyyyyyyyyyk..",
    "...kkkkkkkkkk...",
};
// A framed landscape: the usual sign for "a picture goes here".
constexpr const char* PlaceholderArt[16] = {
    "gggggggggggggggg",
    "gwwwwwwwwwwwwwwk",
    "gwcccccccccccywk",
    "gwccccccccccyywk",
    "gwcccccccccccywk",
    "gwccccccccccccwk",
    "gwcccccccnccccwk",
    "gwccccccnnncccwk",
    "gwcccccnnnnnccwk",
    "gwcnccnnnnnnncwk",
    "gwnnnnnnnnnnnnwk",
    "gwnnnnnnnnnnnnwk",
    "gwnnnnnnnnnnnnwk",
    "gwwwwwwwwwwwwwwk",
    "gkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkk",
};

uint32_t ArtColor(char c) {
  switch (c) {
    case 'k': return 0x000000;
    case 'y': return 0xFFFF00;
    case 'w': return 0xFFFFFF;
    case 'g': return 0x808080;
    case 'c': return 0x00FFFF;
    case 'n': return 0x008000;
    default: return 0xFFFFFF;
  }
}

TPixelImage FromArt(const char* const (&art)[16]) {
  TPixelImage img(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) img.At(x, y) = ArtColor(art[y][x]);
  return img;
}

struct TEngineImageState {
  int ColorBits = 24;
  std::unique_ptr<TPalette> Palette;
  TPalette Vga = BuildVgaPalette();
  std::unique_ptr<TBitmap> Placeholder, Broken, BrokenMask;
  TMemoryStream Delayed;
  // Pages are laid out on the search's threads as well as in the window:
  // whichever asks first makes the pictures, once, and the others see them
  // whole.
  std::atomic<bool> Started{false};
  std::mutex Starting;
};

TEngineImageState& State() {
  static TEngineImageState state;
  return state;
}

// The pictures are made once: image objects keep pointers to them for the
// whole run, also when a test switches the display class.
void MakePictures(TEngineImageState& s) {
  if (s.Placeholder) {
    s.Placeholder->Palette = s.Palette ? std::make_unique<TPalette>(*s.Palette) : nullptr;
    s.Broken->Palette = s.Palette ? std::make_unique<TPalette>(*s.Palette) : nullptr;
    return;
  }
  s.Placeholder = std::make_unique<TBitmap>(FromArt(PlaceholderArt));
  s.Broken = std::make_unique<TBitmap>(FromArt(BrokenArt));
  TPixelImage mask(16, 16, MaskOpaque, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (BrokenArt[y][x] == '.') mask.At(x, y) = MaskTransparent;
  s.BrokenMask = std::make_unique<TBitmap>(std::move(mask));
  if (s.Palette) {
    s.Placeholder->Palette = std::make_unique<TPalette>(*s.Palette);
    s.Broken->Palette = std::make_unique<TPalette>(*s.Palette);
  }
}

void StartLocked(TEngineImageState& s, int screenBitsTimesPlanes) {
  s.ColorBits = screenBitsTimesPlanes <= 4 ? 4 : screenBitsTimesPlanes <= 8 ? 8 : 24;
  s.Palette = s.ColorBits == 8 ? std::make_unique<TPalette>(BuildEnginePalette()) : nullptr;
  MakePictures(s);
  s.Started.store(true, std::memory_order_release);
}

TEngineImageState& Started() {
  TEngineImageState& s = State();
  if (!s.Started.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(s.Starting);
    if (!s.Started.load(std::memory_order_relaxed)) StartLocked(s, 24);
  }
  return s;
}

}  // namespace

void InitEngineImages(int screenBitsTimesPlanes) {
  TEngineImageState& s = State();
  std::lock_guard<std::mutex> lock(s.Starting);
  StartLocked(s, screenBitsTimesPlanes);
}

int DisplayColorBits() { return Started().ColorBits; }

const TPalette* EnginePalette() { return Started().Palette.get(); }

std::unique_ptr<TPalette> CopyEnginePalette() {
  const TPalette* p = EnginePalette();
  return p ? std::make_unique<TPalette>(*p) : nullptr;
}

const TPalette& DefaultPalette16() { return State().Vga; }

const TPalette* DisplayPalette() {
  TEngineImageState& s = Started();
  if (s.ColorBits == 8) return s.Palette.get();
  if (s.ColorBits == 4) return &s.Vga;
  return nullptr;
}

TBitmap* PlaceholderPicture() { return Started().Placeholder.get(); }
TBitmap* BrokenPicture() { return Started().Broken.get(); }
TBitmap* BrokenPictureMask() { return Started().BrokenMask.get(); }
TMemoryStream* DelayedImageStream() { return &State().Delayed; }

}  // namespace kniga
