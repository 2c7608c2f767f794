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

class IndentManagerBasic {
 public:
  int Width = 0;
  int ClipWidth = 0;
  std::vector<IndentRec> L;
  std::vector<IndentRec> R;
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
