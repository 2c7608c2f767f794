// Reading Windows and OS/2 BMP files into the engine's pixel format.
//
// Handles 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8, bottom-up
// and top-down rows, bit-field masks and the core (OS/2 1.x), OS/2 2.x and
// Windows 3 to 5 headers. Alpha is ignored: pictures of a page are opaque
// unless a mask says otherwise.
#pragma once

#include <optional>
#include <string_view>

#include "base/Surface.h"

namespace kniga {

// The picture, or nothing when the data is not a readable BMP: unknown
// header or compression, a size beyond MaxImagePixels, or pixel data that
// ends before the picture does.
std::optional<TPixelImage> ReadBmp(std::string_view data);

}  // namespace kniga
