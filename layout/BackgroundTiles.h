// Tiling a background picture over a box, as blocks and table cells do.
#pragma once

#include "base/Surface.h"
#include "style/Properties.h"

#include <memory>
#include <string>

namespace kniga {

// The picture a block or table cell names for its background. Few boxes of a
// page name one, so a box holds this only when it does; the picture itself
// is fetched when the box is first painted.
struct TBackgroundPicture {
  std::string ImageName;
  TBgPosition Pos[2];  // default: at the top left, tiled both ways
  std::shared_ptr<const TPixelImage> Image;
  std::shared_ptr<const TPixelImage> Mask;
  bool NeedsTiling = false;
  bool NoMask = false;

  static std::unique_ptr<TBackgroundPicture> Named(std::string name, const TBgPosition& x = {},
                                                   const TBgPosition& y = {}) {
    auto bg = std::make_unique<TBackgroundPicture>();
    bg->ImageName = std::move(name);
    bg->Pos[0] = x;
    bg->Pos[1] = y;
    return bg;
  }
  // A copy for a cloned box: the name and position; the picture is fetched
  // again when the copy is painted.
  static std::unique_ptr<TBackgroundPicture> CopyOf(const std::unique_ptr<TBackgroundPicture>& src) {
    return src ? Named(src->ImageName, src->Pos[0], src->Pos[1]) : nullptr;
  }
};

// Draws the picture at the box's background position, repeated along the
// axes whose position asks for it, but only the tiles that meet `clip`, so a
// tall box with a small picture costs what is visible.
void DrawBackgroundTiles(TSurface& s, const TRect& box, const TRect& clip, const TPixelImage& image,
                         const TPixelImage* mask, const TBgPosition (&pos)[2]);

}  // namespace kniga
