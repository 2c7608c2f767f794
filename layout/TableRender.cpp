// Painting, hit tests, find, copy and position mapping of a table. Hit
// tests answer for the geometry of the last paint (paint X and each cell's
// painted row Y); layout records the same values so that a table can be hit
// before it was ever painted.
#include <algorithm>

#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "layout/TextHits.h"
#include "layout/Table.h"

namespace kniga {

namespace {

// Old display drivers could not draw far outside the window; frames keep to
// the range they could.
int ClampFrameY(int y) { return std::clamp(y, -200, 3000); }

}  // namespace

// Visits the real cells in reading order, with the caption first or last depending on its side. It
// stops at the first cell for which f returns true and then returns true itself. Placeholders and
// empty slots are skipped, so a spanning cell is visited once.
template <typename F>
bool ThtmlTable::ForEachCellInOrder(F&& f) const {
  if (TopCaption && Caption && f(*Caption)) return true;
  for (const CellListPtr& row : Rows)
    for (const TCellSlot& slot : row->Cells)
      if (TCellObj* cell = slot.Real(); cell && f(*cell)) return true;
  if (!TopCaption && Caption && f(*Caption)) return true;
  return false;
}

// Colours that were set explicitly are returned as they are; only the default highlight is swapped
// for silver.
TColor ThtmlTable::LightColor() const {
  if (LightSet || HasBorderColor || !Doc) return BorderColorLight;
  // Button highlight is white and would vanish on a white page.
  const TColor bg = Doc->Background;
  // A colour with the top bit set is compared whole with clWindow. For others the high byte is
  // masked off, so that flag bits there do not hide a plain white.
  const bool white = (bg & 0x80000000u) ? bg == clWindow : (bg & 0x00FFFFFFu) == clWhite;
  return white ? clSilver : BorderColorLight;
}

// Draws one closed line in two colours: up the left side and along the top, then down the right
// side and back along the bottom. The second half continues from the pen position the first half
// left, so the order of the calls matters. Swapping the colours turns a raised frame into a sunken
// one.
void ThtmlTable::Frame(TSurface& s, int x1, int y1, int x2, int y2, TColor topLeft, TColor bottomRight) const {
  y1 = ClampFrameY(y1);
  y2 = ClampFrameY(y2);
  s.SetPen(s.ResolveColor(topLeft));
  s.MoveTo(x1, y2);
  s.LineTo(x1, y1);
  s.LineTo(x2, y1);
  s.SetPen(s.ResolveColor(bottomRight));
  s.LineTo(x2, y2);
  s.LineTo(x1, y2);
}

// Returns the document Y below the table, and does so on the early exits too, so the caller can go
// on from there even when nothing was painted.
int ThtmlTable::Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
  const int result = StartY + SectionHeight;
  if (!Doc) return result;
  const int off = Doc->ScrollOffset;
  // Positions are document pixels and the clip is in window pixels, hence the scroll offset. A
  // table at 1000 with an offset of 900 starts at 100 and is skipped if the clip ends at 80.
  // DrawHeight is used for the lower edge, not SectionHeight.
  if (StartY - off >= clip.Bottom || StartY + DrawHeight - off <= clip.Top) return result;
  // Kept for CellAt, which must find the columns where they were last painted.
  PaintX = x + TableIndent;
  PaintY = StartY;
  DepthGuard guard(Doc);
  if (!guard.Ok()) return result;

  const int capX = x + CaptionIndent;
  const int rowsTop = RowsTop();
  // Each cell leaves its spacing on the left and at the top, so one more spacing closes the grid
  // at the bottom.
  const int rowsBot = rowsTop + RowsHeight + CellSpacing;
  if (TopCaption && Caption) Caption->Cell->DoRender(s, clip, 1000, 1000, capX, StartY, TableWidth, TableWidth);

