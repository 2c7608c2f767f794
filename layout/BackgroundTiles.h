// Pictures a box names by file (backgrounds, list markers), and tiling a
// background picture over a box, as blocks and table cells do.
#pragma once

#include "base/Surface.h"
#include "layout/DocHost.h"
#include "style/Properties.h"

#include <memory>
#include <string>
#include <utility>

namespace kniga {

// A picture a box names by file. Few boxes of a page name one, so a box
// holds this only when it does; the picture itself is fetched when the box
// first needs it.
struct TNamedPicture {
  std::string ImageName;
  std::shared_ptr<const TPixelImage> Image;
  std::shared_ptr<const TPixelImage> Mask;

  // Fetches the picture from the document's host unless it is here
  // already; false when it cannot be had.
  bool Load(TDocHost& host) {
    if (Image) return true;
    std::shared_ptr<const TPixelImage> image, mask;
    if (!host.FetchPicture(ImageName, image, mask) || !image || image->IsEmpty()) return false;
    Image = std::move(image);
    Mask = std::move(mask);
    return true;
  }
};

// The picture a block or table cell names for its background.
struct TBackgroundPicture : TNamedPicture {
  TBgPosition Pos[2];  // default: at the top left, tiled both ways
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
