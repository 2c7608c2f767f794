/*
 * Sends the active viewer to the printer, or else the current set's non-empty viewers in list
 * order, stopping at the first failure. When no page went out, NothingToPrint() supplies the
 * result.
 */
#include "frames/FramePrint.h"

#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "viewer/DocViewer.h"
#include "viewer/PagePrinter.h"

namespace kniga {

bool PrintFrameViewer(const TFrameViewer& viewer, TPagePrinter& printer) {
  if (const TDocViewer* active = viewer.ActiveViewer()) return printer.Print(*active);
  const TFrameSet* set = viewer.CurrentSet();
  bool printed = false;
  if (set)
    for (const TDocViewer* v : set->Viewers) {
      // An empty frame has nothing to print.
      if (v->CurrentFile().empty()) continue;
      if (!printer.Print(*v)) return false;
      printed = true;
    }
  return printed || printer.NothingToPrint();
}

}  // namespace kniga
