// The left and right edges available to text and blocks at a given Y.
//
// Every cell that has its own manager (the document root and table cells)
// keeps one; blocks inside it borrow it. Floats and the edges of blocks being
// laid out are records that apply over a range of rows. Left X values are
// kept relative to the left edge, which is 0 during layout and the painted X
// while painting.
#pragma once

#include <vector>

#include "layout/LayoutTypes.h"

namespace kniga {

class TFloatingObj;

struct IndentRec {
  int X = 0;
  int YT = 0;
  int YB = 0;
  const void* ID = nullptr;  // the block or cell that added it; none for a float
  bool Float = false;
};

// The floats of one side, kept in order of their bottoms. A query at Y looks
// only at the floats whose bottom lies below Y, the ones that can still
// apply there: as layout moves down the page the floats it has passed drop
// out of every search, so a page of many floats costs a binary search and a
// few comparisons per query instead of a walk over all of them.
class TFloatList {
 public:
  void Clear() { byBottom_.clear(); }
  bool Empty() const { return byBottom_.empty(); }
  void Add(const IndentRec& r);
  // The largest (or smallest) X of the floats that apply at y, or `none`.
  int MaxXAt(int y, int none) const;
  int MinXAt(int y, int none) const;
  int LowestBottom() const { return byBottom_.empty() ? 0 : byBottom_.back().YB; }
  // The nearest bottom below y, or `none`.
  int NextBottom(int y, int none) const;

 private:
  std::vector<IndentRec>::const_iterator FirstBelow(int y) const;
  std::vector<IndentRec> byBottom_;
};

class IndentManagerBasic {
 public:
  int Width = 0;
  int ClipWidth = 0;
  // Edges of the blocks and cells being laid out, in the order they were
  // added; AddLeft and AddRight answer their index for the removal.
  std::vector<IndentRec> L;
  std::vector<IndentRec> R;
  TFloatList LeftFloats;
  TFloatList RightFloats;
  const void* CurrentID = nullptr;
  int LfEdge = 0;
  int RtEdge = 0;

  void Reset();
  void Init(int lfEdge, int rtEdge);
  int LeftIndent(int y) const;
  int RightIndent(int y) const;
  int AddLeft(int x, int y);
  int AddRight(int x, int y);
  void RemoveLeft(int index);
  void RemoveRight(int index);

 protected:
  bool Applies(const IndentRec& r, int y) const {
    return r.YT <= y && y < r.YB && (r.ID == nullptr || r.ID == CurrentID);
  }
};

class IndentManager : public IndentManagerBasic {
 public:
  int LowestFloatBottom() const;
  int ClearDistance(TClearKind kind, int y) const;
  int NextFloatBottom(int y) const;
  void PlaceObject(int y, TFloatingObj& obj);
  void AddFloatBlock(int y, int extent, bool left, int height);
};

// Makes a block or cell the current owner of a manager for a scope.
class OwnerScope {
 public:
  OwnerScope(IndentManagerBasic& im, const void* id) : im_(im), saved_(im.CurrentID) { im.CurrentID = id; }
  ~OwnerScope() { im_.CurrentID = saved_; }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;

 private:
  IndentManagerBasic& im_;
  const void* saved_;
};

}  // namespace kniga
