// Finding text in the page, both ways, and the marks on every hit of the
// text searched for.
#include <algorithm>
#include <climits>
#include <vector>

#include "layout/SectionList.h"
#include "layout/TextHits.h"
#include "viewer/DocViewer.h"

namespace kniga {

void TDocViewer::ShowFound(int at, int length) {
  doc_->SelStart = at;
  doc_->SelEnd = at + length;
  // The caret after the hit: the next find forwards goes on from there.
  CaretPos = doc_->SelEnd;
  int y = 0, x = 0;
  if (doc_->CursorPoint(nullptr, at, y, x)) {
    const int top = vScroll_->Position();
    const int client = ViewHeight();
    if (y < top || y > top + client - 20) SetScrollTop(y - client / 2);
  }
  paintPanel_->update();
}

bool TDocViewer::SearchText(const std::string& text, bool matchCase) {
  if (text.empty() || text.size() > MaxSearchText) return false;
  const int at = doc_->FindText(std::max(0, CaretPos), text, matchCase);
  if (at < 0) return false;
  ShowFound(at, int(text.size()));
  return true;
}

bool TDocViewer::SearchTextBack(const std::string& text, bool matchCase, bool fromEnd) {
  if (text.empty() || text.size() > MaxSearchText) return false;
  const int length = int(text.size());
  // A selection that is one of the hits is left for the hit found before
  // it; any other place, for the last hit that starts before the caret.
  const int selStart = doc_->SelStart;
  const bool onHit = !fromEnd && doc_->SelEnd - selStart == length;
  const int before = fromEnd ? INT_MAX : CaretPos;
  int previous = -1, lastBefore = -1;
  bool reachedSelection = false;
  FindAllText(*doc_, text, matchCase, [&](int at) {
    if (onHit && at == selStart) {
      reachedSelection = true;
      return false;
    }
    previous = at;
    if (at < before) lastBefore = at;
    return true;
  });
  const int at = reachedSelection ? previous : lastBefore;
  if (at < 0) return false;
  ShowFound(at, length);
  return true;
}

void TDocViewer::SetHitMarks(const std::string& text, bool matchCase) {
  if (text == markText_ && matchCase == markCase_) return;
  markText_ = text;
  markCase_ = matchCase;
  ApplyHitMarks();
  paintPanel_->update();
}

int TDocViewer::HitMarkCount() const { return int(doc_->HitMarks.size()); }

void TDocViewer::ApplyHitMarks() {
  std::vector<TTextMark>& marks = doc_->HitMarks;
  marks.clear();
  if (markText_.empty() || markText_.size() > MaxSearchText) return;
  const int length = int(markText_.size());
  FindAllText(*doc_, markText_, markCase_, [&](int at) {
    marks.push_back({at, at + length});
    return true;
  });
  // Painting reads them in cursor order, which a page's find order follows
  // everywhere but where a table's cells were numbered otherwise.
  std::sort(marks.begin(), marks.end(), [](const TTextMark& a, const TTextMark& b) { return a.Start < b.Start; });
}

}  // namespace kniga
