/*
 * Turns style properties into block boxes, then collapses, measures, lays out and paints them.
 * Vertical margins collapse while the page is read: each new block settles its top margin against
 * what its owner cell holds so far, and bottom margins are gathered once a block's content is
 * complete. LayOut then converts the source values to pixels, settles the width, places the box
 * beside or below floats, lays out the cell and records the coordinates that Render and Dump read
 * later. The IndentManager carries float and edge positions between blocks during that pass, so
 * what a block adds for its own content must be gone before its next sibling is laid out.
 */
#include "layout/Block.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "layout/BackgroundTiles.h"
#include "layout/IndentManager.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "layout/TextHits.h"
#include "layout/StyleBridge.h"
#include "style/BoxMeasures.h"

namespace kniga {

namespace {

// AutoValue is a marker, not a length, so it must become 0 before it enters a sum of margins or
// widths.
int NotAuto(int v) { return v == AutoValue ? 0 : v; }

// Removes the block's two edge records when layout leaves the block, even
// when an error passes through.
class EdgeScope {
 public:
  EdgeScope(IndentManager& im, int left, int right) : im_(im), left_(left), right_(right) {}
  ~EdgeScope() {
    im_.RemoveRight(right_);
    im_.RemoveLeft(left_);
  }

 private:
  IndentManager& im_;
  int left_, right_;
};

}  // namespace

// With the top bit set the value passes through whole; otherwise the top byte is cleared and the
// lower 24 bits stay, so 0x01FF0000 becomes 0x00FF0000.
TColor PaintColor(TColor c) { return (c & 0x80000000u) ? c : (c & 0x00FFFFFFu); }

// The order matters: collapsing comes last because it reads the placement, float, clear and margin
// fields set above it. The new block is not among the owner's items yet, so the last item found
// there is its predecessor and not the block itself.
TBlock::TBlock(TSectionList* doc, TCellBasic* owner, TProperties& props, bool isBody, bool collapse)
    : TSectionBase(doc), OwnerCell(owner) {
  MyCell = std::make_unique<TBlockCell>(doc);
  MyCell->OwnersTag = props.PropTag;
  {
    TVMarginArray values;
    props.GetVMarginArray(values);
    margArrayO_ = doc ? doc->ShareMargins(values) : std::make_shared<const TVMarginArray>(values);
  }
  TagClass = props.PropTag + "." + props.PropClass;

  TObjAlign fl = oaNone;
  if (props.GetFloat(fl) && (fl == oaLeft || fl == oaRight)) FloatLR = fl;
  if (TClear clear; props.GetClear(clear)) ClearAttr = ClearKindOf(clear);
  HasBorderStyle = props.HasBorderStyle();
  TextColor = props.GetFont().Color;
  EmSize = props.EmSize;
  ExSize = props.ExSize;

  std::string url;
  if (!isBody && props.GetBackgroundImageUrl(url) && !url.empty()) {
    Background = TBackgroundPicture::Named(url);
    props.GetBackgroundPos(EmSize, ExSize, Background->Pos[0], Background->Pos[1]);
  }

  Positioning = props.GetPosition();
  Hidden = props.GetVisibility() == TVisibility::Hidden;
  // Set z-indexes are multiplied by 10 to leave room below them: an absolute block or float
  // without one gets 1, which puts it above ordinary content at 0 and below a z-index of 1, stored
  // as 10.
  if (Positioned()) ZIndex = props.GetZIndex() * 10;
  if (Positioning == TPositioning::Absolute && ZIndex == 0) ZIndex = 1;
  if (Floats() && ZIndex == 0) ZIndex = 1;

  ConvVertMargins(props.Metrics(), MargArrayO(), EmSize, ExSize, 400, MargArray[piMarginTop],
                  MargArray[piMarginBottom], TopAuto, BottomAuto);
  // The negative part is kept apart from the total so that later joins can still separate the two:
  // a margin of -5 starts as 0 and -5, a margin of 12 as 12 and 0.
  topNeg_ = std::min(0, MargArray[piMarginTop]);
  bottomNeg_ = std::min(0, MargArray[piMarginBottom]);
  MyCell->Owner = this;
  if (collapse) CollapseTopMargin(owner);
}

// The source array is shared with other blocks and held const, so the change goes into a copy that
// replaces this block's pointer. MargArray keeps its old pixels until the values are converted
// again.
void TBlock::SetSourceValue(int index, const TPropValue& value) {
  TVMarginArray values = *margArrayO_;
  values[size_t(index)] = value;
  margArrayO_ = Doc ? Doc->ShareMargins(values) : std::make_shared<const TVMarginArray>(values);
}

// OwnerCell and the top margin carrier stay null and DrawList stays empty, because in the source
// they point into the source's own tree. Layout results such as NewWidth are not copied either;
// the clone has to be laid out before it is painted.
TBlock::TBlock(TSectionList* doc, const TBlock& src)
    : TSectionBase(doc, src),
      MargArray(src.MargArray),
      MyCell(std::make_unique<TBlockCell>(doc, *src.MyCell)),
      EmSize(src.EmSize),
      ExSize(src.ExSize),
      TextColor(src.TextColor),
      HasBorderStyle(src.HasBorderStyle),
      FloatLR(src.FloatLR),
      ClearAttr(src.ClearAttr),
      IsListBlock(src.IsListBlock),
      Positioning(src.Positioning),
      Hidden(src.Hidden),
      TopAuto(src.TopAuto),
      BottomAuto(src.BottomAuto),
      OwnerCell(nullptr),
      TagClass(src.TagClass),
      Background(TBackgroundPicture::CopyOf(src.Background)),
      margArrayO_(src.margArrayO_),
      topNeg_(src.topNeg_),
      bottomNeg_(src.bottomNeg_),
      bottomJoined_(src.bottomJoined_) {
  MyCell->Owner = this;
}

SectionPtr TBlock::Clone(TSectionList* doc) const { return std::make_unique<TBlock>(doc, *this); }
// Without this override a cloned body would come out as a plain TBlock and lose its own layout and
// painting.
SectionPtr TBodyBlock::Clone(TSectionList* doc) const { return std::make_unique<TBodyBlock>(doc, *this); }

namespace {

// The item of a cell that the next block's top margin meets: absolutely
// positioned blocks stand apart from the flow.
TSectionBase* LastInFlow(TCellBasic& cell) {
  auto& items = cell.Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* b = (*it)->AsBlock();
    if (b && b->Positioning == TPositioning::Absolute) continue;
    return it->get();
  }
  // Reached when the cell is empty or holds nothing but absolutely positioned blocks; callers then
  // treat the next block as the first one.
  return nullptr;
}

}  // namespace

