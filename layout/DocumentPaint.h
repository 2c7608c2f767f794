// The paint of a whole document: text and blocks in document order, then
// the floating pictures from the deferred list.
#pragma once

#include "base/Surface.h"

namespace kniga {

class TSectionList;

// Paints the part of the document inside clip (surface coordinates) at the
// document's scroll offset. x is the left edge of the content (negative
// when scrolled sideways), y the document Y of the surface's top, width the
// width the document was laid out for and clipWidth the widest line allowed.
void PaintDocument(TSectionList& doc, TSurface& s, const TRect& clip, int x, int y, int width, int clipWidth);

}  // namespace kniga
