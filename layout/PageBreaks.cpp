#include "layout/PageBreaks.h"

#include <algorithm>
#include <initializer_list>

#include "layout/Block.h"
#include "layout/HorzLine.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "layout/Table.h"
#include "layout/TableCells.h"

namespace kniga {

namespace {

using TOpen = TPageSpan;

// The places a cut may not fall: the open intervals of the spans that fit
// on a page, merged where they overlap, in order. Spans that only touch
// stay apart, since the point between them is a fine place to cut.
std::vector<TOpen> Forbidden(std::initializer_list<const std::vector<TPageSpan>*> lists, int pageHeight) {
  std::vector<TOpen> spans;
  for (const auto* list : lists)
    for (const TPageSpan& s : *list)
      if (s.Bottom - s.Top <= pageHeight) spans.push_back({s.Top, s.Bottom});
  std::sort(spans.begin(), spans.end(), [](const TOpen& a, const TOpen& b) { return a.Top < b.Top; });
  std::vector<TOpen> merged;
  for (const TOpen& s : spans) {
    if (!merged.empty() && s.Top < merged.back().Bottom)
      merged.back().Bottom = std::max(merged.back().Bottom, s.Bottom);
    else
      merged.push_back(s);
  }
  return merged;
}

// The lowest place at or above `limit` and below `from` that no interval
// covers, or `from` when there is none.
int LowestFree(const std::vector<TOpen>& forbidden, int from, int limit) {
  // The last interval starting above the limit is the only one that can
  // cover it: they do not overlap.
  auto it = std::lower_bound(forbidden.begin(), forbidden.end(), limit,
                             [](const TOpen& s, int y) { return s.Top < y; });
  if (it == forbidden.begin()) return limit;
  --it;
  if (it->Bottom <= limit) return limit;
  return it->Top > from ? it->Top : from;
}

}  // namespace

void TPageKeeps::KeepLine(int top, int bottom) {
  if (bottom > top) lines_.push_back({top, bottom});
}

void TPageKeeps::KeepWhole(int top, int bottom) {
  if (bottom > top) wholes_.push_back({top, bottom});
}

std::vector<int> TPageKeeps::Breaks(int docHeight, int pageHeight) const {
  std::vector<int> breaks;
  if (pageHeight <= 0 || docHeight <= 0) return breaks;
  const std::vector<TOpen> all = Forbidden({&lines_, &wholes_}, pageHeight);
  const std::vector<TOpen> linesOnly = Forbidden({&lines_}, pageHeight);
  std::vector<int> forced = forced_;
  std::sort(forced.begin(), forced.end());
  int top = 0;
  while (true) {
    // A page-break tag on this page ends it, unless nothing stands above it.
    auto tag = std::upper_bound(forced.begin(), forced.end(), top);
    if (tag != forced.end() && *tag < docHeight && *tag <= top + pageHeight) {
      breaks.push_back(*tag);
      top = *tag;
      continue;
    }
    if (top + pageHeight >= docHeight) break;
    const int limit = top + pageHeight;
    int cut = LowestFree(all, top, limit);
    if (cut == top) cut = LowestFree(linesOnly, top, limit);
    if (cut == top) cut = limit;
    breaks.push_back(cut);
    top = cut;
  }
  return breaks;
}

void TCellBasic::CollectKeeps(TPageKeeps& keeps) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  for (const SectionPtr& sec : items_) sec->CollectKeeps(keeps);
}

void TSection::CollectKeeps(TPageKeeps& keeps) const {
  // A line with the room above and below its text: what of its inline
  // pictures stands above the text lies in the room above.
  int y = StartY;
  for (const LineRec& line : Lines) {
    const int bottom = y + line.SpaceBefore + line.LineHt + line.SpaceAfter;
    keeps.KeepLine(y, bottom);
    y = bottom;
  }
  for (const auto& obj : Images)
    if (obj->Floats()) keeps.KeepWhole(obj->FDrawTop, obj->FDrawTop + obj->FFullHeight);
}

void TBlock::CollectKeeps(TPageKeeps& keeps) const {
  if (Floats()) {
    const TRect box = BorderBox(ContentLeft - Indent, 0, 0);
    keeps.KeepWhole(box.Top, box.Bottom);
  }
  MyCell->CollectKeeps(keeps);
}

void TPage::CollectKeeps(TPageKeeps& keeps) const { keeps.ForceBreak(StartY); }

void THorzLine::CollectKeeps(TPageKeeps& keeps) const { keeps.KeepWhole(StartY, StartY + VSize); }

void ThtmlTable::CollectKeeps(TPageKeeps& keeps) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  if (Caption) Caption->Cell->CollectKeeps(keeps);
  int rowY = RowsTop();
  for (const CellListPtr& row : Rows) {
    // A cell spanning rows holds the rows it spans together.
    keeps.KeepWhole(rowY, rowY + std::max(row->RowHeight, row->SpanHeight));
    for (const TCellSlot& slot : row->Cells)
      if (const TCellObj* cell = slot.Real()) cell->Cell->CollectKeeps(keeps);
    rowY += row->RowHeight;
  }
}

TPageKeeps CollectPageKeeps(const TSectionList& doc) {
  TPageKeeps keeps;
  doc.CollectKeeps(keeps);
  return keeps;
}

std::vector<int> PageBreaks(const TSectionList& doc, int docHeight, int pageHeight) {
  return CollectPageKeeps(doc).Breaks(docHeight, pageHeight);
}

}  // namespace kniga
