// Alignment of images, panels and form controls in running text. It sits at
// the bottom because the style properties read it from CSS while the layout
// and the picture objects act on it.
#pragma once

namespace kniga {

// The last two float to the margin.
enum TObjAlign { oaNone, oaTop, oaMiddle, oaBaseline, oaBottom, oaLeft, oaRight };

}  // namespace kniga
