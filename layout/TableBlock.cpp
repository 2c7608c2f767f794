/*
 * Reads the TABLE tag's attributes and the block's style into a set of requests, then turns them
 * into a concrete width, margins and height for the table inside. The constructor only records the
 * requests, because percentages need sizes that are known at layout. ResolveWidth settles them
 * against the given width and passes the result on through the table's WidthRequest and
 * HeightRequest. LayOut moves a static, non-floating table to the right of floats and keeps the
 * distance in shift_, which Render adds again so that painting matches layout.
 */
#include "layout/TableBlock.h"

#include <algorithm>

#include "layout/IndentManager.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "base/StringHelpers.h"
#include "style/Colors.h"
#include "style/Lengths.h"

namespace kniga {

namespace {

// Tells a margin the style never gave from one it set to 0. ResolveWidth relies on this: an
// explicit 0 must win over HSPACE and VSPACE.
bool Unset(const TPropValue& v) {
  return IsEmptyValue(v) || (IsIntValue(v) && v.Int() == UnsetInt);
}

}  // namespace

// Out-of-range or unreadable attribute values are skipped, so the default or an earlier value
// stays. WidthAttr and HeightAttr of 0 therefore mean that nothing was asked for.
TTableBlock::TTableBlock(TSectionList* doc, int nestLevel, const TAttributeList* attrs, ThtmlTable* table,
                         TCellBasic* owner, TProperties& props)
    : TBlock(doc, owner, props, false, false), Table(table) {
  if (attrs) {
    for (const TAttribute& a : *attrs) {
      const bool percent = a.StrValue.find('%') != std::string::npos;
      switch (a.Symbol) {
        case syAlign: {
          const std::string v = UpperAscii(a.StrValue);
          if (v == "CENTER") {
            Justify = TTableJustify::Center;
            CenteredByAttr = true;
          } else if ((v == "LEFT" || v == "RIGHT") && !Floats()) {
            // ALIGN=LEFT or RIGHT makes the table a float, while CENTER only sets Justify. A float
            // that is already set is kept.
            FloatLR = v == "LEFT" ? oaLeft : oaRight;
          }
          break;
        }
        case syBgcolor: {
          TColor c = NoColor;
          if (ColorFromString(a.StrValue, false, c) && c != NoColor) {
            BkColorAttr = c | ExplicitColorFlag;
            HasBkColorAttr = true;
          }
          break;
        }
        case syBackground:
          // A picture the block already has is kept; the attribute only fills the gap.
          if (!Background && !a.StrValue.empty()) Background = TBackgroundPicture::Named(a.StrValue);
          break;
        case syWidth:
          if (percent) {
            if (a.IntValue >= 1 && a.IntValue <= 100) {
              WidthAttr = a.IntValue;
              WidthAsPercent = true;
            }
          } else if (a.IntValue > 0) {
            // The value and its percent flag are written together, so that with a repeated
            // attribute the last valid one decides both.
            WidthAttr = std::min(a.IntValue, MaxTablePixels);
            WidthAsPercent = false;
          }
          break;
        case syHeight:
          // A percentage needs the window's height, which only the
          // outermost table sees.
          if (percent) {
            if (a.IntValue >= 1 && a.IntValue <= 110 && nestLevel <= 1) {
              HeightAttr = a.IntValue;
              HeightAsPercent = true;
            }
          } else if (a.IntValue > 0) {
            HeightAttr = std::min(a.IntValue, MaxTablePixels);
            HeightAsPercent = false;
          }
          break;
        case syHspace:
          // Clamped rather than skipped: HSPACE=100 gives 40 and a negative value gives 0.
          HSpace = std::clamp(a.IntValue, 0, MaxHSpace);
          break;
        case syVspace:
          VSpace = std::clamp(a.IntValue, 0, MaxVSpace);
          break;
        default:
          break;
      }
    }
  }
  if (Floats() && ZIndex == 0) ZIndex = 1;
  CollapseTopMargin(owner);
  // Cells take the table's colour when the grid is normalised, which may
  // happen in a width measurement before the first layout.
  ApplyBackground();
}

// The source's Table pointer belongs to the source's content cell, so it is not copied. The body
// finds the cloned table in this block's own cell instead. shift_ starts at 0 again until the copy
// is laid out.
TTableBlock::TTableBlock(TSectionList* doc, const TTableBlock& src)
    : TBlock(doc, src),
      Table(nullptr),
      WidthAttr(src.WidthAttr),
      WidthAsPercent(src.WidthAsPercent),
      HeightAttr(src.HeightAttr),
      HeightAsPercent(src.HeightAsPercent),
      BkColorAttr(src.BkColorAttr),
      HasBkColorAttr(src.HasBkColorAttr),
      HSpace(src.HSpace),
      VSpace(src.VSpace),
      Justify(src.Justify),
      CenteredByAttr(src.CenteredByAttr) {
  for (auto& sec : MyCell->Items())
    if (auto* t = dynamic_cast<ThtmlTable*>(sec.get())) Table = t;
}

SectionPtr TTableBlock::Clone(TSectionList* doc) const { return std::make_unique<TTableBlock>(doc, *this); }

// The style's colour comes before BGCOLOR. With a background picture the table still receives the
// colour, but BkGnd stays false.
void TTableBlock::ApplyBackground() {
  if (!Table) return;
  TColor bg = NoColor;
  if (const TPropValue& v = MargArrayO()[piBackgroundColor]; IsIntValue(v)) bg = TColor(v.Int());
  if (bg == NoColor && HasBkColorAttr) bg = BkColorAttr;
  Table->BkGnd = bg != NoColor && !Background;
  Table->BkColor = bg;
}

// Returns the table's width and writes the settled margins, colour and height back into MargArray;
// ml, mr, widthProp and heightProp are references into it.
int TTableBlock::ResolveWidth(TSurface& s, int w, int autoCount, int availHt) {
  int& ml = MargArray[piMarginLeft];
  int& mr = MargArray[piMarginRight];
  if (ml == AutoValue) ml = 0;
  if (mr == AutoValue) mr = 0;
  if (Floats()) {
    if (Unset(MargArrayO()[piMarginLeft])) ml = HSpace;
    if (Unset(MargArrayO()[piMarginRight])) mr = HSpace;
    if (Unset(MargArrayO()[piMarginTop])) MargArray[piMarginTop] = VSpace;
    if (Unset(MargArrayO()[piMarginBottom])) MargArray[piMarginBottom] = VSpace;
  }
  if (TColor(MargArray[piBackgroundColor]) == NoColor && HasBkColorAttr) MargArray[piBackgroundColor] = int(BkColorAttr);
  if (Table) {
    Table->BkGnd = TColor(MargArray[piBackgroundColor]) != NoColor && !Background;
    Table->BkColor = TColor(MargArray[piBackgroundColor]);
  }
  if (!Table) return TBlock::ResolveWidth(s, w, autoCount, availHt);

  const int six = LeftSide() + RightSide();
  int width = 0;
  int& widthProp = MargArray[piWidth];
  if (widthProp == AutoValue) {
    // Measuring must start from the tag's own pixel request, not from a width left by an earlier
    // call. A percentage counts as 0 here and is applied below.
    Table->WidthRequest = PixelWidthAttr();
    int mn = 0, mx = 0;
    Table->MeasureWidths(s, mn, mx);
    if (WidthAttr == 0) {
      // As wide as the content likes, up to the room there is, but never below the minimum. With w
      // 600 and six 10, a maximum of 900 gives 590, a maximum of 300 gives 300, and a minimum of
      // 700 gives 700.
      width = std::max(mn, std::min(mx, w - six));
    } else {
      // The product is taken in 64 bits so that a large w cannot overflow. 50 percent of 600 asks
      // for 300; a cell minimum of 350 raises that to 350.
      const int req = WidthAsPercent ? int(int64_t(w) * WidthAttr / 100) : WidthAttr;
      width = std::max(req, mn);
      Table->WidthRequest = width;
    }
  } else {
    // A style width narrower than the cells' minimum would let the cells
    // spill out of the table's border and background: like the WIDTH
    // attribute, it is raised to that minimum.
    Table->WidthRequest = PixelWidthAttr();
    int mn = 0, mx = 0;
    Table->MeasureWidths(s, mn, mx);
    // With w 600, six 10 and a minimum of 200, a style width of 800 becomes 590 and one of 100
    // becomes 200.
    width = std::max({0, std::min(widthProp, w - six), mn});
    Table->WidthRequest = width;
  }
  // Alignment works through the left margin, and only if both margins are 0. For w 600 and width
  // 400, centring gives a margin of 100 and right alignment 200.
  if (width < w && ml == 0 && mr == 0) {
    if (Justify == TTableJustify::Center)
      ml = (w - width) / 2;
    else if (Justify == TTableJustify::Right)
      ml = w - width;
  }
  // The style's height wins over the HEIGHT attribute, which is used only when no positive height
  // is set. HEIGHT=50% with 800 available gives 400.
  int& heightProp = MargArray[piHeight];
  // An unset height property converts to 0.
  if ((heightProp == AutoValue || heightProp <= 0) && HeightAttr > 0)
    heightProp = HeightAsPercent ? int(int64_t(std::max(0, availHt)) * HeightAttr / 100) : HeightAttr;
  // The table gets 0 when there is no height to ask for.
  Table->HeightRequest = heightProp != AutoValue && heightProp > 0 ? heightProp : 0;
  return width;
}

void TTableBlock::MeasureWidths(TSurface& s, int& minW, int& maxW) {
  // ResolveWidth leaves its final width in WidthRequest; it is reset here so that an old layout
  // does not influence the measurement.
  if (Table) Table->WidthRequest = PixelWidthAttr();
  TBlock::MeasureWidths(s, minW, maxW);
  // A pixel WIDTH is a floor for both results: WIDTH=300 turns 120 and 250 into 300 and 300. A
  // percentage adds nothing, as PixelWidthAttr returns 0 for it.
  if (const int px = PixelWidthAttr(); px > 0) {
    minW = std::max(minW, px);
    maxW = std::max(maxW, px);
  }
}

int TTableBlock::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
                        int yRef, int xRef, int y) {
  shift_ = 0;
  if (!Floats() && Positioning == TPositioning::Static) {
    // A table does not flow around floats: it starts beside them.
    const int nx = std::max(x, im.LeftIndent(y));
    // The width loses what the shift used up and must also end before the floats on the right.
    // With x 0, width 600, a left indent of 150 and a right indent of 500, the shift is 150 and
    // the width 350. It is 0 when no room is left.
    width = std::max(0, std::min(width - (nx - x), im.RightIndent(y) - nx));
    shift_ = nx - x;
  }
  return TBlock::LayOut(s, x + shift_, curs, maxWidth, im, availHt, width, yRef, xRef, y);
}

int TTableBlock::Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
  return TBlock::Render(s, clip, yRef, xRef, x + shift_, im);
}

void TTableBlock::RegisterPositions() {
  if (Table) Table->RegisterPositions();
}

std::string TTableBlock::DumpExtra() const {
  switch (Justify) {
    case TTableJustify::Center: return "justify=center";
    case TTableJustify::Right: return "justify=right";
    default: return {};
  }
}

}  // namespace kniga
