/*
 * Tracks how far floats and indents narrow the lines at each document Y. Each TFloatList keeps a
 * step map from a row to the edge in force from there on, plus a set of float bottoms for
 * clearing. LeftIndent and RightIndent combine these edges with the L and R records, and
 * PlaceObject asks them for a position before it adds the new float.
 */
#include "layout/IndentManager.h"

#include <algorithm>
#include <climits>

#include "layout/FloatingObj.h"

namespace kniga {

namespace {
constexpr int kNoBottom = 9999999;
}

void TFloatList::Add(int x, int yt, int yb) {
  if (!d_) d_ = std::make_unique<TData>();
  std::map<int, int>& steps = d_->Steps;
  // Recorded before the early return, so a float without height still counts for NextBottom.
  d_->Bottoms.insert(yb);
  if (yt >= yb) return;  // covers no row
  // Right edges are stored negated, so the larger value is the tighter one on both sides.
  const int v = left_ ? x : -x;
  // A step boundary at p, holding the value that row p has now.
  auto split = [&steps](int p) {
    auto it = steps.lower_bound(p);
    if (it != steps.end() && it->first == p) return it;
    const int before = it == steps.begin() ? kNoFloat : std::prev(it)->second;
    return steps.emplace_hint(it, p, before);
  };
  const auto first = split(yt);
  const auto last = split(yb);
  // A left float to 100 on rows 0 to 50, then one to 60 on rows 20 to 80, gives 100 from row 0, 60
  // from row 50 and no float from row 80.
  for (auto it = first; it != last; ++it) it->second = std::max(it->second, v);
  // Merge equal neighbours from the step before the float to its end.
  auto it = first == steps.begin() ? first : std::prev(first);
  while (it != last) {
    const auto next = std::next(it);
    if (next->second != it->second) {
      it = next;
    } else if (next == last) {
      // This erases last itself, so the loop must end here rather than compare against a dead
      // iterator.
      steps.erase(next);
      break;
    } else {
      steps.erase(next);
    }
  }
}

int TFloatList::EdgeAt(int y, int none) const {
  if (!d_) return none;
  // The step at or before y applies, so a float covers its top row but not its bottom row.
  auto it = d_->Steps.upper_bound(y);
  if (it == d_->Steps.begin()) return none;
  const int v = std::prev(it)->second;
  if (v == kNoFloat) return none;
  return left_ ? std::max(none, v) : std::min(none, -v);
}

int TFloatList::NextBottom(int y, int none) const {
  if (!d_) return none;
  const auto it = d_->Bottoms.upper_bound(y);
  return it == d_->Bottoms.end() ? none : *it;
}

void IndentManagerBasic::Reset() {
  L.clear();
  R.clear();
  LeftFloats.Clear();
  RightFloats.Clear();
  CurrentID = nullptr;
}

// Sets only the edges; indents and floats stay until Reset, which in turn leaves the edges alone.
void IndentManagerBasic::Init(int lfEdge, int rtEdge) {
  LfEdge = lfEdge;
  RtEdge = rtEdge;
  Width = rtEdge - lfEdge;
  CurrentID = nullptr;
}

int IndentManagerBasic::LeftIndent(int y) const {
  int x = LeftFloats.EdgeAt(y, 0);
  for (const IndentRec& r : L)
    if (Applies(r, y)) x = std::max(x, r.X);
  return LfEdge + x;
}

int IndentManagerBasic::RightIndent(int y) const {
  int x = RightFloats.EdgeAt(y, INT_MAX);
  for (const IndentRec& r : R)
    if (Applies(r, y)) x = std::min(x, r.X);
  // INT_MAX means that nothing narrows the right side; it is tested first because adding LfEdge to
  // it could overflow.
  return x == INT_MAX ? RtEdge : LfEdge + x;
}

int IndentManagerBasic::AddLeft(int x, int y) {
  L.push_back({x, y, kNoBottom, CurrentID, false});
  return int(L.size()) - 1;
}

int IndentManagerBasic::AddRight(int x, int y) {
  R.push_back({x, y, kNoBottom, CurrentID, false});
  return int(R.size()) - 1;
}

void IndentManagerBasic::RemoveLeft(int index) {
  // Erasing shifts later entries down, so indexes from AddLeft above this one go stale; remove
  // nested indents in reverse order.
  if (index >= 0 && index < int(L.size())) L.erase(L.begin() + index);
}

void IndentManagerBasic::RemoveRight(int index) {
  if (index >= 0 && index < int(R.size())) R.erase(R.begin() + index);
}

int IndentManager::LowestFloatBottom() const {
  int b = std::max(LeftFloats.LowestBottom(), RightFloats.LowestBottom());
  for (const IndentRec& r : L)
    if (r.ID == nullptr) b = std::max(b, r.YB);
  for (const IndentRec& r : R)
    if (r.ID == nullptr) b = std::max(b, r.YB);
  return b;
}

int IndentManager::ClearDistance(TClearKind kind, int y) const {
  int left = 0, right = 0;
  // With left floats ending at 120, right ones at 150 and y at 100, Left gives 20 and All gives
  // 50.
  if (kind == TClearKind::Left || kind == TClearKind::All) left = std::max(0, LeftFloats.LowestBottom() - y);
  if (kind == TClearKind::Right || kind == TClearKind::All) right = std::max(0, RightFloats.LowestBottom() - y);
  return std::max(left, right);
}

int IndentManager::NextFloatBottom(int y) const {
  const int b = std::min(LeftFloats.NextBottom(y, INT_MAX), RightFloats.NextBottom(y, INT_MAX));
  // Returning y itself tells the caller that no float ends further down.
  return b == INT_MAX ? y : b;
}

void IndentManager::PlaceObject(int y, TFloatingObj& obj) {
  const int w = obj.TotalWidth();
  const int bottom = y + obj.TotalHeight();
  if (obj.FAlign == oaLeft) {
    const int l = LeftIndent(y);
    // LeftIndent includes LfEdge, while FIndentX and the float list count from it. With LfEdge 10,
    // an indent of 60 and a left space of 5, FIndentX is 55.
    obj.FIndentX = l + obj.FSpaceLeft - LfEdge;
    LeftFloats.Add(l + w - LfEdge, y, bottom);
  } else if (obj.FAlign == oaRight) {
    const int r = RightIndent(y);
    obj.FIndentX = r + obj.FSpaceLeft - w;
    RightFloats.Add(r - w, y, bottom);
  }
}

void IndentManager::AddFloatBlock(int y, int extent, bool left, int height) {
  if (left)
    LeftFloats.Add(extent - LfEdge, y, y + height);
  else
    RightFloats.Add(RightIndent(y) - extent, y, y + height);
}

}  // namespace kniga
