// A table's grid: rows of cells with column and row spans, an optional
// caption, cell spacing and padding, the 3D border or a border colour.
// Layout normalises the grid once, measures the columns, shares the width
// out among them, derives row heights and places every cell; painting draws
// backgrounds, borders and cell contents. The table lives inside a
// TTableBlock, which gives it margins, float and width and height requests.
#pragma once

#include <memory>
#include <string>
#include <span>
#include <vector>

#include "layout/SectionBase.h"
#include "layout/TableCells.h"

namespace kniga {

class TAttributeList;
class TProperties;
class TCellBasic;

class ThtmlTable : public TSectionBase {
 public:
  // More columns than this make the table an error.
  static constexpr int MaxCols = 200;
  static constexpr int MaxPadding = 50;
  static constexpr int MaxSpacing = 40;

  ThtmlTable(TSectionList* doc, TCellBasic* owner, TProperties& props, const TAttributeList* attrs);
  ThtmlTable(TSectionList* doc, const ThtmlTable& src);
  ~ThtmlTable() override;

  TPoolVector<CellListPtr> Rows;
  // Made by a CAPTION element; most tables have none, and an empty cell
  // for each of them would be most of what a small nested table holds.
  std::unique_ptr<TCellObj> Caption;
  TCellObj& MakeCaption();
  bool Initialized = false;
  bool HasBorder = false;
  bool TopCaption = true;
  int TableIndent = 0;    // centres the grid under a wider caption
  int CaptionIndent = 0;
  int NumCols = 0;
  int GridWidth = 0;      // cell spacing + the column widths
  int TableWidth = 0;     // the larger of the grid and the caption minimum
  int WidthRequest = 0;   // pixels, set by the table block; 0 for none
  int HeightRequest = 0;  // pixels, set by the table block
  bool HasPixelCellWidth = false;
  int CaptionHeight = 0;
  int RowsHeight = 0;     // all rows and their spacings
  int CellPadding = 1;
  int CellSpacing = 2;
  int CaptionMinWidth = 0;
  std::vector<int> Widths;    // per column
  std::vector<int> Percents;  // per column, tenths of a percent
  TColor BorderColorLight = clBtnHighlight;
  TColor BorderColorDark = clBtnShadow;
  bool LightSet = false;   // the light and dark colours were given explicitly
  bool DarkSet = false;
  int PaintX = 0;
  int PaintY = 0;
  bool BkGnd = false;
  TColor BkColor = NoColor;
  bool HasBorderColor = false;
  TColor BorderColor = NoColor;
  TCellBasic* OwnerCell;
  int LayoutX = 0;  // X given to the last layout, for the dump
  // border-collapse: collapse. The cells touch and share their borders;
  // the table's own border widths (top, right, bottom, left) stand in for
  // those of the cells along its edge.
  bool Collapse = false;
  int OuterBorder[4] = {0, 0, 0, 0};

  // Appends a finished row; empty rows are kept, as the grid counts them.
  void AddRow(CellListPtr row) { Rows.push_back(std::move(row)); }

  // Builds the full grid once: spans become slots, rows take their
  // background. Raises EProcessError for more than MaxCols columns.
  void Initialize();

  SectionPtr Clone(TSectionList* doc) const override;
  void CollectSelectedText() override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;
  bool LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) override;
  bool ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) override;
  int CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt,
                    bool& inText) override;
  int FindText(int from, std::string_view text, bool matchCase) override;
  void FindAllText(TFindAll& find) override;
  int CursorToSource(int curs) const override;
  int SourceToCursor(int source, bool backward) const override;
  bool CursorPoint(TSurface* s, int curs, int& y, int& x) override;
  bool CharAtCursor(int curs, char& ch, TSectionBase*& owner) override;
  void MeasureWidths(TSurface& s, int& minW, int& maxW) override;
  void TakeChildren(TPoolVector<SectionPtr>& out) override;
  void BindTo(TSectionList* doc) override;
  void Dump(TDumpOut& out, int depth) const override;
  void CollectKeeps(TPageKeeps& keeps) const override;

  // Per-column figures of one measurement: a page lays out many tables, and
  // these come from the document's pool instead of from malloc.
  using TColumnInts = TPoolVector<int>;
  // Column measurements; exposed for tests of the distribution.
  void MeasureSimple(TSurface& s, TColumnInts& mins, TColumnInts& maxs);
  void MeasurePercent(TSurface& s, int base, TColumnInts& mins, TColumnInts& maxs, TColumnInts& percents);
  // Shares out the available width `a` when the table has a width request.
  static void DistributeWithRequest(int a, std::span<const int> mins, std::span<const int> maxs,
                                    std::span<const int> percents, std::vector<int>& widths);

 private:
  // Every real cell in grid order with its row and column.
  struct CellRef {
    TCellObj* Cell;
    int Row;
    int Col;
  };
  TPoolVector<CellRef> RealCells() const;
  // The same, narrow spans first, so that a wide cell spreads only what the
  // columns it covers do not already give it.
  TPoolVector<CellRef> RealCellsByColSpan() const;
  // Calls fn(ref, span, min, max) for each real cell, narrow spans first,
  // with its span cut to the grid and its widths including the spacing.
  template <class Fn>
  void ForEachMeasuredCell(TSurface& s, Fn&& fn);
  void ColumnWidths(TSurface& s, int avail);
  // With Collapse: one border where two cells meet, none along an edge
  // where the table draws its own. Part of normalising the grid.
  void CollapseCellBorders();
  TWidthMemo WidthMemo;  // of MeasureWidths, by width request
  // Lays the cells out once to learn the row heights; each at the place and
  // cursor it will most likely keep (rows top to bottom from rowsTop,
  // cursors from curs), so that the final pass can keep that layout.
  void RowHeights(TSurface& s, int availHt, int curs, int rowsTop);
  // Lays a cell's content out unless its last layout had the same inputs.
  void LayOutCell(TSurface& s, TCellObj& cell, int& curs, int availHt, int y);
  int LayOutCaption(TSurface& s, int& curs, int availHt, int y);
  // The cell whose painted area holds the point, or the caption; null when
  // the point lies on neither.
  TCellObj* CellAt(int x, int y) const;
  TColor LightColor() const;
  void Frame(TSurface& s, int x1, int y1, int x2, int y2, TColor topLeft, TColor bottomRight) const;
  int RowsTop() const { return StartY + (TopCaption ? CaptionHeight : 0); }
  template <typename F>
  bool ForEachCellInOrder(F&& f) const;  // caption on top, cells, caption below; stops on true
};

}  // namespace kniga