// Storing the total and the negative part is enough, as TopMargin recovers the positive part by
// subtraction. Joining 20 and -5 stores 15 and -5, and 15 - (-5) gives 20 again. Both numbers must
// therefore change together.
void TBlock::SetTopMargin(const TCollapsedMargin& m) {
  MargArray[piMarginTop] = m.Value();
  topNeg_ = m.Neg;
}

void TBlock::SetBottomMargin(const TCollapsedMargin& m) {
  MargArray[piMarginBottom] = m.Value();
  bottomNeg_ = m.Neg;
}

bool TBlock::JoinsChildMargin(bool top) const {
  // Floats, absolutely positioned boxes and tables lay their content out
  // on their own: nothing inside collapses with their margins.
  if (Floats() || Positioning == TPositioning::Absolute || IsTableBlock()) return false;
  TMarginArray v{};
  int autoCount = 0;
  // This is asked before layout, when the real width is not known, so the conversion goes into a
  // local array and leaves MargArray alone.
  ConvMargArray(MetricsOf(Doc), MargArrayO(), 400, 400, EmSize, ExSize, v, autoCount);
  if (top) return v[piBorderTopWidth] == 0 && v[piPaddingTop] == 0;
  return v[piBorderBottomWidth] == 0 && v[piPaddingBottom] == 0 && v[piHeight] <= 0;
}

