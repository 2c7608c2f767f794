// The grid of a table: rows (TCellList) of cells (TCellObj). A row's slots
// hold a real cell, nothing, or a placeholder that stands for the part of a
// spanning cell that reaches into this column or row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/BackgroundTiles.h"
#include "layout/Cell.h"
#include "layout/WidthMemo.h"
#include "style/Properties.h"
#include "base/SmallObjectPool.h"

namespace kniga {

class TAttributeList;

enum class TCellVAlign { Top, Middle, Bottom, Baseline };

// Pixel widths and heights asked for by attributes and styles are kept
// below this, far above any real page, so that sums over many rows and
// columns stay well inside an int.
constexpr int MaxTablePixels = 100000;

class TCellObj : public TPooled {
 public:
  // A cell read from a TD or TH; attrs may be null.
  TCellObj(TSectionList* doc, TProperties& props, const TAttributeList* attrs, TCellVAlign valign);
  // A bare cell (the caption): no attributes, no padding or borders.
  explicit TCellObj(TSectionList* doc, const std::string& ownersTag = "caption");
  TCellObj(TSectionList* doc, const TCellObj& src);  // deep copy
  TCellObj(const TCellObj&) = delete;
  TCellObj& operator=(const TCellObj&) = delete;

  int ColSpan = 1;
  int RowSpan = 1;
  int Wd = 0;           // sum of the spanned column widths
  int Ht = 0;           // sum of the spanned row heights
  int ContentHt = 0;    // height of the laid-out content
  int HtRequest = 0;    // HEIGHT or height, pixels
  int YIndent = 0;      // vertical offset of the content
  // The last layout of the content: where it was laid out, with which
  // cursor, width and height, and the cursor after it. A layout with the
  // same inputs would give the same result, so the table skips it.
  struct TLaidOut {
    int Y = 0, Curs = -1, Width = -1, AvailHt = 0, CursAfter = 0;
    bool operator==(const TLaidOut& o) const {
      return Y == o.Y && Curs == o.Curs && Width == o.Width && AvailHt == o.AvailHt;
    }
  } LaidOut;
  TWidthMemo Widths;  // of the content, see ThtmlTable::ForEachMeasuredCell
  TCellVAlign VAlign = TCellVAlign::Middle;
  int WidthRequest = 0; // pixels, or tenths of a percent with AsPercent
  bool AsPercent = false;
  int EmSize = 12;
  int ExSize = 6;
  // Paddings and border widths: top, right, bottom, left. A padding below 0
  // is not set and takes the table's cell padding at normalisation.
  int Padding[4] = {-1, -1, -1, -1};
  int Border[4] = {0, 0, 0, 0};
  int HzSpace = 0;      // left and right padding and borders
  int VrSpace = 0;      // top and bottom padding and borders
  bool HasBorderStyle = false;
  TColor BorderColor = NoColor;
  std::unique_ptr<TCell> Cell;  // content; BkGnd/BkColor carry the background
  std::unique_ptr<TBackgroundPicture> Background;  // only for a cell that names one

  bool HasPixelWidth() const { return WidthRequest > 0 && !AsPercent; }
  // Loads the background picture once; a picture that fails is dropped.
  void LoadBackground();
  // Paints the background picture tiled over `box`, clipped to `clip`.
  void DrawBackground(TSurface& s, const TRect& box, const TRect& clip) const;
};

using CellObjPtr = std::unique_ptr<TCellObj>;

// One slot of a row. Placeholders are kept apart from real cells so that a
// row span of thousands over a wide table costs a few bytes per slot.
struct TCellSlot {
  CellObjPtr Obj;          // a real cell, or none
  int PlaceholderSpan = -1;  // >= 0: a placeholder with this row span

  bool IsPlaceholder() const { return PlaceholderSpan >= 0; }
  TCellObj* Real() const { return Obj.get(); }
  static TCellSlot Placeholder(int rowSpan) { return TCellSlot{nullptr, rowSpan < 0 ? 0 : rowSpan}; }
};

class TCellList : public TPooled {
 public:
  // attrs may be null (an implicit row).
  TCellList(const TAttributeList* attrs, TProperties* props);
  TCellList(TSectionList* doc, const TCellList& src);  // deep copy

  TPoolVector<TCellSlot> Cells;
  int RowHeight = 0;
  int SpanHeight = 0;  // tallest cell starting in this row, spans included
  bool BkGnd = false;
  TColor BkColor = NoColor;
  std::string BkImage;
  TBgPosition BGPos[2];

  void Add(CellObjPtr cell) { Cells.push_back(TCellSlot{std::move(cell), -1}); }
  int Count() const { return int(Cells.size()); }
};

using CellListPtr = std::unique_ptr<TCellList>;

}  // namespace kniga
