// GIF pictures (GIF87a and GIF89a): every frame of a file, a composite of
// the logical screen into which the frames are drawn one after another, and
// the state of the animation that the document's 50 ms timer steps.
//
// Frames keep their decoded pictures in shared, read-only images so that the
// copies an image object animates on its own share them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "images/ImageTypes.h"

namespace kniga {

// Raised with "Corrupt GIF Image" by the LZW decoder; makes the load fail.
class EGifError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TGIFImage;
class TGifReader;

// What a shared copy of a picture takes over from each frame of the
// original: the descriptor and the decoded pixels, but neither the colour
// table (the pixels are already decoded) nor the disposal buffers.
struct TgfFrameData {
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  int FLocalBits = 0;
  int FDelay = 0;  // milliseconds
  uint8_t FDisposal = 0;
  bool FHasLocalColors = false, FInterlaced = false, FHasTransparent = false;
  uint8_t FTransparentIndex = 0;
  uint32_t FTransparentColor = 0;
  std::shared_ptr<const TPixelImage> FPixels;     // transparent pixels are black
  std::shared_ptr<const TPixelImage> FTransMask;  // white where transparent
  bool FDither = false;
};

class TgfFrame : private TgfFrameData {
 public:
  explicit TgfFrame(TGIFImage* owner) : FOwner(owner) {}

  // Reads one image descriptor and its data at the reader's position (just
  // after the 0x2C separator byte was seen). `control` holds the graphic
  // control bytes kept for this image (zeros without one). False when the
  // descriptor or its colour table is cut off.
  bool ReadImage(TGifReader& in, const std::array<uint8_t, 6>& control, bool scanOnly);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int LocalBits() const { return FLocalBits; }
  int Delay() const { return FDelay; }
  int Disposal() const { return FDisposal; }
  bool Interlaced() const { return FInterlaced; }
  bool HasTransparent() const { return FHasTransparent; }
  uint8_t TransparentIndex() const { return FTransparentIndex; }
  uint32_t TransparentColor() const { return FTransparentColor; }  // 0x00RRGGBB
  const TPixelImage* Pixels() const { return FPixels.get(); }
  const TPixelImage* TransMask() const { return FTransMask.get(); }

 private:
  friend class TGIFImage;
  // LZW-decodes the image data into `indices` (one byte per pixel, rows in
  // picture order); `supplied` receives per row how many pixels the data
  // filled (all of them unless the data ends early).
  void DecodePixels(TGifReader& in, uint8_t* indices, std::vector<int>& supplied);
  const uint8_t* Colors() const;

  std::array<uint8_t, 768> FLocalColors{};
  std::unique_ptr<TPixelImage> FUnderImage, FUnderMask;  // saved for disposal 3
  TGIFImage* FOwner;
};

class TGIFImage : public TGraphic {
 public:
  using TClock = std::function<int64_t()>;
  using TInvalidate = std::function<void(const TRect&)>;
  static constexpr int MaxFrames = 256;

  TGIFImage();
  ~TGIFImage() override;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  TGIFImage* AsGif() override { return this; }
  const TGIFImage* AsGif() const override { return this; }

  // Copy the file or stream in and parse it; the scan variants read the
  // structure without decoding pixels. Any failure releases everything.
  bool ScanFile(const std::string& fileName);
  bool ReadFile(const std::string& fileName);
  bool ScanStream(const TMemoryStream& stream);
  bool ReadStream(const TMemoryStream& stream);

  // A copy for one more image object: its own composite and animation
  // state, sharing the decoded frame pictures.
  std::unique_ptr<TGIFImage> Replicate() const;

  void ComposeFrame();
  void DisposeFrame(int index);
  void SetFrame(int index);
  void SetAnimate(bool on);
  // One tick of the document's animation timer; `invalidate` receives the
  // rectangle of the last drawing when the frame changed.
  void Step(const TInvalidate& invalidate);
  void PaintTo(TSurface& canvas, int x, int y, int width, int height);

  // Frame 1 on the logical screen over its transparent colour; copies of
  // frame 1's picture and mask. Owned by the GIF; null while empty.
  const TBitmap* FirstFrameBitmap();
  const TBitmap* FirstFrameCopy();
  const TBitmap* FirstMaskCopy();

  void ReleaseFrames();

  bool Animated() const { return FAnimated; }
  bool Empty() const { return FEmpty; }
  int CurrentFrame() const { return FCurrentFrame; }
  int FrameCount() const { return FFrameCount; }
  int LoopCount() const { return FLoopCount; }
  int Pass() const { return FPass; }
  bool Transparent() const { return FTransparent; }
  int ColorBits() const { return FColorBits; }
  bool Animate() const { return FAnimate; }
  bool DitherFrames() const { return FDitherFrames; }
  void SetDitherFrames(bool on) { FDitherFrames = on; }
  bool Shown() const { return FShown; }
  void SetShown(bool on) { FShown = on; }
  bool IsCopy() const { return FIsCopy; }
  const TRect& LastRect() const { return FLastRect; }  // left, top, right, bottom
  const TgfFrame& Frame(int index) const { return *FFrames[size_t(index - 1)]; }  // 1-based
  const TPixelImage& Composite() const;
  const TPixelImage* CompositeMask() const;
  const uint8_t* GlobalColors() const { return FGlobalColors.data(); }
  // The millisecond clock of the animation (tests use a fake one).
  void SetClock(TClock clock) { FClock = std::move(clock); }

 protected:
  virtual bool Parse();

 private:
  friend class TgfFrame;
  bool Load(std::string_view data, bool scanOnly);
  // Makes the composite and draws frame 1 into it, when the parse left that
  // for later.
  void MakeComposite();
  void ReleaseAll();
  int64_t Now() const;

  bool FAnimated = false;
  int FCurrentFrame = 1;
  bool FEmpty = true;
  int FWidth = 0, FHeight = 0;
  int FFrameCount = 0;
  int FLoopCount = 1;
  bool FTransparent = false;
  int FColorBits = 0;
  std::array<uint8_t, 768> FGlobalColors{};
  TPixelImage FComposite;
  TPixelImage FCompositeMask;
  // A parse leaves the composite to the first use: a single-frame GIF that
  // the cache turns into a plain bitmap never needs one.
  bool FCompositePending = false;
  std::unique_ptr<TSurface> FWorkSurface;
  std::unique_ptr<TBitmap> FFirstFrameBitmap, FFirstFrameCopy, FFirstMaskCopy;
  bool FAnimate = false;
  bool FDitherFrames = false;
  TRect FLastRect;
  std::vector<std::unique_ptr<TgfFrame>> FFrames;
  int FPass = 1;
  bool FSkipNextStep = true;
  bool FScanOnly = false;
  std::string_view FData;  // the bytes being parsed; empty outside Parse
  int64_t FLastStepTime = 0;
  int FFrameDelay = 0;
  bool FShown = false;
  bool FIsCopy = false;
  TClock FClock;
};

// Load a GIF in two passes (a scan, then the decoding); null on failure.
// `singleFrame` tells whether the file has one frame.
std::unique_ptr<TGIFImage> GifFromFile(const std::string& fileName, bool& singleFrame);
std::unique_ptr<TGIFImage> GifFromStream(const TMemoryStream& stream, bool& singleFrame);

}  // namespace kniga