// Decides where a new block's top margin goes. It is joined with the bottom margin of a block
// before it, kept as it is after a section that is not a block, or, for a first block, handed up
// to the parent when nothing separates them. A float leaves at once with its margin unchanged.
void TBlock::CollapseTopMargin(TCellBasic* owner) {
  if (Positioning == TPositioning::Absolute) {
    if (TopAuto) SetTopMargin({});
    return;
  }
  if (Floats()) return;
  TSectionBase* last = owner ? LastInFlow(*owner) : nullptr;
  if (auto* prev = (last ? last->AsBlock() : nullptr)) {
    if (prev->IsTableBlock() && prev->Floats()) {
      if (TopAuto) SetTopMargin({});
      return;
    }
    // The block before is complete: its last children's margins are part
    // of its bottom margin, which this top margin now takes over.
    prev->JoinLastChildMargins();
    // The gap becomes the larger margin, not the sum. A previous bottom of 16 and a top of 10 give
    // 16 here and 0 there; with a top of -4 the result is 16 - 4 = 12.
    TCollapsedMargin m = TopMargin();
    m.Join(prev->BottomMargin());
    SetTopMargin(m);
    prev->SetBottomMargin({});
    return;
  }
  if (last) return;
  if (TopAuto) {
    const std::string& tag = owner ? owner->OwnersTag : std::string();
    if (tag != "body" && tag != "default") SetTopMargin({});
  }
  // The first block inside a block: their top margins adjoin unless a
  // border or padding lies between, or clearance might.
  TBlock* parent = owner ? owner->OwnerBlock() : nullptr;
  if (!parent || ClearAttr != TClearKind::None || !parent->JoinsChildMargin(true)) return;
  // The parent's margin may itself have moved further up, so the child's must follow it. With tops
  // of 10, 20 and 30 nested, the middle block raises the outer one to 20 and keeps 0; the
  // innermost then raises the outer one to 30. Joining it to the middle block would give 20 + 30.
  // One step is enough, since a stored carrier is already the topmost.
  TBlock* carrier = parent->topCarrier_ ? parent->topCarrier_ : parent;
  TCollapsedMargin m = carrier->TopMargin();
  m.Join(TopMargin());
  carrier->SetTopMargin(m);
  SetTopMargin({});
  topCarrier_ = carrier;
}

void TBlock::JoinLastChildMargins() {
  // The flag makes repeated calls harmless, but it also means that children added after the first
  // call are not taken into account.
  if (bottomJoined_) return;
  bottomJoined_ = true;
  TCollapsedMargin m = BottomMargin();
  bool authorMargin = false;
  // Below a block joined before, the margins are in that block's already.
  for (TBlock* b = this;;) {
    TSectionBase* last = LastInFlow(*b->MyCell);
    TBlock* child = last ? last->AsBlock() : nullptr;
    // The walk goes down through last children and stops at a section that is not a block, at a
    // float, or where the outer box has a bottom border, padding or set height in between.
    if (!child || child->Floats() || !b->JoinsChildMargin(false)) break;
    const TCollapsedMargin c = child->BottomMargin();
    if (c.Value() != 0 && !child->BottomAuto) authorMargin = true;
    m.Join(c);
    // The child's margin is cleared because this block now carries it; left in place, the gap
    // would count twice. Bottoms of 8, 16 and 20 from the outside in end as 20, 0 and 0.
    child->SetBottomMargin({});
    if (child->bottomJoined_) break;
    child->bottomJoined_ = true;
    b = child;
  }
  SetBottomMargin(m);
  // What came from a margin a page set is no automatic margin any more.
  if (authorMargin) BottomAuto = false;
}

void ZeroLastDefaultMargin(TCellBasic& cell) {
  TSectionBase* last = LastInFlow(cell);
  auto* b = last ? last->AsBlock() : nullptr;
  if (!b) return;
  // A list item's content is handled first. Otherwise the join below would move the inner default
  // margin into the item, where it is dropped only if the item's own margin is automatic.
  if (b->IsListItem()) ZeroLastDefaultMargin(*b->MyCell);
  b->JoinLastChildMargins();
  if (b->BottomAuto) b->SetBottomMargin({});
}

int TBlock::MarginLeft() const { return NotAuto(MargArray[piMarginLeft]); }
int TBlock::MarginRight() const { return NotAuto(MargArray[piMarginRight]); }
int TBlock::LeftSide() const {
  return MarginLeft() + MargArray[piBorderLeftWidth] + MargArray[piPaddingLeft];
}
int TBlock::RightSide() const {
  return MarginRight() + MargArray[piBorderRightWidth] + MargArray[piPaddingRight];
}

void TBlock::TakeChildren(TPoolVector<SectionPtr>& out) {
  // DrawList holds plain pointers to the children, so it is emptied before their ownership passes
  // to the caller. Its size then no longer matches once new children arrive, which makes
  // BuildDrawList start afresh.
  DrawList.clear();
  for (SectionPtr& sec : MyCell->Items()) out.push_back(std::move(sec));
  MyCell->Items().clear();
}

void TBlock::BindTo(TSectionList* doc) {
  Doc = doc;
  MyCell->BindTo(doc);
}

