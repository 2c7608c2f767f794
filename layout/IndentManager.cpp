#include "layout/IndentManager.h"

#include <algorithm>
#include <climits>

#include "layout/FloatingObj.h"

namespace kniga {

namespace {
constexpr int kNoBottom = 9999999;
}

void TFloatList::Add(const IndentRec& r) {
  // Floats come mostly in the order of their bottoms: this is an append.
  auto at = std::upper_bound(byBottom_.begin(), byBottom_.end(), r.YB,
                             [](int yb, const IndentRec& e) { return yb < e.YB; });
  byBottom_.insert(at, r);
}

std::vector<IndentRec>::const_iterator TFloatList::FirstBelow(int y) const {
  return std::upper_bound(byBottom_.begin(), byBottom_.end(), y,
                          [](int yy, const IndentRec& e) { return yy < e.YB; });
}

int TFloatList::MaxXAt(int y, int none) const {
  int x = none;
  for (auto it = FirstBelow(y); it != byBottom_.end(); ++it)
    if (it->YT <= y) x = std::max(x, it->X);
  return x;
}

int TFloatList::MinXAt(int y, int none) const {
  int x = none;
  for (auto it = FirstBelow(y); it != byBottom_.end(); ++it)
    if (it->YT <= y) x = std::min(x, it->X);
  return x;
}

int TFloatList::NextBottom(int y, int none) const {
  const auto it = FirstBelow(y);
  return it == byBottom_.end() ? none : it->YB;
}

void IndentManagerBasic::Reset() {
  L.clear();
  R.clear();
  LeftFloats.Clear();
  RightFloats.Clear();
  CurrentID = nullptr;
}

void IndentManagerBasic::Init(int lfEdge, int rtEdge) {
  LfEdge = lfEdge;
  RtEdge = rtEdge;
  Width = rtEdge - lfEdge;
  CurrentID = nullptr;
}

int IndentManagerBasic::LeftIndent(int y) const {
  int x = LeftFloats.MaxXAt(y, 0);
  for (const IndentRec& r : L)
    if (Applies(r, y)) x = std::max(x, r.X);
  return LfEdge + x;
}

int IndentManagerBasic::RightIndent(int y) const {
  int x = RightFloats.MinXAt(y, INT_MAX);
  for (const IndentRec& r : R)
    if (Applies(r, y)) x = std::min(x, r.X);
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
  if (kind == TClearKind::Left || kind == TClearKind::All) left = std::max(0, LeftFloats.LowestBottom() - y);
  if (kind == TClearKind::Right || kind == TClearKind::All) right = std::max(0, RightFloats.LowestBottom() - y);
  return std::max(left, right);
}

int IndentManager::NextFloatBottom(int y) const {
  const int b = std::min(LeftFloats.NextBottom(y, INT_MAX), RightFloats.NextBottom(y, INT_MAX));
  return b == INT_MAX ? y : b;
}

void IndentManager::PlaceObject(int y, TFloatingObj& obj) {
  const int w = obj.TotalWidth();
  const int bottom = y + obj.TotalHeight();
  if (obj.FAlign == oaLeft) {
    const int l = LeftIndent(y);
    obj.FIndentX = l + obj.FSpaceLeft - LfEdge;
    LeftFloats.Add({l + w - LfEdge, y, bottom, nullptr, true});
  } else if (obj.FAlign == oaRight) {
    const int r = RightIndent(y);
    obj.FIndentX = r + obj.FSpaceLeft - w;
    RightFloats.Add({r - w, y, bottom, nullptr, true});
  }
}

void IndentManager::AddFloatBlock(int y, int extent, bool left, int height) {
  if (left)
    LeftFloats.Add({extent - LfEdge, y, y + height, nullptr, true});
  else
    RightFloats.Add({RightIndent(y) - extent, y, y + height, nullptr, true});
}

}  // namespace kniga
