// Process-wide picture state set up once when the engine starts: the
// display's colour class, the engine palette of 8-bit displays, the three
// built-in pictures and the stream that means "this picture comes later".
#pragma once

#include <memory>

#include "images/ImageTypes.h"

namespace kniga {

// Sets everything up from the screen's bits per pixel times its planes
// (4 or fewer: class 4; 5 to 8: class 8; more: class 24). May be called again
// (tests switch between display classes); pictures made before keep theirs.
void InitEngineImages(int screenBitsTimesPlanes = 24);

// 4, 8 or 24. Before InitEngineImages runs, 24.
int DisplayColorBits();

// The engine palette, only on 8-bit displays; otherwise null.
const TPalette* EnginePalette();
// A copy of the engine palette for a bitmap; null above 8 bits.
std::unique_ptr<TPalette> CopyEnginePalette();
// The 16 colours a 4-bit display offers.
const TPalette& DefaultPalette16();
// The palette pictures are reduced to on this display; null above 8 bits.
const TPalette* DisplayPalette();

// The built-in 16 x 16 pictures (never null once the engine started; made on
// first use otherwise).
TBitmap* PlaceholderPicture();
TBitmap* BrokenPicture();
TBitmap* BrokenPictureMask();

// An OnImageRequest handler returns this very stream to say that the picture
// will be delivered later.
TMemoryStream* DelayedImageStream();

}  // namespace kniga