// Returns the content width and also writes the settled margins and, in most branches, the width
// back into MargArray, where LeftSide and RightSide pick them up. It must run after ConvMargArray
// and before anything that uses those sides.
int TBlock::ResolveWidth(TSurface& s, int w, int autoCount, int availHt) {
  const int pb = MargArray[piPaddingLeft] + MargArray[piPaddingRight] + MargArray[piBorderLeftWidth] +
                 MargArray[piBorderRightWidth];
  int& ml = MargArray[piMarginLeft];
  int& mr = MargArray[piMarginRight];
  int& width = MargArray[piWidth];
  int available = w - pb - NotAuto(ml) - NotAuto(mr);
  int mn = 0, mx = 0;
  if (Floats() && width == AutoValue && !IsTableBlock() && Positioning != TPositioning::Absolute) {
    // CSS 2.1 shrink-to-fit: as wide as the content wants, at most the
    // width there is, never below its narrowest; auto margins are 0.
    if (ml == AutoValue) ml = 0;
    if (mr == AutoValue) mr = 0;
    MyCell->MinMaxWidth(s, mn, mx);
    // With content between 80 and 300 wide, room for 200 gives 200, room for 400 gives 300, and
    // room for 50 gives 80.
    width = std::max(mn, std::min(mx, w - pb - ml - mr));
    return width;
  }
  if (Positioning == TPositioning::Absolute) {
    MyCell->MinMaxWidth(s, mn, mx);
    // LeftP has to be settled before this call, as the offset reduces the room that is left.
    available = std::min(available - NotAuto(LeftP), mx);
  } else {
    // The content's narrowest width only counts where it is more than the
    // width the block takes anyway; text mostly shows that it is not
    // without each word being measured.
    int takes = available;
    if (autoCount == 0) takes = std::min(width, w - pb);
    else if (width != AutoValue) takes = width;
    // When the content fits within the width taken, mn can stay 0, because each max below would
    // choose the taken width anyway. A set width with two auto margins is not measured at all,
    // since its branch does not use mn.
    if (!(autoCount == 2 && width != AutoValue) && !MyCell->MinWidthWithin(s, takes))
      MyCell->MinMaxWidth(s, mn, mx);
  }
  switch (autoCount) {
    case 0:
      // A width too large for the container is cut to fit: 600 asked in 500 with 20 of padding and
      // border gives 480, or the content's narrowest width if that is more.
      return std::max(mn, std::min(width, w - pb));
    case 1:
      if (width == AutoValue) {
        width = std::max(mn, available);
      } else {
        width = std::max(width, mn);
        // The one auto margin takes what is left. In 500, with 20 of padding and border, a width
        // of 300 and a right margin of 30, the left margin becomes 150.
        if (ml == AutoValue) ml = std::max(0, w - pb - NotAuto(mr) - width);
        if (mr == AutoValue) mr = Floats() ? 0 : std::max(0, w - pb - NotAuto(ml) - width);
      }
      return width;
    case 2:
      if (width == AutoValue) {
        if (ml == AutoValue) ml = 0;
        if (mr == AutoValue) mr = 0;
        width = std::max(mn, available);
      } else {
        // Equal margins centre the block: (500 - 300 - 20) / 2 = 90 on each side. A block wider
        // than its container gets 0 rather than negative margins, so it starts at the left edge.
        ml = mr = std::max(0, w - width - pb) / 2;
      }
      return width;
    default:
      ml = mr = 0;
      width = std::max(mn, available);
      return width;
  }
}

