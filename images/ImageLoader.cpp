/*
 * Turns the bytes of picture files and memory streams into bitmaps and pairs them with
 * transparency masks. DetectImageKind chooses the decoder from the leading bytes, so a misleading
 * file extension does not matter there. Masks are computed before the shown picture goes to
 * PrepareForDisplay, which may change its colours on a palette display. A null bitmap passes
 * through the helpers as the one sign of failure.
 */
#include "images/ImageLoader.h"

#include <algorithm>

#include "images/BmpReader.h"
#include "images/ColorReduction.h"
#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/JpegReader.h"
#include "images/PngReader.h"
#include "base/FileLookup.h"

namespace kniga {
namespace {

// A dot before the last slash belongs to a folder name, so "pics.old/cat" has no extension and
// gives an empty string, while "A/CAT.GIF" gives ".gif", dot included.
std::string LowerExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

std::unique_ptr<TBitmap> FromImage(std::optional<TPixelImage> image) {
  if (!image) return nullptr;
  return std::make_unique<TBitmap>(std::move(*image));
}

// Decodes bytes by their kind; `forDisplay` may be cleared for a GIF whose
// single frame the decoder has already converted.
std::unique_ptr<TBitmap> DecodeBytes(const std::string& data, bool& forDisplay) {
  switch (DetectImageKind(data)) {
    case ikBmp:
      return FromImage(ReadBmp(data));
    case ikGif87:
    case ikGif89: {
      bool single = false;
      TMemoryStream stream{data};
      auto gif = GifFromStream(stream, single);
      if (!gif) return nullptr;
      if (single) forDisplay = false;
      const TBitmap* first = gif->FirstFrameBitmap();
      // The frame belongs to gif, which is destroyed when this block ends, so it has to be copied
      // out.
      return first ? std::make_unique<TBitmap>(*first) : nullptr;
    }
    case ikJpeg:
      return FromImage(ReadJpeg(data));
    case ikPng:
      return FromImage(ReadPng(data));
    default:
      return nullptr;
  }
}

std::unique_ptr<TBitmap> DecodeFile(const std::string& data, bool forDisplay) {
  auto bitmap = DecodeBytes(data, forDisplay);
  if (bitmap && forDisplay) bitmap = PrepareForDisplay(std::move(bitmap));
  return bitmap;
}

// Walks a fixed layout: 13 bytes of header, the colour table, then the control block. With 1 in
// the low three bits of byte 10 the table takes 3 * 4 = 12 bytes and the block starts at 25; a
// transparent index of 2 then reads its colour at 13 + 6 = 19. The colour is written only on
// success.
bool GifKeyColorOf(std::string_view data, TColor& color) {
  // The largest table takes 768 bytes, which puts the block at 781 and the last byte read from it
  // at 787, so 790 bytes are enough.
  const std::string_view b = data.substr(0, 790);
  if (DetectImageKind(b) != ikGif89 || b.size() < 13) return false;
  // The table's size counts even when its flag is clear.
  const size_t table = 3 * (size_t(1) << ((uint8_t(b[10]) & 7) + 1));
  const size_t ext = 13 + table;
  if (ext + 7 > b.size()) return false;
  if (uint8_t(b[ext]) != 0x21 || uint8_t(b[ext + 1]) != 0xF9 || !(uint8_t(b[ext + 3]) & 1)) return false;
  const size_t index = uint8_t(b[ext + 6]);
  const size_t entry = 13 + 3 * index;
  if (entry + 3 > b.size()) return false;
  color = MakeRGB(uint8_t(b[entry]), uint8_t(b[entry + 1]), uint8_t(b[entry + 2]));
  return true;
}

// A PNG picture with the mask of its clear pixels; a corner mask when asked
// for one and the picture has no transparency of its own.
std::unique_ptr<TBitmap> PngWithMask(std::string_view data, TTransparencyKind& transparency,
                                     std::unique_ptr<TBitmap>& mask) {
  auto bitmap = FromImage(ReadPng(data));
  if (!bitmap) return nullptr;
  // AlphaMask must see the opacity before PrepareForDisplay runs, and it may clear that opacity in
  // the bitmap itself.
  mask = AlphaMask(bitmap->Image);
  if (mask)
    transparency = tkColorKey;
  else if (transparency == tkCorner)
    mask = MakeMask(*bitmap, false, 0);
  return PrepareForDisplay(std::move(bitmap));
}

}  // namespace

// Each test checks the length before it reads, so an empty or very short view gives ikUnknown.
// GIF8 followed by anything but 9, or by nothing, counts as ikGif87.
TImageKind DetectImageKind(std::string_view b) {
  if (b.size() >= 4 && b.substr(0, 4) == "GIF8") return b.size() >= 5 && b[4] == '9' ? ikGif89 : ikGif87;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return ikBmp;
  if (b.size() >= 4 && uint8_t(b[0]) == 0x89 && b.substr(1, 3) == "PNG") return ikPng;
  if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) return ikJpeg;
  return ikUnknown;
}

TImageKind FileImageKind(const std::string& fileName) {
  auto data = ReadWholeFile(fileName, MaxImageFileBytes);
  return data ? DetectImageKind(std::string_view(*data).substr(0, 11)) : ikUnknown;
}

std::unique_ptr<TBitmap> LoadImageFile(const std::string& fileName, bool forDisplay) {
  auto data = ReadWholeFile(fileName, MaxImageFileBytes);
  return data ? DecodeFile(*data, forDisplay) : nullptr;
}

