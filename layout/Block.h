// Block-level boxes: margins, borders, padding, background colour and tiled
// background picture, floats, relative and absolute positioning, z-index.
// A block's content is a TBlockCell of further sections.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layout/BackgroundTiles.h"
#include "layout/Cell.h"
#include "layout/SectionBase.h"
#include "style/Properties.h"

namespace kniga {

// How a block is placed: as the CSS position property says.
using TPositioning = TPosition;

// Vertical margins that CSS 2.1 collapses into one: the largest positive
// and the most negative of them, which add up to the margin used.
struct TCollapsedMargin {
  int Pos = 0;
  int Neg = 0;
  static TCollapsedMargin Of(int m) { return m < 0 ? TCollapsedMargin{0, m} : TCollapsedMargin{m, 0}; }
  void Join(const TCollapsedMargin& o) {
    Pos = std::max(Pos, o.Pos);
    Neg = std::min(Neg, o.Neg);
  }
  int Value() const { return Pos + Neg; }
};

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
  void FindAllText(TFindAll& find) override;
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
  void CollectKeeps(TPageKeeps& keeps) const override;

  // Content width for the width W, the number of auto values among the
  // side margins and the width, and the available height.
  virtual int ResolveWidth(TSurface& s, int w, int autoCount, int availHt);

  // Collapses the top margin of a block just added to `owner` with the
  // bottom margin of the block before it, or, for the first block, with
  // the top margin of the block that holds it.
  void CollapseTopMargin(TCellBasic* owner);
  // Collapses the bottom margins of the last block inside, of the last
  // block inside that, and so on, into this block's bottom margin, as far
  // as nothing separates them. Done once the content is complete.
  void JoinLastChildMargins();
  // The top and bottom margins together with the margins collapsed into
  // them; setting one sets the pixel value layout uses.
  TCollapsedMargin TopMargin() const { return {MargArray[piMarginTop] - topNeg_, topNeg_}; }
  TCollapsedMargin BottomMargin() const { return {MargArray[piMarginBottom] - bottomNeg_, bottomNeg_}; }
  void SetTopMargin(const TCollapsedMargin& m);
  void SetBottomMargin(const TCollapsedMargin& m);
  // Whether the top (or bottom) margin of this box adjoins that of its
  // first (or last) child, so that CSS 2.1 collapses the two: no border or
  // padding lies between them, no set height for the bottom, and the box
  // is an ordinary block in the flow.
  virtual bool JoinsChildMargin(bool top) const;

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
  int topNeg_ = 0;     // the negative part of the collapsed top margin
  int bottomNeg_ = 0;  // and of the bottom margin
  // The block further up whose top margin this one's went to, where the
  // first child's goes too; none when it kept its own. Only followed while
  // the page is read, when blocks further up are alive.
  TBlock* topCarrier_ = nullptr;
  // The last children's bottom margins are in this one's already.
  bool bottomJoined_ = false;
};

// At the end of a cell's content: removes the automatic bottom margin of
// its last block (and of the content of a list item), after collapsing the
// margins of that block's last children into it.
void ZeroLastDefaultMargin(TCellBasic& cell);

class TBodyBlock : public TBlock {
 public:
  TBodyBlock(TSectionList* doc, TCellBasic* owner, TProperties& props) : TBlock(doc, owner, props, true) {}
  using TBlock::TBlock;
  SectionPtr Clone(TSectionList* doc) const override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;
  // The page keeps the gap its first paragraph asks for below the body's
  // own margin.
  bool JoinsChildMargin(bool) const override { return false; }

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
  void CollectKeeps(TPageKeeps& keeps) const override;
};

}  // namespace kniga