int TBlock::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt,
                   int width, int yRef, int xRef, int y) {
  StartY = y;
  ClearAddon = im.ClearDistance(ClearAttr, y);
  StartCurs = curs;
  maxWidth = width;

  int autoCount = 0;
  // The source values are converted anew on each layout, so percentages follow the current width
  // and height and nothing of the widths or side margins settled by the last layout remains.
  ConvMargArray(MetricsOf(Doc), MargArrayO(), width, availHt, EmSize, ExSize, MargArray, autoCount);
  TopP = MargArray[piTop];
  LeftP = MargArray[piLeft];
  if (Positioning == TPositioning::Relative) {
    if (TopP == AutoValue) TopP = 0;
    if (LeftP == AutoValue) LeftP = 0;
  } else if (Positioning == TPositioning::Absolute) {
    if (TopP == AutoValue) TopP = y;
    if (LeftP == AutoValue) LeftP = x;
    x = LeftP;
    y = TopP + yRef;
  }
  // Both FloatDrop and the indent of a right float need NewWidth and the settled side margins, so
  // the width comes before the position.
  NewWidth = ResolveWidth(s, width, autoCount, availHt);

  int cx = 0;
  {
  OwnerScope owner(im, this);
  // The drop is measured from below the clearance and added to it, so a float that clears first
  // and still does not fit moves down by both.
  if (Floats()) ClearAddon += FloatDrop(im, x, width, y + ClearAddon);
  const int y0 = y + ClearAddon;
  const int mt = MargArray[piMarginTop];
  // A negative top margin pulls the box above its starting point: from 100 with a margin of -10
  // drawing starts at 90. A positive margin leaves it at 100.
  DrawTop = y0 + std::min(mt, 0);
  // Indent is counted from x to the content edge. For a left float with x = 10, other floats
  // reaching to 60 and a left side of 5, it is 55 and the content starts at 65. A right float
  // works back from the right edge instead.
  if (FloatLR == oaLeft)
    Indent = std::max(x, im.LeftIndent(y0)) + LeftSide() - x;
  else if (FloatLR == oaRight)
    Indent = std::min(width, im.RightIndent(y0) - x) - RightSide() - NewWidth;
  else
    Indent = LeftSide();
  cx = x + Indent;
  if (IsListBlock) {
    // Beside a left float the list keeps its indent from the float's edge,
    // so that its markers stay clear of the float.
    const int floatEdge = im.LeftIndent(y0);
    const int want = floatEdge + MargArray[piPaddingLeft];
    if (floatEdge > x && cx < want) {
      // The content moves right and narrows by the same amount, so its right edge stays put. With
      // x = 0, a float edge at 100 and a padding of 40, content at 40 moves to 140 and loses 100
      // of its width.
      const int d = want - cx;
      cx += d;
      NewWidth = std::max(0, NewWidth - d);
      Indent += d;
    }
  }
  ContentLeft = cx;
  const int contentTop = y0 + mt + MargArray[piBorderTopWidth] + MargArray[piPaddingTop];
  YValue = contentTop;
  const int heightValue = MargArray[piHeight];
  int cellMax = 0;
  {
    EdgeScope edges(im, im.AddLeft(cx - im.LfEdge, contentTop), im.AddRight(cx + NewWidth - im.LfEdge, contentTop));
    MyCell->IMgr = &im;
    // The reference passed down is the origin for positioned descendants. A static block hands on
    // the one it was given, while an absolute block passes its own padding corner. A relative
    // block also has its content laid out already shifted by TopP.
    switch (Positioning) {
      case TPositioning::Static:
        MyCell->DoLayoutAt(s, cx, curs, cellMax, NewWidth, heightValue, yRef, xRef, contentTop, true);
        break;
      case TPositioning::Relative:
        MyCell->DoLayoutAt(s, cx, curs, cellMax, NewWidth, heightValue, contentTop + TopP, xRef,
                           contentTop + TopP, true);
        break;
      case TPositioning::Absolute:
        MyCell->DoLayoutAt(s, cx, curs, cellMax, NewWidth, heightValue,
                           TopP + yRef + mt + MargArray[piBorderTopWidth],
                           LeftP + xRef + MarginLeft() + MargArray[piBorderLeftWidth], contentTop, true);
        break;
    }
    MyCell->IMgr = nullptr;  // the manager may be one that lasts for a cell's layout only
  }
  Len = curs - StartCurs;
  maxWidth = cellMax + LeftSide() + RightSide();
  if (Positioned()) maxWidth += NotAuto(LeftP) - MarginRight();

  int contentBot = std::max(contentTop, MyCell->TCContentBot);
  // The shift of a relative box must not affect what follows it, so it is taken out again. Content
  // starting at 100 with TopP 20 and ending at 170 leaves a bottom of 150.
  if (Positioning == TPositioning::Relative) contentBot -= TopP;
  const bool fixedHeight = HasFixedHeight();
  if (fixedHeight)
    contentBot = contentTop + heightValue;
  else if (heightValue != AutoValue && heightValue > 0)
    contentBot = std::max(contentBot, contentTop + heightValue);
  ContentBot = contentBot;
  const int bottom = contentBot + MargArray[piPaddingBottom] + MargArray[piBorderBottomWidth] +
                     MargArray[piMarginBottom];
  // Content taller than a set height overflows: it is drawn and found
  // below the box, which keeps its size for what follows.
  DrawBot = std::max(contentBot, MyCell->TCDrawBot) + MargArray[piPaddingBottom] +
            MargArray[piBorderBottomWidth];
  // With a set height of 50 and content 80 tall from 100, the box ends at 150 plus padding and
  // border, while DrawBot follows the content to 180. Floats reserve room by the former.
  BoxBot_ = fixedHeight ? contentBot + MargArray[piPaddingBottom] + MargArray[piBorderBottomWidth] : DrawBot;

  LoadBackground();
  SectionHeight = bottom - y;
  }

  // Boxes out of the flow report no height, so the next section starts at the same y. A float
  // keeps its real height in DrawHeight.
  if (Floats() || Positioning == TPositioning::Absolute) {
    DrawHeight = Positioning == TPositioning::Absolute ? 0 : SectionHeight;
    SectionHeight = 0;
    // The float takes room from its own top, below what cleared or moved
    // it down.
    const int top = y + ClearAddon;
    if (FloatLR == oaLeft)
      im.AddFloatBlock(top, cx + NewWidth + RightSide(), true, BoxBot_ - top);
    else if (FloatLR == oaRight)
      im.AddFloatBlock(top, NewWidth + LeftSide() + RightSide(), false, BoxBot_ - top);
  } else {
    // Floats may hang below the block's own bottom; the drawn height is stretched to cover them
    // without moving the next section.
    DrawHeight = std::max(SectionHeight, im.LowestFloatBottom() - y);
  }
  StartY = y;
  BuildDrawList();
  return SectionHeight;
}