std::unique_ptr<TBitmap> LoadMaskedImageFile(const std::string& fileName, TTransparencyKind& transparency,
                                             std::unique_ptr<TBitmap>& mask) {
  mask.reset();
  if (!FileExists(fileName)) return nullptr;
  auto data = ReadWholeFile(fileName, MaxImageFileBytes);
  if (!data) return nullptr;
  if (DetectImageKind(*data) == ikPng) return PngWithMask(*data, transparency, mask);
  TColor key = 0;
  // A key colour found in the file overrides the caller's request, even tkNone. The name must end
  // in .gif and the bytes must be GIF89a.
  if (LowerExtension(fileName) == ".gif" && GifKeyColorOf(*data, key)) transparency = tkColorKey;
  if (transparency == tkNone) return DecodeFile(*data, true);
  // The mask comes from the exact decoded colours; the picture shown is the
  // one converted for the display.
  if (auto exact = DecodeFile(*data, false)) mask = MakeMask(*exact, transparency == tkColorKey, PixelOf(key));
  // A picture whose requested mask cannot be made is not returned without it; the load fails as a
  // whole.
  if (!mask) return nullptr;
  return DecodeFile(*data, true);
}

std::unique_ptr<TBitmap> LoadImageStream(const TMemoryStream* stream, TTransparencyKind& transparency,
                                         std::unique_ptr<TBitmap>& mask) {
  mask.reset();
  if (!stream || stream->Size() < 20) return nullptr;
  std::unique_ptr<TBitmap> bitmap;
  switch (DetectImageKind(stream->Data)) {
    case ikJpeg:
      transparency = tkNone;
      bitmap = FromImage(ReadJpeg(stream->Data));
      break;
    case ikBmp:
      bitmap = FromImage(ReadBmp(stream->Data));
      if (bitmap && transparency == tkCorner) mask = MakeMask(*bitmap, false, 0);
      break;
    case ikPng:
      return PngWithMask(stream->Data, transparency, mask);
    default:
      return nullptr;
  }
  if (!bitmap) return nullptr;
  return PrepareForDisplay(std::move(bitmap));
}

bool GifKeyColor(const std::string& fileName, TColor& color) {
  auto data = ReadWholeFile(fileName, MaxImageFileBytes);
  return data && GifKeyColorOf(*data, color);
}

std::unique_ptr<TBitmap> MakeMask(const TBitmap& picture, bool useKey, uint32_t keyPixel) {
  const TPixelImage& img = picture.Image;
  if (img.IsEmpty()) return nullptr;
  // The top byte holds opacity and is left out of the comparison, so a pixel 0xFF112233 matches
  // the key 0x00112233.
  const uint32_t key = (useKey ? keyPixel : img.At(0, img.Height - 1)) & 0x00FFFFFF;
  TPixelImage mask(img.Width, img.Height, MaskOpaque, true);
  for (size_t i = 0; i < img.Pixels.size(); ++i)
    if ((img.Pixels[i] & 0x00FFFFFF) == key) mask.Pixels[i] = MaskTransparent;
  return std::make_unique<TBitmap>(std::move(mask));
}

std::unique_ptr<TBitmap> AlphaMask(TPixelImage& image) {
  if (!image.HasAlpha) return nullptr;
  // On a palette display nothing can be blended: half opacity decides.
  const uint32_t clearBelow = DisplayColorBits() <= 8 ? 128 : 1;
  bool clear = false, partial = false;
  for (uint32_t p : image.Pixels) {
    const uint32_t a = p >> 24;
    if (a < clearBelow)
      clear = true;
    else if (a < 255)
      partial = true;
  }
  std::unique_ptr<TBitmap> mask;
  if (clear) {
    TPixelImage m(image.Width, image.Height, MaskOpaque, true);
    for (size_t i = 0; i < image.Pixels.size(); ++i)
      if ((image.Pixels[i] >> 24) < clearBelow) m.Pixels[i] = MaskTransparent;
    mask = std::make_unique<TBitmap>(std::move(m));
  }
  // Opacity is dropped when it is not needed or cannot be blended. Above 8 bits, a picture with
  // only the opacities 0 and 255 gets a mask and loses HasAlpha; if it also has a pixel at 100, it
  // gets the mask and keeps its opacity.
  if (!partial || clearBelow > 1) {
    for (uint32_t& p : image.Pixels) p &= 0x00FFFFFFu;
    image.HasAlpha = false;
  }
  return mask;
}

// Takes ownership and may return a different bitmap. When the reduction yields nothing the
// unreduced picture is returned, so a non-null argument never turns into null.
std::unique_ptr<TBitmap> PrepareForDisplay(std::unique_ptr<TBitmap> bitmap) {
  if (!bitmap || DisplayColorBits() > 8) return bitmap;
  if (auto reduced = ReduceToDisplay(bitmap.get())) return reduced;
  return bitmap;
}

void DrawMasked(TSurface& canvas, int x, int y, int width, int height, const TBitmap& picture,
                const TBitmap* mask) {
  if (width <= 0 || height <= 0 || picture.Image.IsEmpty()) return;
  const TRect src{0, 0, picture.Width(), picture.Height()};
  // A mask of another size does not match the picture pixel for pixel, so it is ignored and the
  // picture is drawn without one.
  const bool maskFits = mask && mask->Width() == picture.Width() && mask->Height() == picture.Height();
  canvas.DrawImage({x, y, x + width, y + height}, picture.Image, src, maskFits ? &mask->Image : nullptr);
}

}  // namespace kniga
