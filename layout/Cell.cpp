/*
 * Holds an ordered list of owned sections and hands layout, painting, hit tests, searches and
 * cursor mapping down to them in document order. Layout has to come first: it sets the cursor
 * ranges and drawn extents that the later passes test against. These passes take a DepthGuard and
 * give a neutral answer when it refuses. A table cell or document root puts an indent manager in
 * IMgr and then runs the shared loops; without one, layout and painting do nothing.
 */
#include "layout/Cell.h"
#include "layout/Section.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "layout/SectionList.h"
#include "layout/TextHits.h"

namespace kniga {

TCellBasic::TCellBasic(TSectionList* doc) : Doc(doc) {}

// Positions, lengths and IMgr keep their defaults, so the copy must be laid out before use. If the
// guard refuses, the copy has no children.
TCellBasic::TCellBasic(TSectionList* doc, const TCellBasic& src)
    : Doc(doc), BkGnd(src.BkGnd), BkColor(src.BkColor), OwnersTag(src.OwnersTag) {
  DepthGuard guard(doc);
  if (!guard.Ok()) return;
  for (const SectionPtr& sec : src.items_) items_.push_back(sec->Clone(doc));
}

TCellBasic::~TCellBasic() { Clear(); }

void TCellBasic::Clear() {
  // Freed through a work list: a page of deeply nested blocks would
  // otherwise recurse once per level in the destructors. The list is worked
  // from its end but holds the sections in reverse, so that they are freed
  // in the order they were made, which is the order of their memory.
  TPoolVector<SectionPtr> work = std::move(items_);
  items_.clear();
  std::reverse(work.begin(), work.end());
  while (!work.empty()) {
    SectionPtr sec = std::move(work.back());
    work.pop_back();
    const size_t before = work.size();
    sec->TakeChildren(work);
    // Only the tail just added is turned round. With C, B waiting and a1, a2 added, the list
    // becomes C, B, a2, a1, so a1 is freed next.
    std::reverse(work.begin() + std::ptrdiff_t(before), work.end());
  }
}

// FirstInBlock is set after a section may have been dropped and before the push, so a dropped one
// doesn't use up the first place.
void TCellBasic::Add(SectionPtr sec) {
  if (!sec) return;
  if (!sec->FinishBuilding()) return;  // the section removed itself from the document's lists
  // The first line of a block's text is the one a text-indent moves.
  if (auto* text = sec->AsTextSection()) text->FirstInBlock = items_.empty();
  sec->BindTo(Doc);
  items_.push_back(std::move(sec));
}

void TCellBasic::BindTo(TSectionList* doc) {
  Doc = doc;
  for (SectionPtr& sec : items_) sec->BindTo(doc);
}

int TCellBasic::DoLayout(TSurface& s, int& curs, int& maxWidth, int width, int availHt, int yRef,
                         int xRef, int y) {
  return DoLayoutAt(s, 0, curs, maxWidth, width, availHt, yRef, xRef, y, false);
}

// Stacks the sections: with y 100 and heights 20 and 30, the second starts at 120 and the result
// is 50. The shared cursor count runs on from one section to the next, and Len is what it grew by.
int TCellBasic::DoLayoutAt(TSurface& s, int x, int& curs, int& maxWidth, int width, int availHt,
                           int yRef, int xRef, int y, bool catchErrors) {
  YValue = y;
  StartCurs = curs;
  maxWidth = 0;
  TCContentBot = y;
  TCDrawTop = y;
  TCDrawBot = y;
  DepthGuard guard(Doc);
  if (!guard.Ok() || !IMgr) {
    Len = 0;
    return 0;
  }
  int height = 0;
  int drawTop = INT_MAX, drawBot = y, contentBot = y;
  // The index advances only after a success, because erasing a failed section moves the next one
  // into its place.
  for (size_t i = 0; i < items_.size();) {
    TSectionBase& sec = *items_[i];
    int w = 0;
    const int before = curs;
    try {
      height += sec.LayOut(s, x, curs, w, *IMgr, availHt, width, yRef, xRef, y + height);
    } catch (const EProcessError& e) {
      // Block content passes the error on, so the cell that catches it drops its own direct
      // section, with everything nested in that.
      if (!catchErrors) throw;
      if (Doc) Doc->Host().ReportError(e.what());
      // Undoes any characters the failed section had counted, so the next one starts where it did.
      // The height needs no such step, as the throw comes before the addition.
      curs = before;
      SectionPtr dropped = std::move(items_[i]);
      items_.erase(items_.begin() + long(i));
      if (Doc) Doc->ForgetSection(dropped.get());
      TPoolVector<SectionPtr> work;
      work.push_back(std::move(dropped));
      // Emptied through a work list for the same reason as in Clear: deep nesting must not recurse
      // in destructors.
      while (!work.empty()) {
        SectionPtr p = std::move(work.back());
        work.pop_back();
        p->TakeChildren(work);
      }
      continue;
    }
    maxWidth = std::max(maxWidth, w);
    drawTop = std::min(drawTop, sec.DrawTop);
    drawBot = std::max(drawBot, sec.DrawBot);
    contentBot = std::max(contentBot, sec.ContentBot);
    ++i;
  }
  Len = curs - StartCurs;
  TCContentBot = std::max(contentBot, y + height);
  // INT_MAX still standing means no section was laid out, so the top falls back to y.
  TCDrawTop = drawTop == INT_MAX ? y : drawTop;
  TCDrawBot = std::max(drawBot, TCContentBot);
  return height;
}

// Sections lie one below the other, so the widest decides, not the sum: (50, 200) and (80, 120)
// give 80 and 200.
void TCellBasic::MinMaxWidth(TSurface& s, int& minW, int& maxW) {
  minW = maxW = 0;
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  for (SectionPtr& sec : items_) {
    int mn = 0, mx = 0;
    sec->MeasureWidths(s, mn, mx);
    minW = std::max(minW, mn);
    maxW = std::max(maxW, mx);
  }
}

// Only a yes is remembered, since it also holds for larger limits: after a yes for 100, asking 120
// returns at once, while 80 is checked again and, if it fits, becomes the new memo. Pass 0 turns
// the memo off.
bool TCellBasic::MinWidthWithin(TSurface& s, int limit) {
  const int pass = Doc ? Doc->MeasurePass : 0;
  const int depth = Doc ? Doc->PassDepth : 0;
  if (pass != 0 && withinPass_ == pass && withinDepth_ == depth && limit >= withinLimit_) return true;
  {
    DepthGuard guard(Doc);
    if (guard.Ok())
      for (SectionPtr& sec : items_)
        if (!sec->MinWidthWithin(s, limit)) return false;
  }
  // MinMaxWidth starts from 0, so even an empty cell doesn't fit a negative limit.
  if (limit < 0) return false;
  if (pass != 0) {
    // A limit from another pass or depth is replaced before the minimum is taken, or it would
    // count as proven here.
    if (withinPass_ != pass || withinDepth_ != depth) withinLimit_ = limit;
    withinLimit_ = std::min(withinLimit_, limit);
    withinPass_ = pass;
    withinDepth_ = depth;
  }
  return true;
}

// Returns what the last section returned, or YValue when nothing was painted.
int TCellBasic::DoRender(TSurface& s, const TRect& clip, int yRef, int xRef, int x) {
  int result = YValue;
  DepthGuard guard(Doc);
  if (!guard.Ok() || !IMgr) return result;
  for (SectionPtr& sec : items_) result = sec->Render(s, clip, yRef, xRef, x, *IMgr);
  return result;
}

bool TCellBasic::LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return false;
  for (SectionPtr& sec : items_)
    if (sec->DrawTop <= y && y < sec->DrawBot && sec->LinkAtPoint(s, x, y, ctl, link)) return true;
  return false;
}

