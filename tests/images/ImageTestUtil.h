// Helpers of the image tests: reading the PAM references that the fixture
// script stores, and small picture builders.
#pragma once

#include <optional>
#include <string>

#include "base/Surface.h"
#include "support/TestPaths.h"

namespace kniga::test {

// A picture with its alpha (alpha 0 = transparent) as a mask.
struct TReference {
  TPixelImage Pixels;
  TPixelImage Alpha;  // 255 where opaque
};

std::optional<TReference> ReadPam(const std::string& path);
std::string ImageData(const std::string& name);  // tests/data/images/<name>
std::string ImagePath(const std::string& name);

// First mismatching pixel as "x,y: got #RRGGBB want #RRGGBB", or "".
std::string FirstDifference(const TPixelImage& got, const TPixelImage& want);

}  // namespace kniga::test