  TRegion gaps;
  // Starts as the whole visible grid. Each painted cell is cut out of it below, and what remains
  // is the spacing, filled with the border colour at the end.
  if (HasBorderColor) gaps = TRegion(TRect{PaintX, rowsTop - off, PaintX + GridWidth, rowsBot - off}.Intersected(clip));
  const TColor light = LightColor();
  const int sp = CellSpacing;
  int rowY = rowsTop;
  for (const CellListPtr& rowPtr : Rows) {
    const TCellList& row = *rowPtr;
    // SpanHeight is tested instead of RowHeight: a row 20 high that has scrolled out must still be
    // painted if a cell starting in it is 100 high and reaches into view. A skipped row still has
    // to advance rowY.
    if (rowY + row.SpanHeight - off <= clip.Top || rowY - off >= clip.Bottom) {
      rowY += row.RowHeight;
      continue;
    }
    int colX = PaintX;
    for (int c = 0; c < row.Count(); ++c) {
      TCellObj* cell = row.Cells[size_t(c)].Real();
      if (cell) {
        const int cx = colX + sp, cy = rowY - off;
        // The cell's box without its spacing. With colX 10, spacing 2 and Wd 100 it runs from 12
        // to 110.
        const TRect border{cx, cy + sp, colX + cell->Wd, cy + cell->Ht};
        const TRect padding{cx + cell->Border[3], cy + sp + cell->Border[0], colX + cell->Wd - cell->Border[1],
                            cy + cell->Ht - cell->Border[2]};
        if (cell->Cell->BkGnd && cell->Cell->BkColor != NoColor && Doc->PaintBackgrounds) {
          TRect slack = clip;
          slack.Top -= 2;
          const TRect area = padding.Intersected(slack);
          if (!area.IsEmpty()) {
            s.SetBrush(s.ResolveColor(cell->Cell->BkColor));
            s.FillRect(area);
          }
        }
        // Comes after the colour so that the picture lies over it. The picture is tiled from the
        // border box, while the colour fills only the area inside the borders.
        if (cell->Background && cell->Background->Image && Doc->PaintBackgrounds)
          cell->DrawBackground(s, border, clip);
        // Wd includes the spacing as well as padding and borders: 100 less a HzSpace of 10 and a
        // spacing of 2 leaves 88. It stops at 0 for a cell narrower than its own edges.
        const int contentWidth = std::max(0, cell->Wd - cell->HzSpace - sp);
        // Takes rowY in document pixels, unlike cy, which already has the scroll offset removed.
        cell->Cell->DoRender(s, clip, 1000, 1000, cx + cell->Padding[3] + cell->Border[3], rowY, contentWidth,
                             contentWidth);
        if (cell->HasBorderStyle) {
          // The border is the outer box minus the inner one, so four different widths need no
          // separate sides. It is painted after the content.
          TRegion ring(border);
          ring.Subtract(padding);
          if (!ring.IsEmpty()) s.FillRegion(ring, s.ResolveColor(cell->BorderColor == NoColor ? clBlack : cell->BorderColor));
        } else if (HasBorder) {
          // Dark at the top left and light at the bottom right, the reverse of the table's own
          // frame below. The line lies one pixel outside the cell's box at the top and left.
          Frame(s, cx - 1, cy + sp - 1, colX + cell->Wd, cy + cell->Ht, BorderColorDark, light);
        }
        if (HasBorderColor) {
          TRect hole = border;
          // The hole grows by a pixel to take in the frame line; otherwise the gap fill would
          // paint over it.
          if (HasBorder) hole = {hole.Left - 1, hole.Top - 1, hole.Right + 1, hole.Bottom + 1};
          gaps.Subtract(hole);
        }
      }
      // Advances for empty slots and placeholders too, so that later cells stay in their columns.
      // The test covers a row with more slots than there are widths.
      if (size_t(c) < Widths.size()) colX += Widths[size_t(c)];
    }
    rowY += row.RowHeight;
  }
  if (HasBorderColor && !gaps.IsEmpty()) s.FillRegion(gaps, s.ResolveColor(BorderColor));
  // Drawn after the gap fill, which reaches the grid's edge and would cover these lines.
  if (HasBorder && !Rows.empty())
    Frame(s, PaintX, rowsTop - off, PaintX + GridWidth - 1, rowsBot - off - 1, light, BorderColorDark);
  if (!TopCaption && Caption) Caption->Cell->DoRender(s, clip, 1000, 1000, capX, rowsBot, TableWidth, TableWidth);
  return result;
}

