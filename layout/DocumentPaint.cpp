#include "layout/DocumentPaint.h"

#include "layout/DrawList.h"
#include "layout/SectionList.h"

namespace kniga {

namespace {
// Installs the deferred list for one paint and removes it on every exit.
class PaintListScope {
 public:
  PaintListScope(TSectionList& doc, TDrawList& list) : doc_(doc), saved_(doc.PaintList) { doc.PaintList = &list; }
  ~PaintListScope() { doc_.PaintList = saved_; }

 private:
  TSectionList& doc_;
  TDrawList* saved_;
};
}  // namespace

void PaintDocument(TSectionList& doc, TSurface& s, const TRect& clip, int x, int y, int width, int clipWidth) {
  // The animation advances only pictures painted since its last step.
  if (doc.Timer) doc.Timer->SetEnabled(false);
  for (TAnimatedImage* a : doc.AGifList) a->ClearPainted();

  TDrawList list;
  {
    PaintListScope scope(doc, list);
    doc.TCell::DoRender(s, clip, 0, 0, x, y, width, clipWidth);
    list.DrawAll();
  }
  doc.HideUnpaintedControls();
  if (doc.Timer) doc.Timer->SetEnabled(!doc.AGifList.empty());
}

}  // namespace kniga
