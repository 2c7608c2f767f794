/*
 * Finds an anchor's height through the document's cursor mapping, and places sections whose height
 * is already known.
 */
#include "layout/SectionBase.h"

#include "layout/IndentManager.h"
#include "layout/SectionList.h"

namespace kniga {

// Needs a finished layout; an unknown position gives 0, the document's top.
int TChPosObj::AnchorY() const {
  if (!Doc) return 0;
  const int curs = Doc->SourceToCursor(SourcePos, false);
  if (curs < 0) return 0;
  int y = 0, x = 0;
  if (!Doc->CursorPoint(nullptr, curs, y, x)) return 0;
  return y;
}

int TSectionBase::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im,
                         int availHt, int width, int yRef, int xRef, int y) {
  StartY = y;
  YValue = y;
  DrawTop = y;
  StartCurs = curs;
  // curs is not advanced, so such a section takes up no cursor positions.
  ContentBot = y + SectionHeight;
  DrawBot = y + DrawHeight;
  maxWidth = im.Width;
  return SectionHeight;
}

void TSectionBase::RegisterPositions() {
  if (Doc) Doc->PositionList.push_back(this);
}

void TSectionBase::Dump(TDumpOut& out, int depth) const {}

}  // namespace kniga