// Takes document coordinates and returns null outside the caption and the cells. A cell's area
// includes the spacing at its left and top, so a point in that gap belongs to the cell after it.
TCellObj* ThtmlTable::CellAt(int x, int y) const {
  if (y < YValue || y >= ContentBot) return nullptr;
  if (CaptionHeight > 0) {
    const int capTop = TopCaption ? StartY : RowsTop() + RowsHeight + CellSpacing;
    // Render derives both positions from the same x, so taking TableIndent off PaintX gives that x
    // back. With PaintX 50, TableIndent 30 and CaptionIndent 0 the caption starts at 20.
    const int capX = PaintX - TableIndent + CaptionIndent;
    if (y >= capTop && y < capTop + CaptionHeight && x >= capX && x < capX + TableWidth) return Caption.get();
  }
  if (x < PaintX || x >= PaintX + GridWidth) return nullptr;
  for (const CellListPtr& row : Rows) {
    int colX = PaintX;
    for (int c = 0; c < row->Count(); ++c) {
      TCellObj* cell = row->Cells[size_t(c)].Real();
      // Wd and Ht cover all spanned columns and rows, which is how a point over a placeholder
      // finds the spanning cell.
      if (cell && x >= colX && x < colX + cell->Wd && y >= cell->Cell->DrawYY && y < cell->Cell->DrawYY + cell->Ht)
        return cell;
      if (size_t(c) < Widths.size()) colX += Widths[size_t(c)];
    }
  }
  return nullptr;
}

bool ThtmlTable::LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) {
  TCellObj* cell = CellAt(x, y);
  return cell && cell->Cell->LinkAtPoint(s, x, y, ctl, link);
}

bool ThtmlTable::ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) {
  TCellObj* cell = CellAt(x, y);
  return cell && cell->Cell->ObjectAtPoint(x, y, relX, relY, obj);
}

int ThtmlTable::CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt, bool& inText) {
  TCellObj* cell = CellAt(x, y);
  // -1 means that there is no cell at the point; the caret outputs are then left as they were.
  return cell ? cell->Cell->CursorAtPoint(s, x, y, caretX, caretY, caretHt, inText) : -1;
}

// The first cell in reading order that reports a match decides the result. Every cell is asked
// with the same `from`, and -1 means no match.
int ThtmlTable::FindText(int from, std::string_view text, bool matchCase) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return -1;
  int found = -1;
  ForEachCellInOrder([&](TCellObj& cell) {
    found = cell.Cell->FindText(from, text, matchCase);
    return found >= 0;
  });
  return found;
}

void ThtmlTable::FindAllText(TFindAll& find) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  ForEachCellInOrder([&](TCellObj& cell) {
    cell.Cell->FindAllText(find);
    // All cells add to the same search, which ends early only when `find` says it has stopped.
    return find.Stopped;
  });
}

int ThtmlTable::CursorToSource(int curs) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return -1;
  int found = -1;
  ForEachCellInOrder([&](TCellObj& cell) {
    found = cell.Cell->CursorToSource(curs);
    return found >= 0;
  });
  return found;
}

// Forwards, the first cell with an answer wins. Backwards, the grid is walked from its last cell
// to its first, so the last cell with an answer wins, and the caption is asked only if none has
// one.
int ThtmlTable::SourceToCursor(int source, bool backward) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return -1;
  if (!backward) {
    int found = -1;
    ForEachCellInOrder([&](TCellObj& cell) {
      found = cell.Cell->SourceToCursor(source, false);
      return found >= 0;
    });
    return found;
  }
  for (auto row = Rows.rbegin(); row != Rows.rend(); ++row)
    for (auto slot = (*row)->Cells.rbegin(); slot != (*row)->Cells.rend(); ++slot)
      if (TCellObj* cell = slot->Real()) {
        const int c = cell->Cell->SourceToCursor(source, true);
        if (c >= 0) return c;
      }
  return Caption ? Caption->Cell->SourceToCursor(source, true) : -1;
}