bool TBlock::HasFixedHeight() const {
  // A height in percent of a box whose own height is not set is no height
  // in browsers; here it counts as a least height. Tables grow with their
  // content whatever their height says.
  if (IsTableBlock() || MargArray[piHeight] == AutoValue || MargArray[piHeight] <= 0) return false;
  // A value held as a number, or as text without a percent sign, fixes the height; "50%" sets a
  // minimum.
  const std::string* text = StringOf(MargArrayO()[piHeight]);
  return !text || text->find('%') == std::string::npos;
}

// If 300 is needed in 500 and a left float covers 250 down to 80, a start at 30 finds room for
// 250, moves to 80, and returns 50. When no lower float bottom is found the loop ends and the
// float stays there even if it is too wide.
int TBlock::FloatDrop(const IndentManager& im, int x, int width, int y) const {
  // CSS 2.1: a float that does not fit beside the floats already placed
  // moves down, past their bottoms, until it fits or none is left.
  const int need = NewWidth + LeftSide() + RightSide();
  int at = y;
  for (int k = 0; k < 1000; ++k) {
    const int room = std::min(x + width, im.RightIndent(at)) - std::max(x, im.LeftIndent(at));
    if (room >= need) break;
    const int next = im.NextFloatBottom(at);
    if (next <= at) break;
    at = next;
  }
  return at - y;
}

void TBlock::BuildDrawList() {
  // Only the number of children is compared, so code that exchanges a child or changes a ZIndex
  // after layout has to clear DrawList first.
  if (drawListBuilt_ && DrawList.size() == MyCell->Items().size()) return;
  DrawList.clear();
  DrawList.reserve(MyCell->Items().size());
  for (auto& sec : MyCell->Items()) DrawList.push_back(sec.get());
  const auto below = [](const TSectionBase* a, const TSectionBase* b) { return a->ZIndex < b->ZIndex; };
  // Most blocks set no z-index: their list is in order already, and a
  // stable sort would still make a buffer for each of them.
  if (!std::is_sorted(DrawList.begin(), DrawList.end(), below))
    std::stable_sort(DrawList.begin(), DrawList.end(), below);
  drawListBuilt_ = true;
}

void TBlock::LoadBackground() {
  // With pictures switched off the name is kept, so a later layout can still fetch it. After a
  // failed fetch the record is gone and later layouts do not try again.
  if (!Background || Background->Image || !Doc || !Doc->ShowImages) return;
  if (!Background->Load(Doc->Host())) {
    Background.reset();  // a picture that fails is dropped
    return;
  }
  Background->NeedsTiling = true;
}

void TBlock::MeasuredSides(int& left, int& right, int& width) const {
  TMarginArray v{};
  int autoCount = 0;
  ConvMargArray(MetricsOf(Doc), MargArrayO(), 0, 400, EmSize, ExSize, v, autoCount);
  left = NotAuto(v[piMarginLeft]) + v[piBorderLeftWidth] + v[piPaddingLeft];
  right = NotAuto(v[piMarginRight]) + v[piBorderRightWidth] + v[piPaddingRight];
  width = NotAuto(v[piWidth]);
}

void TBlock::MeasureWidths(TSurface& s, int& minW, int& maxW) {
  int mn = 0, mx = 0;
  MyCell->MinMaxWidth(s, mn, mx);
  int left = 0, right = 0, width = 0;
  MeasuredSides(left, right, width);
  minW = left + std::max(mn, width) + right;
  // A set width makes both results equal. With sides of 10 and 10 and content between 50 and 400,
  // no width gives 70 and 420, while a width of 200 gives 220 for both.
  maxW = width == 0 ? left + std::max(mx, width) + right : minW;
}

