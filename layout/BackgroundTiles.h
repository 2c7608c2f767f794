// Tiling a background picture over a box, as blocks and table cells do.
#pragma once

#include "base/Surface.h"
#include "style/Properties.h"

namespace kniga {

// Draws the picture at the box's background position, repeated along the
// axes whose position asks for it, but only the tiles that meet `clip`, so a
// tall box with a small picture costs what is visible.
void DrawBackgroundTiles(TSurface& s, const TRect& box, const TRect& clip, const TPixelImage& image,
                         const TPixelImage* mask, const TBgPosition (&pos)[2]);

}  // namespace kniga
