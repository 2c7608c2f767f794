// JPEG decoding through libjpeg.
#pragma once

#include <optional>
#include <string_view>

#include "base/Surface.h"

namespace kniga {

// Decodes a JPEG file's bytes. Above 8 display bits the picture is decoded to
// 24-bit colour; on palette displays libjpeg quantises it to at most 236
// colours, and a colour picture on an 8-bit display is mapped onto the engine
// palette. Nothing for data libjpeg rejects, data that ends before the
// picture does, or a picture beyond MaxImagePixels.
std::optional<TPixelImage> ReadJpeg(std::string_view data);

}  // namespace kniga
