// The block around a table: margins, float, alignment and the WIDTH and
// HEIGHT requests of the TABLE tag. Its content cell holds the ThtmlTable
// and nothing else.
#pragma once

#include "layout/Block.h"
#include "layout/Table.h"

namespace kniga {

class TAttributeList;

enum class TTableJustify { None, Center, Right };

class TTableBlock : public TBlock {
 public:
  static constexpr int MaxHSpace = 40;
  static constexpr int MaxVSpace = 200;

  // nestLevel: 1 for a table outside any other table. The builder adds
  // `table` to the block's content cell.
  TTableBlock(TSectionList* doc, int nestLevel, const TAttributeList* attrs, ThtmlTable* table, TCellBasic* owner,
              TProperties& props);
  TTableBlock(TSectionList* doc, const TTableBlock& src);

  ThtmlTable* Table;  // owned by the content cell
  int WidthAttr = 0;  // pixels, or a percentage with WidthAsPercent
  bool WidthAsPercent = false;
  int HeightAttr = 0;  // pixels, or a percentage with HeightAsPercent
  bool HeightAsPercent = false;
  TColor BkColorAttr = NoColor;
  bool HasBkColorAttr = false;
  int HSpace = 3;
  int VSpace = 0;
  TTableJustify Justify = TTableJustify::None;
  bool CenteredByAttr = false;  // ALIGN=CENTER

  bool IsTableBlock() const override { return true; }
  SectionPtr Clone(TSectionList* doc) const override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width, int yRef,
             int xRef, int y) override;
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;
  void MeasureWidths(TSurface& s, int& minW, int& maxW) override;
  // A table's widths are measured whole; its own layout needs them anyway.
  bool MinWidthWithin(TSurface& s, int limit) override { return TSectionBase::MinWidthWithin(s, limit); }
  void RegisterPositions() override;
  int ResolveWidth(TSurface& s, int w, int autoCount, int availHt) override;

 protected:
  std::string DumpExtra() const override;

 private:
  int PixelWidthAttr() const { return WidthAsPercent ? 0 : WidthAttr; }
  void ApplyBackground();
  int shift_ = 0;  // how far layout moved a non-floating table right of floats
};

}  // namespace kniga