bool TCellBasic::ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return false;
  for (SectionPtr& sec : items_)
    if (sec->DrawTop <= y && y < sec->DrawBot && sec->ObjectAtPoint(x, y, relX, relY, obj)) return true;
  return false;
}

// A section that covers y but finds no position doesn't end the search, as drawn extents may
// overlap; -1 means none had one.
int TCellBasic::CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt,
                              bool& inText) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return -1;
  for (SectionPtr& sec : items_) {
    if (sec->DrawTop <= y && y < sec->DrawBot) {
      const int c = sec->CursorAtPoint(s, x, y, caretX, caretY, caretHt, inText);
      if (c >= 0) return c;
    }
  }
  return -1;
}

int TCellBasic::FindText(int from, std::string_view text, bool matchCase) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return -1;
  for (SectionPtr& sec : items_) {
    const int c = sec->FindText(from, text, matchCase);
    if (c >= 0) return c;
  }
  return -1;
}

void TCellBasic::FindAllText(TFindAll& find) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  for (SectionPtr& sec : items_) {
    if (find.Stopped) return;
    sec->FindAllText(find);
  }
}

int TCellBasic::CursorToSource(int curs) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return -1;
  for (const SectionPtr& sec : items_) {
    const int c = sec->CursorToSource(curs);
    if (c >= 0) return c;
  }
  return -1;
}

// Backward asks the sections from the last to the first, so the latest one that knows the source
// position answers.
int TCellBasic::SourceToCursor(int source, bool backward) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return -1;
  if (backward) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      const int c = (*it)->SourceToCursor(source, true);
      if (c >= 0) return c;
    }
  } else {
    for (const SectionPtr& sec : items_) {
      const int c = sec->SourceToCursor(source, false);
      if (c >= 0) return c;
    }
  }
  return -1;
}

