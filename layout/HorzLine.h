// Horizontal rules: the THRBlock box that places the rule and the
// THorzLine that draws it.
#pragma once

#include "layout/Block.h"

namespace kniga {

class TAttributeList;

enum class THRAlign { Left, Center, Right };

class THorzLine : public TSectionBase {
 public:
  // Reads ALIGN, WIDTH, SIZE, COLOR and NOSHADE and writes the width,
  // thickness and colour into props unless a style set them already.
  THorzLine(TSectionList* doc, TProperties& props, const TAttributeList& attrs);
  THorzLine(TSectionList* doc, const THorzLine& src);

  int VSize = 2;  // thickness
  THRAlign Align = THRAlign::Center;
  TColor Color = NoColor;  // none: the engraved look
  bool NoShade = false;
  int LeftX = 0;  // relative to the X of the last layout
  int Width = 0;

  SectionPtr Clone(TSectionList* doc) const override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;
  void CollectSelectedText() override;
  void Dump(TDumpOut& out, int depth) const override;
  void CollectKeeps(TPageKeeps& keeps) const override;

 private:
  int layoutX_ = 0;
};

class THRBlock : public TBlock {
 public:
  THRBlock(TSectionList* doc, TCellBasic* owner, TProperties& props, THorzLine* line)
      : TBlock(doc, owner, props), Align(line ? line->Align : THRAlign::Center), Line(line) {}
  THRBlock(TSectionList* doc, const THRBlock& src);

  THRAlign Align;
  THorzLine* Line;  // owned by the content cell

  SectionPtr Clone(TSectionList* doc) const override;
  int ResolveWidth(TSurface& s, int w, int autoCount, int availHt) override;

 protected:
  const char* DumpKind() const override { return "hr"; }
};

}  // namespace kniga
