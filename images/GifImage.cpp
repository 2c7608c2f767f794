#include "images/GifImage.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "images/ColorReduction.h"
#include "images/EngineImages.h"
#include "base/FileLookup.h"

namespace kniga {

// A cursor over the file's bytes. Reads past the end answer false.
class TGifReader {
 public:
  explicit TGifReader(std::string_view data) : d_(data) {}
  bool Has(size_t n) const { return n <= d_.size() - pos_; }
  bool AtEnd() const { return pos_ >= d_.size(); }
  size_t Pos() const { return pos_; }
  bool Peek(uint8_t& b) const {
    if (AtEnd()) return false;
    b = uint8_t(d_[pos_]);
    return true;
  }
  bool Byte(uint8_t& b) {
    if (!Peek(b)) return false;
    ++pos_;
    return true;
  }
  bool Bytes(uint8_t* out, size_t n) {
    if (!Has(n)) return false;
    std::memcpy(out, d_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(size_t n) {
    if (!Has(n)) return false;
    pos_ += n;
    return true;
  }
  // Passes data sub-blocks up to and including the zero-length one.
  bool SkipSubBlocks() {
    uint8_t len;
    while (Byte(len)) {
      if (len == 0) return true;
      if (!Skip(len)) {
        pos_ = d_.size();
        return false;
      }
    }
    return false;
  }

 private:
  std::string_view d_;
  size_t pos_ = 0;
};

namespace {

constexpr const char* CorruptGif = "Corrupt GIF Image";
// All frames of one GIF together; keeps a small file from claiming 256
// frames of the largest accepted size.
constexpr int64_t MaxTotalFramePixels = 2 * MaxImagePixels;

uint32_t TableColor(const uint8_t* table, unsigned index) {
  const uint8_t* c = table + 3 * (index & 0xFF);
  return (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
}

int NearestEngineIndex(const TPalette& pal, uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < pal.Count; ++i) {
    const TPaletteEntry& e = pal.Entries[size_t(i)];
    const int d = std::abs(r - e.Red) + std::abs(g - e.Green) + std::abs(b - e.Blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Reads LZW codes least significant bit first across the data sub-blocks.
class TSubBlockBits {
 public:
  explicit TSubBlockBits(TGifReader& in) : in_(in) {}
  bool Code(int size, int& code) {
    while (bits_ < size) {
      uint8_t b;
      if (!NextByte(b)) return false;
      buf_ |= uint32_t(b) << bits_;
      bits_ += 8;
    }
    code = int(buf_ & ((1u << size) - 1));
    buf_ >>= size;
    bits_ -= size;
    return true;
  }
  // Passes what is left of the image's sub-blocks.
  void Drain() {
    if (ended_) return;
    ended_ = true;
    if (left_ > 0 && !in_.Skip(left_)) return;
    in_.SkipSubBlocks();
  }

 private:
  bool NextByte(uint8_t& b) {
    if (ended_) return false;
    while (left_ == 0) {
      uint8_t len;
      if (!in_.Byte(len) || len == 0) {
        ended_ = true;
        return false;
      }
      left_ = len;
    }
    if (!in_.Byte(b)) {
      ended_ = true;
      return false;
    }
    --left_;
    return true;
  }

  TGifReader& in_;
  size_t left_ = 0;
  bool ended_ = false;
  uint32_t buf_ = 0;
  int bits_ = 0;
};

// Some writers pad the end of an image's data with extra zero bytes.
void SkipZeros(TGifReader& in) {
  uint8_t b;
  while (in.Peek(b) && b == 0) in.Skip(1);
}

// The order in which decoded rows arrive: top to bottom, or the four
// interlace passes.
class TRowOrder {
 public:
  TRowOrder(int height, bool interlaced) : h_(height), interlaced_(interlaced) {}
  int Row() const { return y_; }
  // Moves to the next row; false after the last.
  bool Next() {
    if (!interlaced_) return ++y_ < h_;
    static constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    y_ += step[pass_];
    while (y_ >= h_) {
      if (++pass_ >= 4) return false;
      y_ = start[pass_];
    }
    return true;
  }

 private:
  int h_;
  bool interlaced_;
  int y_ = 0, pass_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Frames

const uint8_t* TgfFrame::Colors() const {
  return FHasLocalColors ? FLocalColors.data() : FOwner->FGlobalColors.data();
}

bool TgfFrame::ReadImage(TGifReader& in, const std::array<uint8_t, 6>& control, bool scanOnly) {
  uint8_t d[9];
  if (!in.Bytes(d, 9)) return false;
  FLeft = d[0] | (d[1] << 8);
  FTop = d[2] | (d[3] << 8);
  FWidth = d[4] | (d[5] << 8);
  FHeight = d[6] | (d[7] << 8);
  const uint8_t packed = d[8];
  if (packed & 0x80) {
    FHasLocalColors = true;
    FLocalBits = (packed & 7) + 1;
    const size_t bytes = 3 * (size_t(1) << FLocalBits);
    if (scanOnly) {
      if (!in.Skip(bytes)) return false;
    } else if (!in.Bytes(FLocalColors.data(), bytes)) {
      return false;
    }
  }
  FInterlaced = (packed & 0x40) != 0;
  if (FWidth > MaxImageSide || FHeight > MaxImageSide || int64_t(FWidth) * FHeight > MaxImagePixels) return false;
  const int disposal = (control[1] >> 2) & 7;
  FDisposal = uint8_t(disposal == 0 || disposal == 1 || disposal == 3 ? disposal : 2);
  FDelay = (control[2] | (control[3] << 8)) * 10;
  FHasTransparent = (control[1] & 1) != 0;
  FTransparentIndex = control[4];

  if (scanOnly) {
    if (!in.Skip(1)) return false;  // LZW minimum code size
    in.SkipSubBlocks();
    SkipZeros(in);
    return true;
  }
  const size_t count = size_t(FWidth) * size_t(FHeight);
  // Every pixel is written below: by the decoder, or as index 0 where the
  // data ended early; so the buffer needs no clearing first.
  std::unique_ptr<uint8_t[]> indices(new uint8_t[count]);
  std::vector<int> supplied(size_t(std::max(FHeight, 0)), 0);
  DecodePixels(in, indices.get(), supplied);
  SkipZeros(in);
  for (int y = 0; y < FHeight; ++y)
    if (supplied[size_t(y)] < FWidth)
      std::fill(&indices[size_t(y) * size_t(FWidth) + size_t(supplied[size_t(y)])],
                &indices[size_t(y + 1) * size_t(FWidth)], uint8_t(0));

  const uint8_t* colors = Colors();
  const int bits = FHasLocalColors ? FLocalBits : FOwner->FColorBits;
  const unsigned tableSize = 1u << std::clamp(bits, 0, 8);
  // Indices beyond the colour table draw black.
  std::array<uint32_t, 256> map{};
  for (unsigned i = 0; i < tableSize && i < 256; ++i) map[i] = TableColor(colors, i);
  const TPalette* engine = EnginePalette();
  if (engine && !FDither)
    for (uint32_t& c : map) c = engine->PixelAt(NearestEngineIndex(*engine, c));

  // Filled by appending, which spares clearing pictures that every pixel
  // overwrites anyway.
  TPixelImage pixels;
  pixels.Width = FWidth;
  pixels.Height = FHeight;
  pixels.Pixels.reserve(count);
  if (FHasTransparent) {
    // Transparent are the pixels of the transparent index that the data
    // supplied; they are black in the picture.
    TPixelImage mask;
    mask.Width = FWidth;
    mask.Height = FHeight;
    mask.Monochrome = true;
    mask.Pixels.reserve(count);
    for (int y = 0; y < FHeight; ++y) {
      const uint8_t* row = &indices[size_t(y) * size_t(FWidth)];
      const int n = supplied[size_t(y)];
      for (int x = 0; x < FWidth; ++x) {
        const bool clear = x < n && row[x] == FTransparentIndex;
        mask.Pixels.push_back(clear ? MaskTransparent : MaskOpaque);
        pixels.Pixels.push_back(clear ? 0 : map[row[x]]);
      }
    }
    FTransparentColor = TableColor(colors, FTransparentIndex);
    FTransMask = std::make_shared<const TPixelImage>(std::move(mask));
  } else {
    for (size_t i = 0; i < count; ++i) pixels.Pixels.push_back(map[indices[i]]);
  }
  if (FDither) {
    TBitmap source(std::move(pixels));
    std::unique_ptr<TBitmap> reduced = ReduceToDisplay(&source);
    pixels = reduced ? std::move(reduced->Image) : std::move(source.Image);
  }
  FPixels = std::make_shared<const TPixelImage>(std::move(pixels));
  return true;
}

void TgfFrame::DecodePixels(TGifReader& in, uint8_t* indices, std::vector<int>& supplied) {
  uint8_t minSize;
  if (!in.Byte(minSize)) return;
  // The format names sizes up to 8, but writers use up to 11 and browsers
  // show those pictures: codes stay within 12 bits, and the table simply
  // fills sooner (decoding then goes on with the full table until a clear
  // code comes). Above 11 the first code would not fit.
  if (minSize < 1 || minSize > 11) throw EGifError(CorruptGif);
  const int clear = 1 << minSize, end = clear + 1;
  int size = minSize + 1, limit = 1 << size, next = clear + 2;
  std::array<uint16_t, 4096> prefix;
  std::array<uint8_t, 4096> suffix, stack;
  for (int i = 0; i < clear; ++i) suffix[size_t(i)] = uint8_t(i);
  int old = -1;
  uint8_t first = 0;
  TSubBlockBits bits(in);

  // Pixels go to the current row until it is full, then to the next row of
  // the picture's row order; `supplied` records the filled rows.
  bool done = FWidth <= 0 || FHeight <= 0;
  TRowOrder rows(FHeight, FInterlaced);
  uint8_t* out = done ? nullptr : indices;
  uint8_t* rowEnd = done ? nullptr : indices + FWidth;
  auto rowFull = [&] {
    supplied[size_t(rows.Row())] = FWidth;
    if (!rows.Next()) {
      done = true;
      return;
    }
    out = indices + size_t(rows.Row()) * size_t(FWidth);
    rowEnd = out + FWidth;
  };

  int code;
  while (!done && bits.Code(size, code)) {
    if (code == clear) {
      size = minSize + 1;
      limit = 1 << size;
      next = clear + 2;
      old = -1;
      continue;
    }
    if (code == end) break;
    if (old < 0) {
      if (code > clear) throw EGifError(CorruptGif);
      first = uint8_t(code);
      *out++ = first;
      if (out == rowEnd) rowFull();
      old = code;
      continue;
    }
    if (code > next) throw EGifError(CorruptGif);
    const int incoming = code;
    size_t sp = 0;
    if (code == next) {
      stack[sp++] = first;
      code = old;
    }
    while (code >= clear) {
      if (sp >= stack.size()) throw EGifError(CorruptGif);
      stack[sp++] = suffix[size_t(code)];
      code = prefix[size_t(code)];
    }
    if (sp >= stack.size()) throw EGifError(CorruptGif);
    first = uint8_t(code);
    stack[sp++] = first;
    if (next < 4096) {
      prefix[size_t(next)] = uint16_t(old);
      suffix[size_t(next)] = first;
      ++next;
      if (next >= limit && limit < 4096) {
        limit *= 2;
        ++size;
      }
    }
    old = incoming;
    // The string was gathered last character first.
    while (sp > 0 && !done) {
      const size_t n = std::min(sp, size_t(rowEnd - out));
      for (size_t i = 0; i < n; ++i) *out++ = stack[--sp];
      if (out == rowEnd) rowFull();
    }
  }
  if (!done) supplied[size_t(rows.Row())] = int(out - (indices + size_t(rows.Row()) * size_t(FWidth)));
  bits.Drain();
}

// ---------------------------------------------------------------------------
// The GIF

TGIFImage::TGIFImage() = default;
TGIFImage::~TGIFImage() = default;

int64_t TGIFImage::Now() const {
  if (FClock) return FClock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TGIFImage::ReleaseFrames() {
  FFrames.clear();
  FCompositePending = false;
  FFrameCount = 0;
  FCurrentFrame = 1;
  FLoopCount = 1;
  FPass = 1;
  FSkipNextStep = true;
  FColorBits = 0;
  FTransparent = false;
  FEmpty = true;
}

void TGIFImage::ReleaseAll() {
  ReleaseFrames();
  FData = {};
  FComposite = TPixelImage();
  FCompositeMask = TPixelImage();
  FWorkSurface.reset();
  FFirstFrameBitmap.reset();
  FFirstFrameCopy.reset();
  FFirstMaskCopy.reset();
  FWidth = FHeight = 0;
  FAnimated = false;
}

bool TGIFImage::Load(std::string_view data, bool scanOnly) {
  FScanOnly = scanOnly;
  try {
    ReleaseAll();
    FData = data;  // Parse reads it from the start
    const bool ok = Parse();
    FData = {};
    if (ok) return true;
  } catch (const std::exception&) {
  }
  FData = {};
  ReleaseAll();
  return false;
}

bool TGIFImage::ScanFile(const std::string& fileName) {
  auto data = ReadWholeFile(fileName, MaxImageFileBytes);
  return data && Load(*data, true);
}
bool TGIFImage::ReadFile(const std::string& fileName) {
  auto data = ReadWholeFile(fileName, MaxImageFileBytes);
  return data && Load(*data, false);
}
bool TGIFImage::ScanStream(const TMemoryStream& stream) { return Load(stream.Data, true); }
bool TGIFImage::ReadStream(const TMemoryStream& stream) { return Load(stream.Data, false); }

bool TGIFImage::Parse() {
  ReleaseFrames();
  TGifReader in(FData);
  uint8_t header[13];
  if (!in.Bytes(header, 13) || std::memcmp(header, "GIF", 3) != 0) return false;
  const int screenWidth = header[6] | (header[7] << 8);
  const int screenHeight = header[8] | (header[9] << 8);
  const uint8_t packed = header[10];
  FGlobalColors.fill(0);
  if (packed & 0x80) {
    FColorBits = (packed & 7) + 1;
    if (!in.Bytes(FGlobalColors.data(), 3 * (size_t(1) << FColorBits))) return false;
  }

  // Graphic control bytes for the next image only: block size, packed byte,
  // delay (2), transparent index, terminator.
  std::array<uint8_t, 6> control{};
  int64_t totalPixels = 0;
  for (bool stop = false; !stop;) {
    uint8_t b;
    if (!in.Byte(b)) break;
    if (b == 0x21) {
      uint8_t label;
      if (!in.Byte(label)) break;
      switch (label) {
        case 0x01:
        case 0xFE:
          stop = !in.SkipSubBlocks();
          break;
        case 0xF9:
          stop = !in.Bytes(control.data(), 6);
          break;
        case 0xFF: {
          uint8_t len, id[11];
          if (!in.Byte(len)) {
            stop = true;
            break;
          }
          if (len != 11) {  // not an identifier of the usual size: pass it whole
            stop = !in.Skip(len) || !in.SkipSubBlocks();
            break;
          }
          if (!in.Bytes(id, 11)) {
            stop = true;
            break;
          }
          if (std::memcmp(id, "NETSCAPE2.0", 11) == 0) {
            uint8_t sub[3];
            uint8_t subLen;
            if (in.Byte(subLen) && subLen > 0) {
              if (subLen >= 3 && in.Bytes(sub, 3)) {
                FLoopCount = sub[1] | (sub[2] << 8);
                stop = !in.Skip(size_t(subLen) - 3) || !in.SkipSubBlocks();
              } else {
                stop = !in.Skip(subLen) || !in.SkipSubBlocks();
              }
            }
            break;
          }
          stop = !in.SkipSubBlocks();
          break;
        }
        default:
          // Every extension is a label and sub-blocks, so one this reader
          // does not know is passed over as GIF89a asks, not taken for the
          // end of the file.
          stop = !in.SkipSubBlocks();
          break;
      }
    } else if (b == 0x2C) {
      if (FFrameCount >= MaxFrames) break;
      auto frame = std::make_unique<TgfFrame>(this);
      frame->FDither = FDitherFrames;
      if (!frame->ReadImage(in, control, FScanOnly)) break;
      totalPixels += int64_t(frame->FWidth) * frame->FHeight;
      if (totalPixels > MaxTotalFramePixels) break;
      FColorBits = std::max(FColorBits, frame->FLocalBits);
      FTransparent = FTransparent || frame->FHasTransparent;
      control.fill(0);
      FFrames.push_back(std::move(frame));
      ++FFrameCount;
    } else {
      break;
    }
  }
  if (FFrameCount == 0) return false;

  FWidth = screenWidth;
  FHeight = screenHeight;
  for (const auto& f : FFrames) {
    FWidth = std::max(FWidth, f->FLeft + f->FWidth);
    FHeight = std::max(FHeight, f->FTop + f->FHeight);
  }
  if (!ImageSizeAcceptable(FWidth, FHeight) && ImageSizeAcceptable(screenWidth, screenHeight)) {
    // A frame placed far outside the logical screen (an animation with a
    // frame at 65535, 65535) would widen the picture beyond any size shown:
    // browsers show the screen and leave such frames out, and so do we.
    std::erase_if(FFrames, [&](const std::unique_ptr<TgfFrame>& f) {
      return f->FLeft + f->FWidth > screenWidth || f->FTop + f->FHeight > screenHeight;
    });
    FFrameCount = int(FFrames.size());
    if (FFrameCount == 0) return false;
    FWidth = screenWidth;
    FHeight = screenHeight;
    FTransparent = std::any_of(FFrames.begin(), FFrames.end(), [](const auto& f) { return f->FHasTransparent; });
  }
  if (!ImageSizeAcceptable(FWidth, FHeight)) return false;
  FAnimated = FFrameCount > 1;
  FEmpty = false;
  // The composite (black, and all transparent in its mask) with frame 1 in
  // it is made by MakeComposite at its first use.
  FCompositePending = !FScanOnly;
  return true;
}

void TGIFImage::MakeComposite() {
  if (!FCompositePending) return;
  FCompositePending = false;
  FComposite = TPixelImage(FWidth, FHeight, 0);
  if (FTransparent) FCompositeMask = TPixelImage(FWidth, FHeight, MaskTransparent, true);
  ComposeFrame();
}

const TPixelImage& TGIFImage::Composite() const {
  const_cast<TGIFImage*>(this)->MakeComposite();
  return FComposite;
}

const TPixelImage* TGIFImage::CompositeMask() const {
  const_cast<TGIFImage*>(this)->MakeComposite();
  return FTransparent ? &FCompositeMask : nullptr;
}

namespace {

// Copies a rectangle of `src` at (sx, sy) to `dst` at (dx, dy).
void CopyArea(TPixelImage& dst, int dx, int dy, const TPixelImage& src, int sx, int sy, int w, int h) {
  for (int y = 0; y < h; ++y)
    std::copy_n(&src.Pixels[size_t(sy + y) * size_t(src.Width) + size_t(sx)], size_t(w),
                &dst.Pixels[size_t(dy + y) * size_t(dst.Width) + size_t(dx)]);
}

void FillArea(TPixelImage& dst, int x, int y, int w, int h, uint32_t value) {
  for (int r = 0; r < h; ++r) std::fill_n(&dst.At(x, y + r), size_t(w), value);
}

}  // namespace

void TGIFImage::ComposeFrame() {
  MakeComposite();
  if (FScanOnly || FEmpty || FCurrentFrame < 1 || FCurrentFrame > FFrameCount) return;
  TgfFrame& f = *FFrames[size_t(FCurrentFrame - 1)];
  if (!f.FPixels || f.FWidth <= 0 || f.FHeight <= 0) return;
  if (f.FDisposal == 3) {
    // Made once per frame; every later pass over the frame reuses them.
    if (!f.FUnderImage) f.FUnderImage = std::make_unique<TPixelImage>(f.FWidth, f.FHeight);
    CopyArea(*f.FUnderImage, 0, 0, FComposite, f.FLeft, f.FTop, f.FWidth, f.FHeight);
    if (FTransparent) {
      if (!f.FUnderMask) f.FUnderMask = std::make_unique<TPixelImage>(f.FWidth, f.FHeight, MaskOpaque, true);
      CopyArea(*f.FUnderMask, 0, 0, FCompositeMask, f.FLeft, f.FTop, f.FWidth, f.FHeight);
    }
  }
  const TPixelImage& pixels = *f.FPixels;
  if (f.FHasTransparent && f.FTransMask) {
    const TPixelImage& mask = *f.FTransMask;
    for (int y = 0; y < f.FHeight; ++y) {
      const uint32_t* src = &pixels.Pixels[size_t(y) * size_t(f.FWidth)];
      const uint32_t* clear = &mask.Pixels[size_t(y) * size_t(f.FWidth)];
      uint32_t* dst = &FComposite.At(f.FLeft, f.FTop + y);
      uint32_t* dstMask = &FCompositeMask.At(f.FLeft, f.FTop + y);
      for (int x = 0; x < f.FWidth; ++x)
        if (clear[x] != MaskTransparent) {
          dst[x] = src[x];
          dstMask[x] = MaskOpaque;
        }
    }
  } else {
    if (FTransparent) FillArea(FCompositeMask, f.FLeft, f.FTop, f.FWidth, f.FHeight, MaskOpaque);
    CopyArea(FComposite, f.FLeft, f.FTop, pixels, 0, 0, f.FWidth, f.FHeight);
  }
}

void TGIFImage::DisposeFrame(int index) {
  MakeComposite();
  if (FScanOnly || FEmpty || index < 1 || index > FFrameCount) return;
  TgfFrame& f = *FFrames[size_t(index - 1)];
  if (f.FWidth <= 0 || f.FHeight <= 0) return;
  if (f.FDisposal == 2) {
    // The background is transparency, not the logical screen's colour.
    FillArea(FComposite, f.FLeft, f.FTop, f.FWidth, f.FHeight, 0);
    if (FTransparent) FillArea(FCompositeMask, f.FLeft, f.FTop, f.FWidth, f.FHeight, MaskTransparent);
  } else if (f.FDisposal == 3) {
    if (f.FUnderImage) CopyArea(FComposite, f.FLeft, f.FTop, *f.FUnderImage, 0, 0, f.FWidth, f.FHeight);
    if (FTransparent && f.FUnderMask)
      CopyArea(FCompositeMask, f.FLeft, f.FTop, *f.FUnderMask, 0, 0, f.FWidth, f.FHeight);
  }
}

void TGIFImage::SetFrame(int index) {
  if (index == FCurrentFrame) return;
  DisposeFrame(FCurrentFrame);
  FCurrentFrame = index > FFrameCount ? 1 : index <= 0 ? FFrameCount : index;
  ComposeFrame();
}

void TGIFImage::SetAnimate(bool on) {
  if (on == FAnimate) return;
  FAnimate = on;
  FPass = 1;
  if (on && FFrameCount > 1) {
    FFrameDelay = std::max(1, FFrames[size_t(FCurrentFrame - 1)]->FDelay);
    FLastStepTime = Now();
  }
}

void TGIFImage::Step(const TInvalidate& invalidate) {
  if (!FAnimate || FEmpty || FScanOnly || FFrameCount < 1) return;
  const int64_t now = Now();
  if (now - FLastStepTime < FFrameDelay) return;
  FLastStepTime = now;
  if (FLoopCount > 0 && FCurrentFrame == FFrameCount) {
    if (FPass >= FLoopCount) {
      SetAnimate(false);
      return;
    }
    ++FPass;
  }
  if (FSkipNextStep) {
    FSkipNextStep = false;
  } else {
    DisposeFrame(FCurrentFrame);
    FCurrentFrame = FCurrentFrame >= FFrameCount ? 1 : FCurrentFrame + 1;
    ComposeFrame();
    if (invalidate) invalidate(FLastRect);
  }
  FFrameDelay = std::max(1, FFrames[size_t(FCurrentFrame - 1)]->FDelay);
}

void TGIFImage::PaintTo(TSurface& canvas, int x, int y, int width, int height) {
  FLastRect = {x, y, x + width, y + height};
  MakeComposite();
  if (FEmpty || FScanOnly || FFrameCount < 1 || width <= 0 || height <= 0 || FComposite.IsEmpty()) return;
  const TRect dest = FLastRect;
  const TRect src{0, 0, FWidth, FHeight};
  const TgfFrame& first = *FFrames[0];
  const TgfFrame& current = *FFrames[size_t(FCurrentFrame - 1)];
  if (!first.FHasTransparent || !FTransparent) {
    canvas.DrawImage(dest, FComposite, src, nullptr);
  } else if (current.FDisposal <= 1) {
    // Accumulating frames are drawn over the background captured when frame 1
    // was drawn, so that transparent parts show the page, not older frames'
    // leftovers from an earlier position.
    if (FCurrentFrame == 1 || !FWorkSurface || FWorkSurface->Width() != width || FWorkSurface->Height() != height) {
      FWorkSurface = canvas.CreateBitmap(width, height, false);
      FWorkSurface->CopyRect({0, 0, width, height}, canvas, x, y, TRasterOp::Copy);
    }
    FWorkSurface->DrawImage({0, 0, width, height}, FComposite, src, &FCompositeMask);
    canvas.CopyRect(dest, *FWorkSurface, 0, 0, TRasterOp::Copy);
  } else {
    canvas.DrawImage(dest, FComposite, src, &FCompositeMask);
  }
}

std::unique_ptr<TGIFImage> TGIFImage::Replicate() const {
  auto copy = std::make_unique<TGIFImage>();
  copy->FAnimated = FAnimated;
  copy->FEmpty = FEmpty;
  copy->FWidth = FWidth;
  copy->FHeight = FHeight;
  copy->FFrameCount = FFrameCount;
  copy->FLoopCount = FLoopCount;
  copy->FTransparent = FTransparent;
  copy->FColorBits = FColorBits;
  copy->FGlobalColors = FGlobalColors;
  copy->FDitherFrames = FDitherFrames;
  copy->FScanOnly = FScanOnly;
  copy->FIsCopy = true;
  copy->FSkipNextStep = false;
  copy->FClock = FClock;
  if (!FScanOnly && !FEmpty) {
    copy->FComposite = TPixelImage(FWidth, FHeight, 0);
    if (FTransparent) copy->FCompositeMask = TPixelImage(FWidth, FHeight, MaskTransparent, true);
  }
  for (const auto& f : FFrames) {
    auto g = std::make_unique<TgfFrame>(copy.get());
    static_cast<TgfFrameData&>(*g) = static_cast<const TgfFrameData&>(*f);
    g->FHasLocalColors = false;  // the colour table is not copied
    copy->FFrames.push_back(std::move(g));
  }
  copy->FCurrentFrame = 1;
  copy->FPass = 1;
  copy->ComposeFrame();
  return copy;
}

const TBitmap* TGIFImage::FirstFrameBitmap() {
  if (FEmpty || FScanOnly || FFrameCount < 1) return nullptr;
  if (!FFirstFrameBitmap) {
    // The whole logical screen, so that a first frame placed at an offset is
    // not cut off; what frame 1 does not cover takes its transparent colour.
    const TgfFrame& f = *FFrames[0];
    // An opaque frame 1 that fills the screen is the picture as it stands.
    const bool whole = f.FPixels && !f.FTransMask && f.FLeft == 0 && f.FTop == 0 && f.FWidth == FWidth &&
                       f.FHeight == FHeight;
    TPixelImage img = whole ? *f.FPixels : TPixelImage(FWidth, FHeight, f.FHasTransparent ? f.FTransparentColor : 0);
    if (f.FPixels && !whole)
      for (int y = 0; y < f.FHeight; ++y)
        for (int x = 0; x < f.FWidth; ++x)
          if (!f.FTransMask || f.FTransMask->At(x, y) != MaskTransparent)
            img.At(f.FLeft + x, f.FTop + y) = f.FPixels->At(x, y);
    FFirstFrameBitmap = std::make_unique<TBitmap>(std::move(img));
    FFirstFrameBitmap->Palette = CopyEnginePalette();
  }
  return FFirstFrameBitmap.get();
}

const TBitmap* TGIFImage::FirstFrameCopy() {
  if (FEmpty || FScanOnly || FFrameCount < 1 || !FFrames[0]->FPixels) return nullptr;
  if (!FFirstFrameCopy) FFirstFrameCopy = std::make_unique<TBitmap>(*FFrames[0]->FPixels);
  return FFirstFrameCopy.get();
}

const TBitmap* TGIFImage::FirstMaskCopy() {
  if (FEmpty || FScanOnly || FFrameCount < 1 || !FTransparent) return nullptr;
  if (!FFirstMaskCopy) {
    // The mask of FirstFrameBitmap: everything but frame 1's opaque pixels.
    const TgfFrame& f = *FFrames[0];
    TPixelImage mask(FWidth, FHeight, MaskTransparent, true);
    for (int y = 0; y < f.FHeight; ++y)
      for (int x = 0; x < f.FWidth; ++x)
        if (!f.FTransMask || f.FTransMask->At(x, y) != MaskTransparent) mask.At(f.FLeft + x, f.FTop + y) = MaskOpaque;
    FFirstMaskCopy = std::make_unique<TBitmap>(std::move(mask));
  }
  return FFirstMaskCopy.get();
}

// ---------------------------------------------------------------------------
// Loading

namespace {

template <typename Scan, typename Read>
std::unique_ptr<TGIFImage> LoadTwice(bool& singleFrame, Scan scan, Read read) {
  singleFrame = false;
  auto gif = std::make_unique<TGIFImage>();
  if (!scan(*gif)) return nullptr;
  singleFrame = !gif->Animated();
  // A single frame is reduced to the palette with dithering once; frames of
  // an animation are mapped to their nearest colours so that they stay
  // steady while they change.
  if (DisplayColorBits() == 8 && gif->ColorBits() > 1) gif->SetDitherFrames(singleFrame);
  if (!read(*gif)) return nullptr;
  return gif;
}

}  // namespace

std::unique_ptr<TGIFImage> GifFromFile(const std::string& fileName, bool& singleFrame) {
  return LoadTwice(
      singleFrame, [&](TGIFImage& g) { return g.ScanFile(fileName); },
      [&](TGIFImage& g) { return g.ReadFile(fileName); });
}

std::unique_ptr<TGIFImage> GifFromStream(const TMemoryStream& stream, bool& singleFrame) {
  return LoadTwice(
      singleFrame, [&](TGIFImage& g) { return g.ScanStream(stream); },
      [&](TGIFImage& g) { return g.ReadStream(stream); });
}

}  // namespace kniga