bool TCellBasic::CursorPoint(TSurface* s, int curs, int& y, int& x) {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return false;
  for (SectionPtr& sec : items_)
    if (sec->CursorPoint(s, curs, y, x)) return true;
  return false;
}

bool TCellBasic::CharAtCursor(int curs, char& ch, TSectionBase*& owner) {
  // The range is half open: start 10 and length 5 cover 10 to 14. Before layout Len is 0 and
  // nothing matches.
  if (curs < StartCurs || curs >= StartCurs + Len) return false;
  DepthGuard guard(Doc);
  if (!guard.Ok()) return false;
  for (SectionPtr& sec : items_)
    if (sec->CharAtCursor(curs, ch, owner)) return true;
  return false;
}

void TCellBasic::CollectSelectedText() {
  if (!Doc) return;
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  for (SectionPtr& sec : items_) {
    // Stopping here relies on StartCurs rising through the list, as layout numbers it. For a
    // selection from 10 to 20, a section starting at 20 ends the loop, while one ending at 10 is
    // still asked.
    if (sec->StartCurs >= Doc->SelEnd) break;
    if (sec->StartCurs + sec->Len >= Doc->SelStart) sec->CollectSelectedText();
  }
}

void TCellBasic::RegisterPositions() {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  for (SectionPtr& sec : items_) sec->RegisterPositions();
}

void TCellBasic::DumpChildren(TDumpOut& out, int depth) const {
  DepthGuard guard(Doc);
  if (!guard.Ok()) return;
  for (const SectionPtr& sec : items_) sec->Dump(out, depth);
}

namespace {

// Clears a cell's link to a manager that lasts for one call, however the
// call ends.
struct TForgetManager {
  TCellBasic* Cell;
  ~TForgetManager() {
    if (Cell) Cell->IMgr = nullptr;
  }
};

// A manager lent by the document for one call.
class TLentManager {
 public:
  // Without a document it makes a manager of its own, which is freed with this object.
  explicit TLentManager(TSectionList* doc)
      : doc_(doc), im_(doc ? doc->BorrowManager() : std::make_unique<IndentManager>()) {}
  ~TLentManager() {
    if (doc_) doc_->ReturnManager(std::move(im_));
  }
  TLentManager(const TLentManager&) = delete;
  TLentManager& operator=(const TLentManager&) = delete;
  IndentManager& operator*() { return *im_; }

 private:
  TSectionList* doc_;
  std::unique_ptr<IndentManager> im_;
};

}  // namespace

TCell::TCell(TSectionList* doc) : TCellBasic(doc) {}

TCell::TCell(TSectionList* doc, const TCell& src) : TCellBasic(doc, src) {}

int TCell::DoLayout(TSurface& s, int& curs, int& maxWidth, int width, int availHt, int yRef,
                    int xRef, int y) {
  if (kept_) return LayOutWith(*kept_, s, curs, maxWidth, width, availHt, yRef, xRef, y);
  TLentManager im(Doc);
  // Declared after the loan, so it is destroyed first: IMgr is cleared before the manager goes
  // back to the document.
  TForgetManager forget{this};
  return LayOutWith(*im, s, curs, maxWidth, width, availHt, yRef, xRef, y);
}

int TCell::LayOutWith(IndentManager& im, TSurface& s, int& curs, int& maxWidth, int width, int availHt,
                      int yRef, int xRef, int y) {
  IMgr = &im;
  im.Reset();
  im.Init(0, width);
  const void* savedID = im.CurrentID;
  im.CurrentID = this;
  // Bounds the content at 0 and width from y down while it is laid out.
  const int li = im.AddLeft(0, y);
  const int ri = im.AddRight(width, y);
  const int height = DoLayoutAt(s, 0, curs, maxWidth, width, availHt, yRef, xRef, y, true);
  // Removed in the opposite order, so the first index still holds.
  im.RemoveRight(ri);
  im.RemoveLeft(li);
  im.CurrentID = savedID;
  // A float can hang below the last line: with y 100, content 50 high and a float ending at 180,
  // the cell is 80 high.
  return std::max(height, im.LowestFloatBottom() - y);
}

int TCell::DoRender(TSurface& s, const TRect& clip, int yRef, int xRef, int x, int y, int width,
                    int clipWidth) {
  std::optional<TLentManager> lent;
  if (!kept_) lent.emplace(Doc);
  IndentManager& im = kept_ ? *kept_ : **lent;
  // Layout worked from a left edge of 0; painting moves the edges to where the cell stands on the
  // surface.
  im.LfEdge = x;
  im.RtEdge = x + width;
  im.Width = width;
  im.ClipWidth = clipWidth;
  DrawYY = y;
  IMgr = &im;
  // A kept manager stays linked after the call; a lent one is unlinked before its return.
  TForgetManager forget{kept_ ? nullptr : this};
  return DoRender(s, clip, yRef, xRef, x);
}

}  // namespace kniga
