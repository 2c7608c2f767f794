#include "layout/IndentManager.h"

#include <algorithm>
#include <climits>

#include "layout/FloatingObj.h"

namespace kniga {

namespace {
constexpr int kNoBottom = 9999999;
}

void IndentManagerBasic::Reset() {
  L.clear();
  R.clear();
  CurrentID = nullptr;
}

void IndentManagerBasic::Init(int lfEdge, int rtEdge) {
  LfEdge = lfEdge;
  RtEdge = rtEdge;
  Width = rtEdge - lfEdge;
  CurrentID = nullptr;
}

int IndentManagerBasic::LeftIndent(int y) const {
  int x = 0;
  for (const IndentRec& r : L)
    if (Applies(r, y)) x = std::max(x, r.X);
  return LfEdge + x;
}

int IndentManagerBasic::RightIndent(int y) const {
  int x = INT_MAX;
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
  int b = 0;
  for (const IndentRec& r : L)
    if (r.ID == nullptr) b = std::max(b, r.YB);
  for (const IndentRec& r : R)
    if (r.ID == nullptr) b = std::max(b, r.YB);
  return b;
}

int IndentManager::ClearDistance(TClearKind kind, int y) const {
  auto lowest = [](const std::vector<IndentRec>& list) {
    int b = 0;
    for (const IndentRec& r : list)
      if (r.Float) b = std::max(b, r.YB);
    return b;
  };
  int left = 0, right = 0;
  if (kind == TClearKind::Left || kind == TClearKind::All) left = std::max(0, lowest(L) - y);
  if (kind == TClearKind::Right || kind == TClearKind::All) right = std::max(0, lowest(R) - y);
  return std::max(left, right);
}

int IndentManager::NextFloatBottom(int y) const {
  auto nearest = [y](const std::vector<IndentRec>& list) {
    int b = INT_MAX;
    for (const IndentRec& r : list)
      if (r.Float && r.YB > y) b = std::min(b, r.YB);
    return b;
  };
  const int b = std::min(nearest(L), nearest(R));
  return b == INT_MAX ? y : b;
}

void IndentManager::PlaceObject(int y, TFloatingObj& obj) {
  const int w = obj.TotalWidth();
  const int bottom = y + obj.TotalHeight();
  if (obj.FAlign == oaLeft) {
    const int l = LeftIndent(y);
    obj.FIndentX = l + obj.FSpaceLeft - LfEdge;
    L.push_back({l + w - LfEdge, y, bottom, nullptr, true});
  } else if (obj.FAlign == oaRight) {
    const int r = RightIndent(y);
    obj.FIndentX = r + obj.FSpaceLeft - w;
    R.push_back({r - w, y, bottom, nullptr, true});
  }
}

void IndentManager::AddFloatBlock(int y, int extent, bool left, int height) {
  if (left)
    L.push_back({extent - LfEdge, y, y + height, nullptr, true});
  else
    R.push_back({RightIndent(y) - extent, y, y + height, nullptr, true});
}

}  // namespace kniga