bool TBlock::MinWidthWithin(TSurface& s, int limit) {
  // As MeasureWidths: left + max(content, width) + right.
  int left = 0, right = 0, width = 0;
  MeasuredSides(left, right, width);
  // The sum is 64 bits wide so that very large margins cannot overflow it; the remainder is
  // clamped back into int for the cell. The answer must agree with the minimum from MeasureWidths,
  // hence the separate tests for width and content.
  const int64_t sides = int64_t(left) + right;
  if (sides + width > limit) return false;
  const int64_t inner = limit - sides;
  return MyCell->MinWidthWithin(s, int(std::clamp<int64_t>(inner, INT_MIN, INT_MAX)));
}

TRect TBlock::BorderBox(int x, int yRef, int xRef) const {
  int bx = x, by = StartY;
  if (Positioning == TPositioning::Relative) {
    bx += LeftP;
    by += TopP;
  } else if (Positioning == TPositioning::Absolute) {
    bx = xRef + LeftP;
    by = yRef + TopP;
  }
  const int cx = bx + Indent;
  TRect r;
  r.Left = cx - MargArray[piPaddingLeft] - MargArray[piBorderLeftWidth];
  r.Top = by + ClearAddon + MargArray[piMarginTop];
  r.Right = r.Left + MargArray[piBorderLeftWidth] + MargArray[piPaddingLeft] + NewWidth +
            MargArray[piPaddingRight] + MargArray[piBorderRightWidth];
  const int shift = by - StartY;
  // LayOut took TopP out of ContentBot for a relative box, so the shift puts it back to match the
  // shifted top.
  r.Bottom = (Floats() ? BoxBot_ : ContentBot + MargArray[piPaddingBottom] + MargArray[piBorderBottomWidth]) +
             (Positioning == TPositioning::Relative ? shift : 0);
  return r;
}

int TBlock::Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
  const int result = StartY + SectionHeight;
  // A hidden block still returns its bottom, so it keeps its space, but neither it nor its
  // children are painted.
  if (Hidden || !Doc) return result;
  const int off = Doc->ScrollOffset;
  TRect border = BorderBox(x, yRef, xRef).Offset(0, -off);
  TRect padding{border.Left + MargArray[piBorderLeftWidth], border.Top + MargArray[piBorderTopWidth],
                border.Right - MargArray[piBorderRightWidth], border.Bottom - MargArray[piBorderBottomWidth]};
  if (border.Intersects(clip)) {
    const TColor bg = Doc->PaintBackgrounds ? TColor(MargArray[piBackgroundColor]) : NoColor;
    if (bg != NoColor) {
      TRect slack = clip;
      slack.Top -= 2;
      const TRect area = padding.Intersected(slack);
      if (!area.IsEmpty()) {
        s.SetBrush(PaintColor(bg));
        s.FillRect(area);
      }
    }
    if (Background && Background->Image && Doc->PaintBackgrounds) DrawBackground(s, padding, clip);
    if (HasBorderStyle) {
      // The border is the border box with the padding box cut out, filled in one colour after the
      // background. Where the borders have no width the region is empty and nothing is drawn.
      TRegion ring(border);
      ring.Subtract(padding);
      TColor bc = TColor(MargArray[piBorderColor]);
      if (bc == NoColor) bc = TextColor;
      if (!ring.IsEmpty()) s.FillRegion(ring, PaintColor(bc));
    }
  }
  int cx = x + Indent;
  int ny = yRef, nx = xRef;
  if (Positioning == TPositioning::Relative) {
    cx += LeftP;
    ny = YValue + TopP;
    nx = cx;
  } else if (Positioning == TPositioning::Absolute) {
    cx = xRef + LeftP + Indent;
    // The padding box was moved by the scroll offset for painting; adding it back gives the
    // document coordinate that children expect as their reference.
    ny = padding.Top + off;
    nx = padding.Left;
  }
  RenderChildren(s, clip, ny, nx, cx, im);
  return result;
}

void TBlock::RenderChildren(TSurface& s, const TRect& clip, int yRef, int xRef, int cx, IndentManager& im) {
  // Past the nesting limit the guard refuses and the children are left unpainted.
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  BuildDrawList();
  OwnerScope owner(im, this);
  for (TSectionBase* sec : DrawList) sec->Render(s, clip, yRef, xRef, cx, im);
}

void TBlock::DrawBackground(TSurface& s, const TRect& box, const TRect& clip) {
  DrawBackgroundTiles(s, box, clip, *Background->Image, Background->Mask.get(), Background->Pos);
}

