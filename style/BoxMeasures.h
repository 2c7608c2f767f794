// Box properties (margins, paddings, borders, sizes) of a TProperties turned
// into pixels for blocks, table cells and inline objects, at the resolution
// of the document's style metrics. Every function reads the array
// GetVMarginArray delivers and is indexed by property index.
#pragma once

#include "style/Properties.h"

namespace kniga {

// Margin-top and margin-bottom; automatic paragraph spacing gives 14 pixels
// and sets the matching auto flag.
void ConvVertMargins(const TStyleMetrics& m, const TVMarginArray& a, int emSize, int exSize, int width, int& top,
                     int& bottom, bool& topAuto, bool& bottomAuto);

// Colours, side margins, paddings, border widths and styles, width, height,
// top and left of a block. Margin-top and margin-bottom (v[10], v[12]) are
// left untouched. `autoCount` counts the auto side margins and an auto width.
void ConvMargArray(const TStyleMetrics& m, const TVMarginArray& a, int width, int height, int emSize, int exSize,
                   TMarginArray& v, int& autoCount);

// Paddings of a table cell: a percentage comes back as its negative, a
// padding that is not set as -1.
void ConvPaddingArray(const TStyleMetrics& m, const TVMarginArray& a, int emSize, int exSize, TMarginArray& p);

// Margins, width and height of an image or form control; what is not set
// stays UnsetInt.
void ConvInlineMargArray(const TStyleMetrics& m, const TVMarginArray& a, int width, int emSize, int exSize,
                         TMarginArray& v);

}  // namespace kniga
