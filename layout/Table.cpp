/*
 * Lays out an HTML table as one section of its document. Initialize first turns the parsed rows
 * into a grid where spans occupy placeholder slots, and the later steps rely on those slot
 * numbers. MeasureWidths answers the table's minimum and maximum width; LayOut chooses column
 * widths with ColumnWidths, finds row heights in a trial pass and then places the cells in a final
 * one. A column's width includes the cell's padding, its borders and one CellSpacing. Percentages
 * are counted in tenths, so 1000 is the full width.
 */
#include "layout/Table.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <span>

#include "layout/IndentManager.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "base/StringHelpers.h"
#include "style/BoxMeasures.h"
#include "style/Colors.h"

namespace kniga {

namespace {

constexpr const char* kTooManyCols = "Table has too many Columns";

// Half the int range is the limit so that two clamped values can be added without overflow.
int Clamp32(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

// Adds in 64 bits and clamps at the end, so a row of huge widths cannot wrap around.
int SumOf(std::span<const int> v, int from, int n) {
  int64_t s = 0;
  for (int i = from; i < from + n; ++i) s += v[size_t(i)];
  return Clamp32(s);
}

int SumOf(std::span<const int> v) { return SumOf(v, 0, int(v.size())); }

// Raises the spanned entries so that they add up to at least `want`, each
// in proportion to what it already has; the first takes everything when
// they are all 0.
void Spread(std::span<int> a, int from, int n, int want) {
  // With 10 and 30 and a want of 60, the missing 20 is split 5 to 15, giving 15 and 45.
  const int sum = SumOf(a, from, n);
  if (sum >= want) return;
  if (sum == 0) {
    a[size_t(from)] = want;
    return;
  }
  for (int i = from; i < from + n; ++i) a[size_t(i)] += Clamp32(int64_t(a[size_t(i)]) * (want - sum) / sum);
}

// Keeps a list item's first baseline out of the trial layouts of cells; the
// table as a whole reports its bottom instead.
class FirstLineScope {
 public:
  // The pointer is put back by the destructor, so an early return or an exception during layout
  // restores it too.
  explicit FirstLineScope(TSectionList* doc) : doc_(doc), saved_(doc ? doc->FirstLineHtPtr : nullptr) {
    if (doc_) doc_->FirstLineHtPtr = nullptr;
  }
  ~FirstLineScope() {
    if (doc_) doc_->FirstLineHtPtr = saved_;
  }
  int* Saved() const { return saved_; }

 private:
  TSectionList* doc_;
  int* saved_;
};

}  // namespace

// Takes the table's attributes first and its style after them. Negative padding and spacing are
// ignored and large ones are capped, which bounds the sums made from them later.
ThtmlTable::ThtmlTable(TSectionList* doc, TCellBasic* owner, TProperties& props, const TAttributeList* attrs)
    : TSectionBase(doc), OwnerCell(owner) {
  // The default when no cellspacing is given. A border adds 2 to it, making 4, while a collapsed
  // table drops it to 0.
  int spacing = 2;
  if (attrs) {
    for (const TAttribute& a : *attrs) {
      TColor c = NoColor;
      switch (a.Symbol) {
        case syBorder:
          HasBorder = a.IntValue > 0;
          break;
        case syCellpadding:
          if (a.IntValue >= 0) CellPadding = std::min(a.IntValue, MaxPadding);
          break;
        case syCellspacing:
          if (a.IntValue >= 0) spacing = std::min(a.IntValue, MaxSpacing);
          break;
        case syBordercolor:
          if (ColorFromString(a.StrValue, false, c) && c != NoColor) {
            HasBorderColor = true;
            BorderColor = c | ExplicitColorFlag;
          }
          break;
        case syBordercolorlight:
          if (ColorFromString(a.StrValue, false, c) && c != NoColor) {
            BorderColorLight = c | ExplicitColorFlag;
            LightSet = true;
          }
          break;
        case syBordercolordark:
          if (ColorFromString(a.StrValue, false, c) && c != NoColor) {
            BorderColorDark = c | ExplicitColorFlag;
            DarkSet = true;
          }
          break;
        default:
          break;
      }
    }
  }
  if (const std::string* v = props.Text(piBorderCollapse)) Collapse = LowerAscii(TrimCtl(*v)) == "collapse";
  // Collapsed cells touch: a border between two is drawn once, by one.
  CellSpacing = Collapse ? 0 : HasBorder ? std::max(1, spacing + 2) : spacing;
  // Done after the loop so that the order of the attributes does not matter: bordercolor fills in
  // just the shades that were not given by themselves.
  if (HasBorderColor) {
    if (!LightSet) BorderColorLight = BorderColor;
    if (!DarkSet) BorderColorDark = BorderColor;
  }
  if (Collapse && props.HasBorderStyle()) {
    TVMarginArray va;
    props.GetVMarginArray(va);
    TMarginArray v{};
    int autoCount = 0;
    ConvMargArray(props.Metrics(), va, 0, 0, props.EmSize, props.ExSize, v, autoCount);
    // Stored as top, right, bottom, left, the same order as the Border and Padding of a cell.
    // CollapseCellBorders compares the two by index.
    OuterBorder[0] = std::max(0, v[piBorderTopWidth]);
    OuterBorder[1] = std::max(0, v[piBorderRightWidth]);
    OuterBorder[2] = std::max(0, v[piBorderBottomWidth]);
    OuterBorder[3] = std::max(0, v[piBorderLeftWidth]);
  }
}

// Copies the caption and rows cell by cell for the new document. The copy has no owner cell yet,
// and Widths and Percents start empty because ColumnWidths fills them at the next layout.
ThtmlTable::ThtmlTable(TSectionList* doc, const ThtmlTable& src)
    : TSectionBase(doc, src),
      Caption(src.Caption ? std::make_unique<TCellObj>(doc, *src.Caption) : nullptr),
      HasBorder(src.HasBorder),
      TopCaption(src.TopCaption),
      WidthRequest(src.WidthRequest),
      HeightRequest(src.HeightRequest),
      CellPadding(src.CellPadding),
      CellSpacing(src.CellSpacing),
      BorderColorLight(src.BorderColorLight),
      BorderColorDark(src.BorderColorDark),
      LightSet(src.LightSet),
      DarkSet(src.DarkSet),
      BkGnd(src.BkGnd),
      BkColor(src.BkColor),
      HasBorderColor(src.HasBorderColor),
      BorderColor(src.BorderColor),
      OwnerCell(nullptr),
      Collapse(src.Collapse),
      OuterBorder{src.OuterBorder[0], src.OuterBorder[1], src.OuterBorder[2], src.OuterBorder[3]} {
  // A normalised grid is copied as it is and stays normalised.
  Rows.reserve(src.Rows.size());
  for (const CellListPtr& row : src.Rows) Rows.push_back(std::make_unique<TCellList>(doc, *row));
  // Must travel with the rows: running Initialize again over a grid that already has its
  // placeholders would insert them a second time and push the cells apart.
  Initialized = src.Initialized;
  NumCols = src.NumCols;
  HasPixelCellWidth = src.HasPixelCellWidth;
}

ThtmlTable::~ThtmlTable() = default;

SectionPtr ThtmlTable::Clone(TSectionList* doc) const { return std::make_unique<ThtmlTable>(doc, *this); }

// Moves the sections of the caption and then of the cells, row by row, into out. The cells remain
// in the grid with empty lists; placeholders hold no cell and are passed over.
void ThtmlTable::TakeChildren(TPoolVector<SectionPtr>& out) {
  auto take = [&out](TCellObj* cell) {
    if (!cell || !cell->Cell) return;
    for (SectionPtr& sec : cell->Cell->Items()) out.push_back(std::move(sec));
    cell->Cell->Items().clear();
  };
  take(Caption.get());
  for (CellListPtr& row : Rows)
    for (TCellSlot& slot : row->Cells) take(slot.Real());
}

// Makes the caption on first use; a second request gets the same cell, so its content is added to
// the first.
TCellObj& ThtmlTable::MakeCaption() {
  if (!Caption) Caption = std::make_unique<TCellObj>(Doc, "caption");
  return *Caption;
}

void ThtmlTable::BindTo(TSectionList* doc) {
  Doc = doc;
  if (Caption) Caption->Cell->BindTo(doc);
  for (CellListPtr& row : Rows)
    for (TCellSlot& slot : row->Cells)
      if (slot.Obj) slot.Obj->Cell->BindTo(doc);
}

// Normalises the grid once. The first pass works along the rows: it hands down backgrounds and
// padding and adds a placeholder for each further column a cell spans. The second goes down the
// columns and reserves the slots below cells with a row span. If row 0 holds A with a row span of
// 2 and B, and row 1 holds C and D, row 1 becomes placeholder, C, D and the table has 3 columns.
void ThtmlTable::Initialize() {
  if (Initialized) return;
  if (NumCols > MaxCols) throw EProcessError(kTooManyCols);  // failed before: fail the same way
  // Leaves NumCols above the limit as a mark of failure. Some rows may have their placeholders by
  // then, so a later call has to throw at the top and not work on them again.
  auto tooMany = [this] {
    NumCols = MaxCols + 1;
    throw EProcessError(kTooManyCols);
  };
  NumCols = 0;
  for (CellListPtr& rowPtr : Rows) {
    TCellList& row = *rowPtr;
    // The row's colour is handed out before the table's further down, so a cell keeps its own
    // first, then takes the row's, then the table's.
    if (row.BkGnd)
      for (TCellSlot& slot : row.Cells)
        if (slot.Obj && !slot.Obj->Cell->BkGnd) {
          slot.Obj->Cell->BkGnd = true;
          slot.Obj->Cell->BkColor = row.BkColor;
        }
    // From right to left, because the placeholders go in behind the current cell and would
    // otherwise shift the cells still to be visited.
    for (int i = row.Count() - 1; i >= 0; --i) {
      TCellObj* cell = row.Cells[size_t(i)].Real();
      if (!cell) continue;
      // A negative padding means the cell set none and takes the table's.
      for (int& p : cell->Padding)
        if (p < 0) p = CellPadding;
      cell->HzSpace = cell->Padding[1] + cell->Padding[3] + cell->Border[1] + cell->Border[3];
      cell->VrSpace = cell->Padding[0] + cell->Padding[2] + cell->Border[0] + cell->Border[2];
      if (!cell->Background && !row.BkImage.empty())
        cell->Background = TBackgroundPicture::Named(row.BkImage, row.BGPos[0], row.BGPos[1]);
      // One such cell is enough to make the width code choose MeasureSimple when the table has no
      // width request.
      if (cell->HasPixelWidth()) HasPixelCellWidth = true;
      if (BkGnd && !cell->Cell->BkGnd) {
        cell->Cell->BkGnd = true;
        cell->Cell->BkColor = BkColor;
      }
      if (cell->ColSpan > 1) {
        // A row that outgrows the limit here can only end up wider, so the
        // error is raised before the slots are made.
        if (cell->ColSpan > MaxCols || row.Count() + cell->ColSpan - 1 > MaxCols) tooMany();
        // A column span of 3 adds two slots. If the cell spans rows as well, they carry its row
        // span, so the second pass reserves their columns in the rows below too.
        const int n = cell->ColSpan - 1;
        std::vector<TCellSlot> extra(static_cast<size_t>(n));
        if (cell->RowSpan > 1)
          for (TCellSlot& e : extra) e.PlaceholderSpan = cell->RowSpan;
        row.Cells.insert(row.Cells.begin() + i + 1, std::make_move_iterator(extra.begin()),
                         std::make_move_iterator(extra.end()));
      }
    }
    if (row.Count() > MaxCols) tooMany();
    NumCols = std::max(NumCols, row.Count());
  }

  const int rowCount = int(Rows.size());
  // Placeholders push cells into columns past the widest row of the first
  // pass; those cells' row spans count as well.
  int width = NumCols;
  for (int c = 0; c < width; ++c) {
    for (int r = 0; r < rowCount; ++r) {
      TCellList& row = *Rows[size_t(r)];
      if (c >= row.Count()) continue;
      TCellSlot& slot = row.Cells[size_t(c)];
      // Refers to the stored span, so the trimming below lasts. The reference stays valid during
      // the inserts, which touch just the rows under this one.
      int& span = slot.Obj ? slot.Obj->RowSpan : slot.PlaceholderSpan;
      if (span <= 1) continue;
      span = std::min(span, rowCount - r);
      for (int j = r + 1; j < r + span; ++j) {
        // A row too short to reach column c is filled up first, since the insert needs a valid
        // position. These placeholders have a span of 0 and so reserve nothing further down.
        TCellList& below = *Rows[size_t(j)];
        while (below.Count() < c) below.Cells.push_back(TCellSlot::Placeholder(0));
        below.Cells.insert(below.Cells.begin() + c, TCellSlot::Placeholder(0));
        if (below.Count() > MaxCols) tooMany();
        width = std::max(width, below.Count());
      }
    }
  }
  for (const CellListPtr& row : Rows) NumCols = std::max(NumCols, row->Count());
  if (NumCols > MaxCols) tooMany();
  // Has to wait until the grid is complete, as it looks up neighbours by slot and needs the final
  // NumCols.
  if (Collapse) CollapseCellBorders();
  Widths.assign(size_t(NumCols), 0);
  Percents.assign(size_t(NumCols), 0);
  // Set last, so a table that threw on the way does not count as normalised.
  Initialized = true;
}

// Lists the cells row by row and from left to right, without placeholders. Layout counts cursor
// positions in this order.
TPoolVector<ThtmlTable::CellRef> ThtmlTable::RealCells() const {
  TPoolVector<CellRef> refs;
  size_t slots = 0;
  for (const auto& row : Rows) slots += row->Cells.size();
  refs.reserve(slots);
  for (int r = 0; r < int(Rows.size()); ++r) {
    const TCellList& row = *Rows[size_t(r)];
    for (int c = 0; c < row.Count(); ++c)
      if (TCellObj* cell = row.Cells[size_t(c)].Real()) refs.push_back({cell, r, c});
  }
  return refs;
}

// Narrow cells come first so that a spanning cell finds the widths of its columns already there
// and adds just what they lack. The stable sort keeps row order among equal spans.
TPoolVector<ThtmlTable::CellRef> ThtmlTable::RealCellsByColSpan() const {
  TPoolVector<CellRef> refs = RealCells();
  auto narrower = [](const CellRef& a, const CellRef& b) { return a.Cell->ColSpan < b.Cell->ColSpan; };
  // Tables without column spans (nearly all) are in order already.
  if (!std::is_sorted(refs.begin(), refs.end(), narrower)) std::stable_sort(refs.begin(), refs.end(), narrower);
  return refs;
}

namespace {

// The columns a cell spans, within the grid.
int SpanIn(const TCellObj& cell, int col, int numCols) {
  return std::max(1, std::min(cell.ColSpan, numCols - col));
}

}  // namespace

// Leaves one border where two cells meet by setting the other to 0, and removes cell borders along
// an edge where the table draws its own. Which cell wins is settled for the whole grid before a
// border is cleared.
void ThtmlTable::CollapseCellBorders() {
  TPoolVector<CellRef> cells = RealCells();
  const int rows = int(Rows.size());
  if (cells.empty() || NumCols <= 0) return;
  // The frame the BORDER attribute gives each cell becomes a 1-pixel border
  // like a style's, so that it is shared as well.
  for (const CellRef& ref : cells) {
    TCellObj& cell = *ref.Cell;
    if (!HasBorder || cell.HasBorderStyle) continue;
    cell.HasBorderStyle = true;
    for (int& b : cell.Border) b = 1;
    cell.BorderColor = HasBorderColor ? BorderColor : BorderColorDark;
  }
  // Which cell covers each slot, by its index in `cells`.
  std::vector<int> owner(size_t(rows) * size_t(NumCols), -1);
  auto at = [&](int r, int c) -> int& { return owner[size_t(r) * size_t(NumCols) + size_t(c)]; };
  std::vector<std::array<int, 4>> width(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const CellRef& ref = cells[i];
    const TCellObj& cell = *ref.Cell;
    for (int k = 0; k < 4; ++k) width[i][size_t(k)] = cell.Border[k];
    const int lastRow = std::min(rows, ref.Row + std::max(1, cell.RowSpan));
    const int lastCol = ref.Col + SpanIn(cell, ref.Col, NumCols);
    for (int r = ref.Row; r < lastRow; ++r)
      for (int c = ref.Col; c < lastCol; ++c) at(r, c) = int(i);
  }
  // Where two cells meet, CSS 2.1 keeps the wider border, the one on the
  // left or above when they are as wide. A cell keeps its side only when it
  // wins against every cell along that side; otherwise its neighbours keep
  // theirs.
  std::vector<char> keepLeft(cells.size(), 1), keepTop(cells.size(), 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < NumCols; ++c) {
      const int b = at(r, c);
      if (b < 0) continue;
      const int left = c > 0 ? at(r, c - 1) : -1;
      const int above = r > 0 ? at(r - 1, c) : -1;
      // The left border of the cell meets the right border of its neighbour: 1 against 3 loses, 3
      // against 1 wins, and 1 against 1 leaves it to the neighbour. Two slots of the same cell
      // have no border between them and are skipped.
      if (left >= 0 && left != b && width[size_t(b)][3] <= width[size_t(left)][1]) keepLeft[size_t(b)] = 0;
      if (above >= 0 && above != b && width[size_t(b)][0] <= width[size_t(above)][2]) keepTop[size_t(b)] = 0;
    }
  // A second walk, because a cell spanning several rows may win in its first row and lose in a
  // lower one; its flag is final once the whole grid has been seen.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < NumCols; ++c) {
      const int b = at(r, c);
      if (b < 0) continue;
      TCellObj& cell = *cells[size_t(b)].Cell;
      const int left = c > 0 ? at(r, c - 1) : -1;
      const int above = r > 0 ? at(r - 1, c) : -1;
      if (left >= 0 && left != b) {
        if (keepLeft[size_t(b)]) cells[size_t(left)].Cell->Border[1] = 0;
        else cell.Border[3] = 0;
      }
      if (above >= 0 && above != b) {
        if (keepTop[size_t(b)]) cells[size_t(above)].Cell->Border[2] = 0;
        else cell.Border[0] = 0;
      }
    }
  // Along the table's edge its own border is the one drawn.
  for (const CellRef& ref : cells) {
    // An outer border of 0 leaves the cell's own border at the edge.
    TCellObj& cell = *ref.Cell;
    if (ref.Row == 0 && OuterBorder[0] > 0) cell.Border[0] = 0;
    if (ref.Col + SpanIn(cell, ref.Col, NumCols) == NumCols && OuterBorder[1] > 0) cell.Border[1] = 0;
    if (ref.Row + std::max(1, cell.RowSpan) >= rows && OuterBorder[2] > 0) cell.Border[2] = 0;
    if (ref.Col == 0 && OuterBorder[3] > 0) cell.Border[3] = 0;
    // Initialize worked these out with the full borders, so they are summed again now that some
    // are gone.
    cell.HzSpace = cell.Padding[1] + cell.Padding[3] + cell.Border[1] + cell.Border[3];
    cell.VrSpace = cell.Padding[0] + cell.Padding[2] + cell.Border[0] + cell.Border[2];
  }
}

template <class Fn>
void ThtmlTable::ForEachMeasuredCell(TSurface& s, Fn&& fn) {
  for (const CellRef& ref : RealCellsByColSpan()) {
    const int span = SpanIn(*ref.Cell, ref.Col, NumCols);
    int mn = 0, mx = 0;
    TCellBasic& content = *ref.Cell->Cell;
    ref.Cell->Widths.Get(Doc, 0, mn, mx, [&](int& a, int& b) { content.MinMaxWidth(s, a, b); });
    // A column carries one gap, the one beside its cells. The gap left over at the table's far
    // side is added once by the callers: two columns with a spacing of 2 hold 4 of the 6 pixels.
    const int extra = CellSpacing + ref.Cell->HzSpace;
    fn(ref, span, mn + extra, mx + extra);
  }
}

// Measures columns without percentages, for a table of no given width with cells in pixels. In a
// single column a pixel width replaces the cell's maximum but cannot go under its minimum: content
// of 46 to 206 with a request of 100 and 6 extra gives 46 to 106. On a spanning cell it sets both
// limits.
void ThtmlTable::MeasureSimple(TSurface& s, TColumnInts& mins, TColumnInts& maxs) {
  mins.assign(size_t(NumCols), 0);
  maxs.assign(size_t(NumCols), 0);
  ForEachMeasuredCell(s, [&](const CellRef& ref, int span, int mn, int mx) {
    const TCellObj& cell = *ref.Cell;
    const int extra = CellSpacing + cell.HzSpace;
    const size_t c = size_t(ref.Col);
    if (span == 1) {
      if (cell.HasPixelWidth()) mx = std::max(mn, cell.WidthRequest + extra);
      mins[c] = std::max(mins[c], mn);
      maxs[c] = std::max(maxs[c], mx);
    } else {
      if (cell.HasPixelWidth()) mn = mx = std::max(mn, cell.WidthRequest + extra);
      Spread(mins, ref.Col, span, mn);
      Spread(maxs, ref.Col, span, mx);
    }
  });
}

// Measures columns together with their percentages. A pixel width becomes a share of base: 150 of
// 600 counts as 250, at most 1000, and nothing when base is below 1.
void ThtmlTable::MeasurePercent(TSurface& s, int base, TColumnInts& mins, TColumnInts& maxs,
                                TColumnInts& percents) {
  mins.assign(size_t(NumCols), 0);
  maxs.assign(size_t(NumCols), 0);
  percents.assign(size_t(NumCols), 0);
  ForEachMeasuredCell(s, [&](const CellRef& ref, int span, int mn, int mx) {
    const TCellObj& cell = *ref.Cell;
    int pct = 0;
    if (cell.AsPercent)
      pct = cell.WidthRequest;
    else if (cell.HasPixelWidth())
      pct = base < 1 ? 0 : Clamp32(std::min<int64_t>(1000, int64_t(cell.WidthRequest) * 1000 / base));
    const int c0 = ref.Col, c1 = ref.Col + span;
    if (span == 1) {
      const size_t c = size_t(c0);
      mins[c] = std::max(mins[c], mn);
      maxs[c] = std::max(maxs[c], mx);
      percents[c] = std::max(percents[c], pct);
      return;
    }
    // Counts in j the spanned columns that have no percentage yet and adds up in p what the others
    // hold. These two decide how the cell's own claim is shared out.
    int j = 0;
    int p = 0;
    for (int i = c0; i < c1; ++i) {
      if (percents[size_t(i)] == 0) ++j;
      p += percents[size_t(i)];
    }
    const int sumMin = SumOf(mins, c0, span), sumMax = SumOf(maxs, c0, span);
    if (pct > 0 || p > 0) {
      // Where the columns all have a percentage, they grow in proportion to reach the cell's, and
      // the last takes the rounding: three of 100 under a cell of 500 become 166, 166 and 168.
      if (j == 0 && p < pct) {
        int total = 0;
        for (int i = c0; i < c1; ++i) {
          percents[size_t(i)] = Clamp32(int64_t(percents[size_t(i)]) * pct / p);
          total += percents[size_t(i)];
        }
        percents[size_t(c1 - 1)] += pct - total;
      } else if (j > 0 && (pct - p) / j > 0) {
        // The columns without one split what is left evenly: a cell of 600 over 200, 0 and 0 gives
        // 200 to both empty ones.
        const int share = (pct - p) / j;
        for (int i = c0; i < c1; ++i)
          if (percents[size_t(i)] == 0) percents[size_t(i)] = share;
      }
      const int d = std::max(p, pct);
      // The missing minimum is shared by percentage if the columns all had one, otherwise by their
      // maxima, and evenly when those are 0. A shortfall of 60 over 200 and 400 adds 20 and 40.
      if (sumMin < mn) {
        const int64_t shortfall = mn - sumMin;
        const int ps = SumOf(percents, c0, span);
        for (int i = c0; i < c1; ++i) {
          if (j == 0)
            mins[size_t(i)] += ps > 0 ? Clamp32(shortfall * percents[size_t(i)] / ps) : 0;
          else if (sumMax > 0)
            mins[size_t(i)] += Clamp32(shortfall * maxs[size_t(i)] / sumMax);
          else
            mins[size_t(i)] += Clamp32(shortfall / span);
        }
      }
      if (sumMax < mx) {
        const int shortfall = mx - sumMax;
        for (int i = c0; i < c1; ++i) {
          if (j == 0) {
            if (d > 0) maxs[size_t(i)] = std::max(maxs[size_t(i)], Clamp32(int64_t(mx) * percents[size_t(i)] / d));
          } else if (percents[size_t(i)] == 0) {
            maxs[size_t(i)] += shortfall / j;
          }
        }
      }
    } else {
      // With no percentages around, the columns are scaled up to the cell's width: 20 and 30 under
      // a cell of 100 become 40 and 60. Columns that are all 0 share evenly, unlike in Spread,
      // where the first takes everything.
      if (sumMin < mn)
        for (int i = c0; i < c1; ++i)
          mins[size_t(i)] = sumMin == 0 ? mn / span : Clamp32(int64_t(mn) * mins[size_t(i)] / sumMin);
      if (sumMax < mx)
        for (int i = c0; i < c1; ++i)
          maxs[size_t(i)] = sumMax == 0 ? mx / span : Clamp32(int64_t(mx) * maxs[size_t(i)] / sumMax);
    }
  });
}

// Initialize must run first, since it sets HasPixelCellWidth and the column count used here. A
// width request acts as a lower bound on both answers.
void ThtmlTable::MeasureWidths(TSurface& s, int& minW, int& maxW) {
  Initialize();
  WidthMemo.Get(Doc, WidthRequest, minW, maxW, [&](int& mnOut, int& mxOut) {
    TColumnInts mins, maxs, pcts;
    if (HasPixelCellWidth && WidthRequest == 0)
      MeasureSimple(s, mins, maxs);
    else
      MeasurePercent(s, WidthRequest, mins, maxs, pcts);
    int mn = SumOf(mins) + CellSpacing;
    int mx = SumOf(maxs) + CellSpacing;
    if (WidthRequest > 0) {
      mn = std::max(mn, WidthRequest);
      mx = std::max(mx, WidthRequest);
    }
    int capMin = 0, capMax = 0;
    // The caption's minimum is used for both answers, so a long caption wraps and does not widen
    // the table. A grid of 50 to 120 with a caption of 80 to 400 answers 80 and 120.
    if (Caption) Caption->Cell->MinMaxWidth(s, capMin, capMax);
    mnOut = std::max(mn, capMin);
    mxOut = std::max(mx, capMin);
  });
}

// Shares the width a among the columns of a table with a width request. Percentage columns start
// at their share, or at their minimum if that is larger, and the others at their minimum; then the
// difference from a is given out or taken back. The caller has made sure that the minima together
// stay below a.
void ThtmlTable::DistributeWithRequest(int a, std::span<const int> mins, std::span<const int> maxs,
                                       std::span<const int> percents, std::vector<int>& widths) {
  const size_t n = mins.size();
  widths.assign(n, 0);
  if (n == 0) return;
  TPoolVector<char> fixed(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (percents[i] == 0) {
      widths[i] = mins[i];
    } else {
      // With a at 500, a column of 300 gets 150. If its minimum is 200 it takes 200 and is marked
      // fixed, which keeps it out of later shrinking.
      widths[i] = Clamp32(int64_t(a) * percents[i] / 1000);
      if (mins[i] > widths[i]) {
        widths[i] = mins[i];
        fixed[i] = true;
      }
    }
  }
  int64_t excess = int64_t(SumOf(widths)) - a;
  if (excess < 0) {
    // Spare room goes to columns without a percentage. They share it by how far their maximum
    // exceeds their minimum, or evenly when that is little beside the room. If there are none, the
    // unfixed percentage columns grow.
    const int64_t space = -excess;
    int freeCount = 0;
    int64_t slack = 0;
    for (size_t i = 0; i < n; ++i)
      if (percents[i] == 0) {
        ++freeCount;
        slack += maxs[i] - mins[i];
      }
    if (freeCount == 0) {
      int64_t pu = 0;
      for (size_t i = 0; i < n; ++i)
        if (!fixed[i]) pu += percents[i];
      if (pu > 0)
        for (size_t i = 0; i < n; ++i)
          if (!fixed[i]) widths[i] += Clamp32(space * percents[i] / pu);
    } else if (slack <= 0 || slack < space / 2) {
      for (size_t i = 0; i < n; ++i)
        if (percents[i] == 0) widths[i] += Clamp32(space / freeCount);
    } else {
      for (size_t i = 0; i < n; ++i)
        if (percents[i] == 0) widths[i] += Clamp32(space * (maxs[i] - mins[i]) / slack);
    }
  } else if (excess > 0) {
    // Fixing one column at its minimum leaves more for the others to give up, hence several
    // passes. With a at 400, two columns of 500 start at 200 and a free one at 100, so 100 is too
    // much. If the first needs 180 it stops there, and the second gives the other 80 and ends at
    // 120.
    for (int pass = 0; pass < 4; ++pass) {
      int64_t pu = 0;
      for (size_t i = 0; i < n; ++i)
        if (percents[i] > 0 && !fixed[i]) pu += percents[i];
      if (pu == 0) break;
      bool changed = false;
      for (size_t i = 0; i < n; ++i) {
        if (percents[i] == 0 || fixed[i]) continue;
        const int64_t share = excess * percents[i] / pu;
        if (widths[i] - share < mins[i]) {
          excess -= widths[i] - mins[i];
          widths[i] = mins[i];
          fixed[i] = true;
          changed = true;
        }
      }
      if (!changed) break;
    }
    int64_t pu = 0;
    for (size_t i = 0; i < n; ++i)
      if (percents[i] > 0 && !fixed[i]) pu += percents[i];
    if (pu > 0 && excess > 0)
      for (size_t i = 0; i < n; ++i)
        if (percents[i] > 0 && !fixed[i]) widths[i] -= Clamp32(excess * percents[i] / pu);
  }
  // Divisions round down, so the sum can miss a by a few pixels; the first column takes what is
  // missing.
  const int sum = SumOf(widths);
  if (sum < a) {
    widths[0] += a - sum;
  } else if (sum > a) {
    for (size_t i = 0; i < n; ++i)
      if (!fixed[i]) {
        widths[i] -= sum - a;
        break;
      }
  }
}

// Sets Widths for a room of a, which leaves out the table's one extra CellSpacing. Where the
// minima do not fit they are used all the same, and the table becomes wider than its room.
void ThtmlTable::ColumnWidths(TSurface& s, int a) {
  TColumnInts mins, maxs, pcts;
  const size_t n = size_t(NumCols);
  Widths.assign(n, 0);
  Percents.assign(n, 0);
  // Moves the columns from minimum towards maximum by the same fraction. Minima of 50 and 100 with
  // maxima of 150 and 300 in a room of 300 are half way, giving 100 and 200. The two totals must
  // differ, as their difference is the divisor.
  auto proportional = [&](int minT, int maxT) {
    for (size_t i = 0; i < n; ++i)
      Widths[i] = mins[i] + Clamp32(int64_t(maxs[i] - mins[i]) * (a - minT) / (maxT - minT));
  };
  if (HasPixelCellWidth && WidthRequest == 0) {
    MeasureSimple(s, mins, maxs);
    const int minT = SumOf(mins), maxT = SumOf(maxs);
    if (minT >= a)
      Widths.assign(mins.begin(), mins.end());
    else if (maxT <= a)
      Widths.assign(maxs.begin(), maxs.end());
    else if (maxT != minT)
      proportional(minT, maxT);
    else
      for (size_t i = 0; i < n; ++i) Widths[i] = mins[i] + Clamp32(int64_t(mins[i]) * (a - minT) / minT);
    return;
  }
  MeasurePercent(s, a, mins, maxs, pcts);
  // Saved before the steps below, which lower or drop entries of pcts.
  Percents.assign(pcts.begin(), pcts.end());
  int minT = SumOf(mins), maxT = SumOf(maxs);
  if (minT >= a) {
    Widths.assign(mins.begin(), mins.end());
    return;
  }
  if (WidthRequest > 0) {
    DistributeWithRequest(a, mins, maxs, pcts, Widths);
    return;
  }
  const int t = SumOf(pcts);
  // Percentages adding up to more than 1000 are not applied here; such columns are sized from
  // their minima and maxima further down.
  if (t > 0 && t <= 1000) {
    int64_t nFree = 0, r = 0;
    for (size_t i = 0; i < n; ++i) {
      // Finds the table width at which the contents get their maxima. A column of 250 with a
      // maximum of 100 asks for 400, and free columns of 300 beside it ask for 300 * 1000 / 750,
      // also 400. If the room allows that, the table takes 400, split 100 and 300.
      if (pcts[i] == 0)
        nFree += maxs[i];
      else
        r = std::max<int64_t>(r, int64_t(maxs[i]) * 1000 / pcts[i]);
    }
    // The first case also keeps the division away from a t of 1000.
    const int64_t second = t > 999 ? (nFree > 0 ? 30000 : 0) : nFree * 1000 / (1000 - t);
    const int64_t needed = std::max(r, second);
    if (a >= needed) {
      const int64_t rest = needed * (1000 - t) / 1000;
      for (size_t i = 0; i < n; ++i)
        Widths[i] = pcts[i] > 0 ? Clamp32(needed * pcts[i] / 1000) : (nFree > 0 ? Clamp32(rest * maxs[i] / nFree) : 0);
      return;
    }
    // Too narrow for the percentages: columns that cannot keep theirs give
    // them up, the rest shrink until they fit beside the others' minima.
    int64_t lastNum = INT64_MAX;
    for (int guard = 0; guard <= MaxCols + 1; ++guard) {
      bool any = false;
      for (size_t i = 0; i < n; ++i) {
        if (pcts[i] == 0) continue;
        if (int64_t(a) * pcts[i] / 1000 < mins[i])
          pcts[i] = 0;
        else
          any = true;
      }
      if (!any) break;
      int64_t sumPct = 0, others = 0;
      for (size_t i = 0; i < n; ++i) {
        if (pcts[i] > 0)
          sumPct += int64_t(a) * pcts[i] / 1000;
        else
          others += mins[i];
      }
      // The percentages shrink to what the other columns' minima leave. With a at 300, shares of
      // 500 and 400 take 150 and 120 beside a minimum of 60, which is 30 too much; scaled by 240 /
      // 270 they become 444 and 355, and the next round fits. The loop stops if num no longer
      // falls.
      if (a < sumPct + others) {
        const int64_t num = a - others;
        if (num >= lastNum || sumPct <= 0) break;
        lastNum = num;
        for (size_t i = 0; i < n; ++i)
          if (pcts[i] > 0) pcts[i] = Clamp32(std::max<int64_t>(0, pcts[i] * num / sumPct));
      } else {
        // An equal minimum and maximum pins these columns, so the sharing below moves just the
        // others.
        for (size_t i = 0; i < n; ++i)
          if (pcts[i] > 0) mins[i] = maxs[i] = Clamp32(int64_t(a) * pcts[i] / 1000);
        minT = SumOf(mins);
        maxT = SumOf(maxs);
        break;
      }
    }
  }
  if (a < maxT && maxT != minT)
    proportional(minT, maxT);
  else
    Widths.assign(maxs.begin(), maxs.end());
}

// Lays a cell out unless it was laid out with the same top, cursor, width and available height. In
// that case the stored cursor is returned, so the cells after it are numbered as if the layout had
// run.
void ThtmlTable::LayOutCell(TSurface& s, TCellObj& cell, int& curs, int availHt, int y) {
  const TCellObj::TLaidOut want{y, curs, std::max(0, cell.Wd - cell.HzSpace - CellSpacing), availHt, 0};
  if (cell.LaidOut == want) {
    curs = cell.LaidOut.CursAfter;
    return;
  }
  int maxW = 0;
  cell.ContentHt = cell.Cell->DoLayout(s, curs, maxW, want.Width, availHt, 1000, 1000, y);
  cell.LaidOut = want;
  cell.LaidOut.CursAfter = curs;
}

// The trial pass: lays the cells out to learn how tall the rows must be. The cursor is a copy, so
// the caller's is not moved and the final pass counts from the same start.
void ThtmlTable::RowHeights(TSurface& s, int availHt, int curs, int rowsTop) {
  const int rowCount = int(Rows.size());
  for (CellListPtr& row : Rows) row->RowHeight = 0;
  TPoolVector<CellRef> refs = RealCells();
  bool spans = false;
  for (const CellRef& ref : refs) {
    const int span = SpanIn(*ref.Cell, ref.Col, NumCols);
    ref.Cell->Wd = SumOf(Widths, ref.Col, span);
    // Keeps a span inside the table, which the row sums below rely on when they index Rows.
    ref.Cell->RowSpan = std::max(1, std::min(ref.Cell->RowSpan, rowCount - ref.Row));
    ref.Cell->LaidOut.Curs = -1;  // the layouts of the last pass are stale
    spans = spans || ref.Cell->RowSpan > 1;
  }
  // Row spans of one (nearly every cell) keep the row order: no sorting.
  if (spans)
    std::stable_sort(refs.begin(), refs.end(),
                     [](const CellRef& a, const CellRef& b) { return a.Cell->RowSpan < b.Cell->RowSpan; });
  // The top of each row as far as the heights known so far tell.
  int rowTop = rowsTop, topOfRow = 0;
  size_t i = 0;
  // Cells of one row come first and settle the plain heights; a cell spanning rows then adds just
  // what those rows lack together.
  while (i < refs.size()) {
    // One row's cells of one span at a time, in row order.
    const int span = refs[i].Cell->RowSpan, r = refs[i].Row;
    for (; topOfRow < r && topOfRow < rowCount; ++topOfRow) rowTop += Rows[size_t(topOfRow)]->RowHeight;
    int need = 0;
    for (; i < refs.size() && refs[i].Cell->RowSpan == span && refs[i].Row == r; ++i) {
      TCellObj& cell = *refs[i].Cell;
      LayOutCell(s, cell, curs, availHt, rowTop + CellSpacing + cell.Padding[0] + cell.Border[0]);
      // The requested height is compared with content, padding and borders, and the spacing is
      // added after: content of 20 with 6 around it, a request of 40 and a spacing of 2 need 42.
      need = std::max(need, std::max(cell.ContentHt + cell.VrSpace, cell.HtRequest) + CellSpacing);
    }
    if (span == 1) {
      Rows[size_t(r)]->RowHeight = std::max(Rows[size_t(r)]->RowHeight, need);
      continue;
    }
    int sum = 0;
    for (int k = r; k < r + span; ++k) sum += Rows[size_t(k)]->RowHeight;
    if (sum < need) {
      // Split evenly with the remainder in the last row: a need of 100 over three rows of 30 gives
      // 33, 33 and 34.
      const int add = (need - sum) / span;
      for (int k = r; k < r + span; ++k) Rows[size_t(k)]->RowHeight += add;
      Rows[size_t(r + span - 1)]->RowHeight += need - sum - add * span;
    }
  }
}

// Needs TableWidth to be set already, and moves the cursor past the caption's text. A table
// without a caption gets a height of 0.
int ThtmlTable::LayOutCaption(TSurface& s, int& curs, int availHt, int y) {
  int maxW = 0;
  if (!Caption) return 0;
  return Caption->Cell->DoLayout(s, curs, maxW, TableWidth, availHt, 1000, 1000, y);
}

// Chooses the widths, settles the row heights, then places the cells. The order matters: heights
// depend on the widths, and vertical alignment depends on the final heights.
int ThtmlTable::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
                       int yRef, int xRef, int y) {
  StartY = YValue = DrawTop = PaintY = y;
  StartCurs = curs;
  LayoutX = x;
  int a = im.RightIndent(y) - im.LeftIndent(y);
  if (WidthRequest > 0) a = WidthRequest;
  // The spacing taken off here comes back in GridWidth. A very narrow place still leaves 20 pixels
  // to share out.
  a = std::max(a - CellSpacing, 20);
  Initialize();

  FirstLineScope firstLine(Doc);
  DepthGuard guard(Doc);
  // When the guard refuses, the table takes no height and no cursor positions, and its contents
  // are not laid out.
  if (!guard.Ok()) {
    SectionHeight = DrawHeight = 0;
    ContentBot = DrawBot = y;
    Len = 0;
    maxWidth = 0;
    return 0;
  }
  ColumnWidths(s, a);
  GridWidth = CellSpacing + SumOf(Widths);
  int capMax = 0;
  CaptionMinWidth = 0;
  if (Caption) Caption->Cell->MinMaxWidth(s, CaptionMinWidth, capMax);
  TableWidth = std::max(GridWidth, CaptionMinWidth);

  int yy = y;
  CaptionHeight = 0;
  if (TopCaption) {
    CaptionHeight = LayOutCaption(s, curs, availHt, yy);
    yy += CaptionHeight;
  }
  RowHeights(s, availHt, curs, yy);
  int64_t rows = 0;
  for (const CellListPtr& row : Rows) rows += row->RowHeight;
  RowsHeight = Clamp32(rows);
  // The requested height is a minimum; taller rows stay as they are. With a request of 100, a
  // spacing of 2 and three rows totalling 60, each row gains 12 and the last 2 more.
  if (HeightRequest > 0 && !Rows.empty() && RowsHeight < HeightRequest - CellSpacing) {
    const int diff = HeightRequest - CellSpacing - RowsHeight;
    const int each = diff / int(Rows.size());
    for (CellListPtr& row : Rows) row->RowHeight += each;
    Rows.back()->RowHeight += diff - each * int(Rows.size());
    RowsHeight = HeightRequest - CellSpacing;
  }

  const int rowCount = int(Rows.size());
  for (int r = 0; r < rowCount; ++r) {
    TCellList& row = *Rows[size_t(r)];
    // Becomes the height of the tallest cell that starts in this row, which is more than RowHeight
    // when a cell spans further rows.
    row.SpanHeight = 0;
    for (TCellSlot& slot : row.Cells) {
      TCellObj* cell = slot.Real();
      if (!cell) continue;
      cell->Ht = 0;
      for (int k = r; k < r + cell->RowSpan && k < rowCount; ++k) cell->Ht += Rows[size_t(k)]->RowHeight;
      row.SpanHeight = std::max(row.SpanHeight, cell->Ht);
      // The room left inside the cell: a height of 60 less content of 20, spacing of 2 and 6 for
      // padding and borders leaves 32, so a middle cell moves down 16 and a bottom one 32.
      const int free = cell->Ht - cell->ContentHt - CellSpacing - cell->VrSpace;
      switch (cell->VAlign) {
        case TCellVAlign::Top: cell->YIndent = 0; break;
        case TCellVAlign::Middle: cell->YIndent = free / 2; break;
        default: cell->YIndent = free; break;
      }
      // Kept from the row-height pass when nothing moved it since.
      const int contentHt = cell->ContentHt;
      LayOutCell(s, *cell, curs, availHt, yy + CellSpacing + cell->Padding[0] + cell->Border[0] + cell->YIndent);
      // The height from the trial pass is put back, because the row heights and YIndent were
      // worked out from it.
      cell->ContentHt = contentHt;
      cell->Cell->DrawYY = yy;
      cell->LoadBackground();
    }
    yy += row.RowHeight;
  }

  // The extra spacing is the gap below the last row.
  SectionHeight = CaptionHeight + RowsHeight + CellSpacing;
  if (!TopCaption) {
    // Laid out after the cells, so the cursor positions of a bottom caption follow theirs.
    CaptionHeight = LayOutCaption(s, curs, availHt, y + RowsHeight + CellSpacing);
    SectionHeight = CaptionHeight + RowsHeight + CellSpacing;
  }
  // A caption wider than the grid sets the table's width and the grid is centred under it: 200
  // against 120 moves it in by 40.
  TableIndent = TableWidth > GridWidth ? (TableWidth - GridWidth) / 2 : 0;
  PaintX = x + TableIndent;
  maxWidth = TableWidth;
  DrawHeight = SectionHeight;
  ContentBot = DrawBot = y + SectionHeight;
  Len = curs - StartCurs;
  // A value of 0 means that nothing has reported a first line yet, so the table's bottom is used;
  // a value already set is left alone.
  if (int* waiting = firstLine.Saved(); waiting && *waiting == 0) *waiting = y + SectionHeight;
  return SectionHeight;
}

}  // namespace kniga
