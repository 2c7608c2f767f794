// PNG decoding through libpng.
#pragma once

#include <optional>
#include <string_view>

#include "base/Surface.h"

namespace kniga {

// Decodes a PNG file's bytes: every colour type and bit depth, Adam7
// interlacing and tRNS transparency. Gamma, colour profiles and text chunks
// are ignored, as browsers of the period did. Sixteen-bit samples keep their
// high byte, as browsers show them.
//
// A picture with transparency comes back with HasAlpha set and each pixel's
// alpha in its top byte; an opaque one has the top bytes clear. A picture
// beyond MaxImagePixels fails before its pixels are allocated. When the data
// breaks off (truncated file, a bad checksum on the image data) after some
// rows of a non-interlaced picture, those rows are kept and the rest is
// transparent; any other failure yields nothing.
std::optional<TPixelImage> ReadPng(std::string_view data);

}  // namespace kniga
