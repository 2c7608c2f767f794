/*
 * Builds the cells and rows of a table's grid from their tags and styles, and copies them for
 * another document. Attributes are read first and style values written over them, so the style
 * wins wherever it gives a usable value. Sizes stay requests here, in pixels or tenths of a
 * percent, and a padding left negative is filled in later by the table. Background pictures are
 * only named at construction; LoadBackground has to fetch one before DrawBackground paints
 * anything.
 */
#include "layout/TableCells.h"

#include <algorithm>

#include "layout/BackgroundTiles.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "style/BoxMeasures.h"
#include "style/Colors.h"
#include "style/Lengths.h"

namespace kniga {

namespace {

// Leaves `color` untouched when it returns false, whether the text cannot be read or names no
// colour.
bool AttrColor(const TAttribute& a, TColor& color) {
  TColor c = 0;
  if (!ColorFromString(a.StrValue, false, c) || c == NoColor) return false;
  color = c | ExplicitColorFlag;
  return true;
}

bool IsPercentText(const std::string& s) { return s.find('%') != std::string::npos; }

}  // namespace

// The cell's content starts empty; only its tag, font sizes, box and background are set here.
TCellObj::TCellObj(TSectionList* doc, TProperties& props, const TAttributeList* attrs, TCellVAlign valign)
    : VAlign(valign), Cell(std::make_unique<TCell>(doc)) {
  Cell->OwnersTag = props.PropTag;
  EmSize = props.EmSize;
  ExSize = props.ExSize;
  if (attrs) {
    for (const TAttribute& a : *attrs) {
      switch (a.Symbol) {
        case syBgcolor: {
          TColor c = NoColor;
          if (AttrColor(a, c)) {
            Cell->BkGnd = true;
            Cell->BkColor = c;
          }
          break;
        }
        case syBackground:
          if (!a.StrValue.empty()) Background = TBackgroundPicture::Named(a.StrValue);
          break;
        case syColspan:
          // A span of 0, a negative one or an unreadable one leaves the default of 1.
          if (a.IntValue > 1) ColSpan = a.IntValue;
          break;
        case syRowspan:
          if (a.IntValue > 1) RowSpan = a.IntValue;
          break;
        case syWidth:
          if (IsPercentText(a.StrValue)) {
            if (a.IntValue >= 1 && a.IntValue <= 100) {
              // Kept in tenths so that style widths with a fraction fit the same int: WIDTH=25% is
              // stored as 250.
              WidthRequest = a.IntValue * 10;
              AsPercent = true;
            }
          } else if (a.IntValue > 0) {
            WidthRequest = std::min(a.IntValue, MaxTablePixels);
            AsPercent = false;
          }
          break;
        case syHeight:
          if (a.IntValue > 0) HtRequest = std::min(a.IntValue, MaxTablePixels);
          break;
        default:
          break;
      }
    }
  }

  // An unset style colour leaves the one from BGCOLOR in place.
  const TColor bg = props.GetBackgroundColor();
  if (bg != NoColor) {
    Cell->BkGnd = true;
    Cell->BkColor = bg;
  }
  const TPropValue& w = props.Props[piWidth];
  if (const std::string* s = StringOf(w)) {
    const TMeasure m = SplitMeasure(*s);
    if (m.HasUnit && m.Unit == "%") {
      if (m.Number > 0 && m.Number < 100) {
        // 12.5% becomes 125. A value too small for a tenth, such as 0.05%, becomes 0 and is then
        // no percentage request at all.
        WidthRequest = int(m.Number * 10);
        AsPercent = WidthRequest > 0;
      }
    } else {
      // The percentage base is 0 because no containing width is known yet. A result of 0 or less
      // leaves the attribute's request standing.
      const int px = LengthConv(props.Metrics(), *s, false, 0, 0, ExSize, EmSize);
      if (px > 0) {
        WidthRequest = std::min(px, MaxTablePixels);
        AsPercent = false;
      }
    }
  } else if (IsIntValue(w) && w.Int() > 0) {
    WidthRequest = std::min(w.Int(), MaxTablePixels);
    AsPercent = false;
  }
  const TPropValue& h = props.Props[piHeight];
  if (const std::string* s = StringOf(h)) {
    const int px = LengthConv(props.Metrics(), *s, false, 0, 0, ExSize, EmSize);
    if (px > 0) HtRequest = std::min(px, MaxTablePixels);
  } else if (IsIntValue(h) && h.Int() > 0) {
    HtRequest = std::min(h.Int(), MaxTablePixels);
  }
  std::string url;
  if (props.GetBackgroundImageUrl(url) && !url.empty()) {
    // The style's picture replaces the one from the attribute. It must exist before the next line,
    // which writes the position into it.
    Background = TBackgroundPicture::Named(url);
    props.GetBackgroundPos(EmSize, ExSize, Background->Pos[0], Background->Pos[1]);
  }
  HasBorderStyle = props.HasBorderStyle();

  TVMarginArray va;
  props.GetVMarginArray(va);
  TMarginArray pad{};
  ConvPaddingArray(props.Metrics(), va, EmSize, ExSize, pad);
  // A percentage comes back negative; like an unset one it takes the
  // table's padding, there being no width to take a percentage of yet.
  Padding[0] = pad[piPaddingTop];
  Padding[1] = pad[piPaddingRight];
  Padding[2] = pad[piPaddingBottom];
  Padding[3] = pad[piPaddingLeft];
  // Without a border style the four widths stay 0, and the table draws its own frame around the
  // cell if it has a border.
  if (HasBorderStyle) {
    TMarginArray v{};
    int autoCount = 0;
    ConvMargArray(props.Metrics(), va, 0, 0, EmSize, ExSize, v, autoCount);
    // The widths move the edges of the inner rectangle when the cell is painted; a negative one
    // would push that rectangle outside the cell.
    Border[0] = std::max(0, v[piBorderTopWidth]);
    Border[1] = std::max(0, v[piBorderRightWidth]);
    Border[2] = std::max(0, v[piBorderBottomWidth]);
    Border[3] = std::max(0, v[piBorderLeftWidth]);
    BorderColor = TColor(v[piBorderColor]);
  }
}

TCellObj::TCellObj(TSectionList* doc, const std::string& ownersTag) : Cell(std::make_unique<TCell>(doc)) {
  Cell->OwnersTag = ownersTag;
  // Set to 0, since the default of -1 means unset and would pick up the table's cell padding at
  // normalisation.
  for (int& p : Padding) p = 0;
}

// Requests, spans and box sizes are copied, but Wd, Ht, YIndent, LaidOut and Widths start at their
// defaults. The copy has to be measured and laid out by itself.
TCellObj::TCellObj(TSectionList* doc, const TCellObj& src)
    : ColSpan(src.ColSpan),
      RowSpan(src.RowSpan),
      HtRequest(src.HtRequest),
      VAlign(src.VAlign),
      WidthRequest(src.WidthRequest),
      AsPercent(src.AsPercent),
      EmSize(src.EmSize),
      ExSize(src.ExSize),
      Padding{src.Padding[0], src.Padding[1], src.Padding[2], src.Padding[3]},
      Border{src.Border[0], src.Border[1], src.Border[2], src.Border[3]},
      HzSpace(src.HzSpace),
      VrSpace(src.VrSpace),
      HasBorderStyle(src.HasBorderStyle),
      BorderColor(src.BorderColor),
      Cell(std::make_unique<TCell>(doc, *src.Cell)),
      Background(TBackgroundPicture::CopyOf(src.Background)) {}

void TCellObj::LoadBackground() {
  // Makes repeated calls cheap: a picture that is loaded, or was dropped after a failure, is not
  // fetched again.
  if (!Background || Background->Image) return;
  TSectionList* doc = Cell->Doc;
  // With images switched off the picture keeps its name, so that a later call can still load it.
  if (!doc || !doc->ShowImages) return;
  if (!Background->Load(doc->Host())) {
    Background.reset();
    return;
  }
  Background->NoMask = !Background->Mask;
  Background->NeedsTiling = true;
}

void TCellObj::DrawBackground(TSurface& s, const TRect& box, const TRect& clip) const {
  // A picture that is named but not yet loaded paints nothing.
  if (!Background || !Background->Image) return;
  DrawBackgroundTiles(s, box, clip, *Background->Image, Background->Mask.get(), Background->Pos);
}

// Both arguments may be null, in which case the row keeps the default of no colour and no picture.
TCellList::TCellList(const TAttributeList* attrs, TProperties* props) {
  if (attrs) {
    for (const TAttribute& a : *attrs) {
      if (a.Symbol == syBgcolor) {
        TColor c = NoColor;
        if (AttrColor(a, c)) {
          BkGnd = true;
          BkColor = c;
        }
      } else if (a.Symbol == syBackground && !a.StrValue.empty()) {
        BkImage = a.StrValue;
      }
    }
  }
  if (props) {
    const TColor bg = props->GetBackgroundColor();
    if (bg != NoColor) {
      BkGnd = true;
      BkColor = bg;
    }
    std::string url;
    if (props->GetBackgroundImageUrl(url) && !url.empty()) {
      BkImage = url;
      // Only a style picture gets a position; one from the attribute keeps the default BGPos.
      props->GetBackgroundPos(props->EmSize, props->ExSize, BGPos[0], BGPos[1]);
    }
  }
}

// Slots are copied one for one, including empty ones and placeholders, so that every cell keeps
// its column in the copy.
TCellList::TCellList(TSectionList* doc, const TCellList& src)
    : RowHeight(src.RowHeight),
      SpanHeight(src.SpanHeight),
      BkGnd(src.BkGnd),
      BkColor(src.BkColor),
      BkImage(src.BkImage),
      BGPos{src.BGPos[0], src.BGPos[1]} {
  Cells.reserve(src.Cells.size());
  for (const TCellSlot& slot : src.Cells) {
    TCellSlot copy;
    copy.PlaceholderSpan = slot.PlaceholderSpan;
    if (slot.Obj) copy.Obj = std::make_unique<TCellObj>(doc, *slot.Obj);
    Cells.push_back(std::move(copy));
  }
}

}  // namespace kniga
