// Block-level boxes: margins, borders, padding, background colour and tiled
// background picture, floats, relative and absolute positioning, z-index.
// A block's content is a TBlockCell of further sections.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/BackgroundTiles.h"
#include "layout/Cell.h"
#include "layout/SectionBase.h"
#include "style/Properties.h"

namespace kniga {

enum class TPositioning { Static = 0, Absolute = 1, Relative = 2 };

class TBlock : public TSectionBase {
 public:
  // isBody: the page body, which takes no background picture of its own.
  // collapse: join the top margin with the previous block's bottom margin
  // now; table wrappers do it themselves after reading their attributes.
  TBlock(TSectionList* doc, TCellBasic* owner, TProperties& props, bool isBody = false,
         bool collapse = true);
  TBlock(TSectionList* doc, const TBlock& src);

  TMarginArray MargArray{};   // converted box values, by property index
  // The source values, shared with other blocks of the same style.
  const TVMarginArray& MargArrayO() const { return *margArrayO_; }
  void SetSourceValue(int index, const TPropValue& value);
  std::unique_ptr<TBlockCell> MyCell;
  int EmSize = 12;
  int ExSize = 6;
  TColor TextColor = clBlack;
  bool HasBorderStyle = false;
  TObjAlign FloatLR = oaNone;  // oaLeft, oaRight or oaNone
  TClearKind ClearAttr = TClearKind::None;
  bool IsListBlock = false;
  TPositioning Positioning = TPositioning::Static;
  bool Hidden = false;
  bool TopAuto = false;
  bool BottomAuto = false;
  TCellBasic* OwnerCell;
  std::string TagClass;
  int NewWidth = 0;     // content width
  int ClearAddon = 0;   // clear distance
  int Indent = 0;       // content X offset
  std::unique_ptr<TBackgroundPicture> Background;  // only for a box that names one
  int TopP = 0;
  int LeftP = 0;
  TPoolVector<TSectionBase*> DrawList;  // children in z-order

  bool Floats() const { return FloatLR == oaLeft || FloatLR == oaRight; }
  bool Positioned() const { return Positioning != TPositioning::Static; }
  int MarginLeft() const;
  int MarginRight() const;
  // Left and right margin, border and padding together.
  int LeftSide() const;
  int RightSide() const;
  virtual bool IsTableBlock() const { return false; }
  virtual bool IsListItem() const { return false; }

  SectionPtr Clone(TSectionList* doc) const override;
  TBlock* AsBlock() override { return this; }
  void CollectSelectedText() override { MyCell->CollectSelectedText(); }
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;
  bool LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) override;
  bool ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) override;
  int CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt,
                    bool& inText) override;
  int FindText(int from, std::string_view text, bool matchCase) override;
  int CursorToSource(int curs) const override { return MyCell->CursorToSource(curs); }
  int SourceToCursor(int source, bool backward) const override {
    return MyCell->SourceToCursor(source, backward);
  }
  bool CursorPoint(TSurface* s, int curs, int& y, int& x) override { return MyCell->CursorPoint(s, curs, y, x); }
  bool CharAtCursor(int curs, char& c, TSectionBase*& owner) override {
    return MyCell->CharAtCursor(curs, c, owner);
  }
  void MeasureWidths(TSurface& s, int& minW, int& maxW) override;
  bool MinWidthWithin(TSurface& s, int limit) override;
  void RegisterPositions() override { MyCell->RegisterPositions(); }
  // The sides and the set width, in pixels, that measuring counts (a
  // percentage of nothing is nothing).
  void MeasuredSides(int& left, int& right, int& width) const;
  void TakeChildren(TPoolVector<SectionPtr>& out) override;
  void BindTo(TSectionList* doc) override;
  void Dump(TDumpOut& out, int depth) const override;

  // Content width for the width W, the number of auto values among the
  // side margins and the width, and the available height.
  virtual int ResolveWidth(TSurface& s, int w, int autoCount, int availHt);

  void CollapseTopMargin(TCellBasic* owner);

 protected:
  virtual const char* DumpKind() const { return "block"; }
  virtual std::string DumpExtra() const { return {}; }
  void BuildDrawList();
  // A CSS height in pixels (or ems): the box keeps it whatever its content.
  bool HasFixedHeight() const;
  // How far a float must move down from `y` to fit beside the floats
  // already placed.
  int FloatDrop(const IndentManager& im, int x, int width, int y) const;
  void LoadBackground();
  void DrawBackground(TSurface& s, const TRect& paddingBox, const TRect& clip);
  void RenderChildren(TSurface& s, const TRect& clip, int yRef, int xRef, int cx, IndentManager& im);
  // The border box in document coordinates, as painted.
  TRect BorderBox(int x, int yRef, int xRef) const;
  bool drawListBuilt_ = false;
  int BoxBot_ = 0;  // bottom of the border box: DrawBot unless a set height cuts it

 private:
  std::shared_ptr<const TVMarginArray> margArrayO_;
};

// Removes the automatic bottom margin of the last block of a cell (and of
// the content of a list item).
void ZeroLastDefaultMargin(TCellBasic& cell);

class TBodyBlock : public TBlock {
 public:
  TBodyBlock(TSectionList* doc, TCellBasic* owner, TProperties& props) : TBlock(doc, owner, props, true) {}
  using TBlock::TBlock;
  SectionPtr Clone(TSectionList* doc) const override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;

 protected:
  const char* DumpKind() const override { return "body"; }
};

// A zero-height section left by a page-break tag.
class TPage : public TSectionBase {
 public:
  explicit TPage(TSectionList* doc) : TSectionBase(doc) {}
  TPage(TSectionList* doc, const TPage& src) : TSectionBase(doc, src) {}
  SectionPtr Clone(TSectionList* doc) const override { return std::make_unique<TPage>(doc, *this); }
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  void Dump(TDumpOut& out, int depth) const override;
};

}  // namespace kniga