// Hit tests and searches go straight to the cell, since a block holds no text or links outside it.
bool TBlock::LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) {
  return MyCell->LinkAtPoint(s, x, y, ctl, link);
}
bool TBlock::ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) {
  return MyCell->ObjectAtPoint(x, y, relX, relY, obj);
}
int TBlock::CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt, bool& inText) {
  return MyCell->CursorAtPoint(s, x, y, caretX, caretY, caretHt, inText);
}
int TBlock::FindText(int from, std::string_view text, bool matchCase) {
  return MyCell->FindText(from, text, matchCase);
}
void TBlock::FindAllText(TFindAll& find) { MyCell->FindAllText(find); }

void TBlock::Dump(TDumpOut& out, int depth) const {
  // ContentLeft - Indent gives back the x used at layout. The references are 0, so an absolute box
  // is listed by its own offsets.
  const TRect r = const_cast<TBlock*>(this)->BorderBox(ContentLeft - Indent, 0, 0);
  std::string extra = MyCell->OwnersTag;
  if (FloatLR == oaLeft) extra += " float=left";
  if (FloatLR == oaRight) extra += " float=right";
  if (Positioning == TPositioning::Absolute) extra += " absolute";
  if (Positioning == TPositioning::Relative) extra += " relative";
  const std::string more = DumpExtra();
  if (!more.empty()) extra += " " + more;
  dump::Line(out, depth, DumpKind(), r, extra);
  MyCell->DumpChildren(out, depth + 1);
}

int TBodyBlock::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt,
                       int width, int yRef, int xRef, int y) {
  StartY = y;
  YValue = y;
  StartCurs = curs;
  ClearAddon = 0;
  int autoCount = 0;
  ConvMargArray(MetricsOf(Doc), MargArrayO(), width, availHt, EmSize, ExSize, MargArray, autoCount);
  const int mt = MargArray[piMarginTop];
  // A width set on the body narrows it (auto side margins centre it, as
  // for any block); without one it fills the view.
  if (MargArray[piWidth] != AutoValue)
    NewWidth = ResolveWidth(s, im.Width, autoCount, availHt);
  else
    NewWidth = std::max(0, im.Width - LeftSide() - RightSide());
  // This has to follow ResolveWidth, which settles auto margins: a body 600 wide in a view of
  // 1000, without padding or border, gets margins of 200 and so an indent of 200.
  Indent = LeftSide();
  DrawTop = mt;
  ContentLeft = Indent;
  const int contentTop = y + mt + MargArray[piBorderTopWidth] + MargArray[piPaddingTop];
  YValue = contentTop;
  int cellMax = 0;
  {
    OwnerScope owner(im, this);
    EdgeScope edges(im, im.AddLeft(Indent - im.LfEdge, contentTop), im.AddRight(Indent + NewWidth - im.LfEdge, contentTop));
    MyCell->IMgr = &im;
    MyCell->DoLayoutAt(s, Indent, curs, cellMax, NewWidth, availHt - mt - MargArray[piMarginBottom], 0, 0,
                       contentTop, true);
    MyCell->IMgr = nullptr;
  }
  Len = curs - StartCurs;
  maxWidth = std::max(im.Width, std::max(cellMax, NewWidth) + MarginLeft() + MarginRight());
  // A height set on the body is not consulted here; the bottom follows the content.
  ContentBot = std::max(contentTop, MyCell->TCContentBot);
  const int bottom = ContentBot + MargArray[piPaddingBottom] + MargArray[piBorderBottomWidth] +
                     MargArray[piMarginBottom];
  DrawBot = std::max(ContentBot, MyCell->TCDrawBot) + MargArray[piPaddingBottom] + MargArray[piBorderBottomWidth];
  SectionHeight = bottom - y;
  DrawHeight = std::max(SectionHeight, im.LowestFloatBottom() - y);
  BuildDrawList();
  return SectionHeight;
}

int TBodyBlock::Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
  // Just the children are painted here, not the body's own colour or border. References start at
  // the top of the document and the manager's left edge.
  RenderChildren(s, clip, 0, im.LfEdge, x + Indent, im);
  return StartY + SectionHeight;
}

// Records the position but takes no height and no cursor positions, so the next section starts at
// the same y and the same cursor.
int TPage::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
                  int yRef, int xRef, int y) {
  SectionHeight = DrawHeight = 0;
  StartY = YValue = DrawTop = DrawBot = ContentBot = y;
  StartCurs = curs;
  Len = 0;
  maxWidth = 0;
  return 0;
}

void TPage::Dump(TDumpOut& out, int depth) const { dump::Line(out, depth, "page", {0, StartY, 0, StartY}); }

}  // namespace kniga
