// What printing takes from a frame viewer: the page of the active frame;
// of a frame set no frame of which is active yet, every frame's page in
// turn, each from a fresh sheet.
#pragma once

namespace kniga {

class TFrameViewer;
class TPagePrinter;

// False, with the printer's Error(), when a page could not be printed or
// there is none.
bool PrintFrameViewer(const TFrameViewer& viewer, TPagePrinter& printer);

}  // namespace kniga