bool ThtmlTable::CursorPoint(TSurface* s, int curs, int& y, int& x) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return false;
  return ForEachCellInOrder([&](TCellObj& cell) { return cell.Cell->CursorPoint(s, curs, y, x); });
}

bool ThtmlTable::CharAtCursor(int curs, char& ch, TSectionBase*& owner) {
  // Rejects a foreign cursor before any cell is searched. With StartCurs 100 and Len 50, only 100
  // to 149 pass.
  if (curs < StartCurs || curs >= StartCurs + Len) return false;
  DepthGuard guard(Doc);
  if (!guard.Ok()) return false;
  return ForEachCellInOrder([&](TCellObj& cell) { return cell.Cell->CharAtCursor(curs, ch, owner); });
}

void ThtmlTable::CollectSelectedText() {
  if (!Doc) return;
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  ForEachCellInOrder([&](TCellObj& cell) {
    // Passes over cells that lie wholly before or after the selection. A cell that ends exactly at
    // SelStart is still asked.
    if (cell.Cell->StartCurs < Doc->SelEnd && cell.Cell->StartCurs + cell.Cell->Len >= Doc->SelStart)
      cell.Cell->CollectSelectedText();
    // Never stops the walk, as a selection may run through many cells.
    return false;
  });
}

void ThtmlTable::Dump(TDumpOut& out, int depth) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  // Rectangles are document pixels. The sections inside a cell are laid out
  // from X 0 of the cell's content box, so their X is relative to it.
  const int x0 = LayoutX + TableIndent;
  const int rowsTop = RowsTop();
  std::string extra = "cols=" + std::to_string(NumCols) + " spacing=" + std::to_string(CellSpacing);
  if (HasBorder) extra += " border";
  if (Collapse) extra += " collapse";
  dump::Line(out, depth, "table", {x0, rowsTop, x0 + GridWidth, rowsTop + RowsHeight + CellSpacing}, extra);
  // Called before or after the rows, so that the caption appears in the dump on the side where it
  // is shown. An empty caption is left out.
  auto caption = [&] {
    if (!Caption || Caption->Cell->Count() == 0) return;
    const int top = TopCaption ? StartY : rowsTop + RowsHeight + CellSpacing;
    dump::Line(out, depth + 1, "caption", {LayoutX, top, LayoutX + TableWidth, top + CaptionHeight},
               TopCaption ? "top" : "bottom");
    Caption->Cell->DumpChildren(out, depth + 2);
  };
  if (TopCaption) caption();
  int rowY = rowsTop;
  for (size_t r = 0; r < Rows.size(); ++r) {
    const TCellList& row = *Rows[r];
    int colX = x0;
    for (int c = 0; c < row.Count(); ++c) {
      if (const TCellObj* cell = row.Cells[size_t(c)].Real()) {
        std::string info = "r" + std::to_string(r) + "c" + std::to_string(c);
        if (cell->ColSpan > 1) info += " colspan=" + std::to_string(cell->ColSpan);
        if (cell->RowSpan > 1) info += " rowspan=" + std::to_string(cell->RowSpan);
        if (cell->YIndent) info += " yindent=" + std::to_string(cell->YIndent);
        // The same box as the cell's border rectangle in Render, but without the scroll offset.
        dump::Line(out, depth + 1, "cell", {colX + CellSpacing, rowY + CellSpacing, colX + cell->Wd, rowY + cell->Ht},
                   info);
        cell->Cell->DumpChildren(out, depth + 2);
      }
      if (c < NumCols && size_t(c) < Widths.size()) colX += Widths[size_t(c)];
    }
    rowY += row.RowHeight;
  }
  if (!TopCaption) caption();
}

}  // namespace kniga
