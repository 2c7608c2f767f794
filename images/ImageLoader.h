// Reading picture files and streams into bitmaps, transparency masks, and
// drawing a picture through its mask. Every failure yields null: a picture
// that cannot be loaded is shown as the broken-picture image.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "images/ImageTypes.h"

namespace kniga {

// The kind of a file by its first bytes; ikUnknown when it cannot be read.
TImageKind FileImageKind(const std::string& fileName);

// Decodes a BMP, GIF (its first frame), JPEG or PNG file (a PNG keeps its
// opacity in its pixels). With forDisplay the result is converted to the
// display's colour class.
std::unique_ptr<TBitmap> LoadImageFile(const std::string& fileName, bool forDisplay);

// As LoadImageFile, and a mask when `transparency` asks for one (tkCorner)
// or the file is a .gif with a transparent colour or a PNG with clear pixels
// (then tkColorKey).
std::unique_ptr<TBitmap> LoadMaskedImageFile(const std::string& fileName, TTransparencyKind& transparency,
                                             std::unique_ptr<TBitmap>& mask);

// A BMP, JPEG or PNG picture handed over in memory; streams shorter than 20
// bytes are rejected. A BMP gets a corner mask when tkCorner is asked; a JPEG
// never gets one; a PNG gets the mask of its clear pixels (tkColorKey), or a
// corner mask when asked and it has none.
std::unique_ptr<TBitmap> LoadImageStream(const TMemoryStream* stream, TTransparencyKind& transparency,
                                         std::unique_ptr<TBitmap>& mask);

// The transparent colour of a GIF89a file whose graphic control block comes
// right after the global colour table (how most writers put it).
bool GifKeyColor(const std::string& fileName, TColor& color);

// A mask with white where the picture's pixel equals the key (0x00RRGGBB), or
// the bottom-left pixel's colour when useKey is false.
std::unique_ptr<TBitmap> MakeMask(const TBitmap& picture, bool useKey, uint32_t keyPixel);

// The mask of a picture's fully transparent pixels (none when it has none).
// Pixels only partly transparent keep their opacity for blending when drawn;
// when none is left the picture's top bytes are cleared and HasAlpha too. On
// palette displays, which cannot blend, pixels under half opacity become
// transparent and the rest opaque.
std::unique_ptr<TBitmap> AlphaMask(TPixelImage& image);

// Converts a picture to the display's colour class: unchanged above 8 bits,
// reduced to the display palette with dithering on palette displays.
std::unique_ptr<TBitmap> PrepareForDisplay(std::unique_ptr<TBitmap> bitmap);

// Draws the picture scaled to width x height at (x, y) by nearest pixel;
// where the scaled mask is white the destination keeps its pixels.
void DrawMasked(TSurface& canvas, int x, int y, int width, int height, const TBitmap& picture,
                const TBitmap* mask);

}  // namespace kniga
