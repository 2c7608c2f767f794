// The left and right edges available to text and blocks at a given Y.
//
// Every cell that has its own manager (the document root and table cells)
// keeps one; blocks inside it borrow it. Floats and the edges of blocks being
// laid out are records that apply over a range of rows. Left X values are
// kept relative to the left edge, which is 0 during layout and the painted X
// while painting.
#pragma once

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <set>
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

// The floats of one side. Only two things are ever asked of them: the
// outermost edge over all floats that cover a row (the largest X on the
// left, the smallest on the right), and the bottoms below a row. The edge is
// kept as a step function of Y, a map from the start of each step to its
// value, so that a query is one search however many floats the page holds;
// adding a float raises the steps it covers and merges the equal ones, which
// keeps a row of floats side by side (each one outside the last) at a single
// step. The bottoms are a set of their own, since a float hidden behind a
// wider one still ends where it ends.
class TFloatList {
 public:
  // Left floats keep the largest X of a row, right floats the smallest.
  explicit TFloatList(bool left) : left_(left) {}
  void Clear() { d_.reset(); }
  bool Empty() const { return !d_; }
  // A float at X over the rows YT up to YB (exclusive).
  void Add(int x, int yt, int yb);
  // The outermost X of the floats covering row y, or `none`; the left side
  // answers max(none, X), the right side min(none, X).
  int EdgeAt(int y, int none) const;
  // The lowest bottom, or 0 when it lies above row 0 or there is none.
  int LowestBottom() const { return !d_ ? 0 : std::max(0, *d_->Bottoms.rbegin()); }
  // The nearest bottom below y, or `none`.
  int NextBottom(int y, int none) const;

 private:
  // Steps keep X, or -X on the right, so that both sides raise a maximum.
  static constexpr int kNoFloat = INT_MIN;
  struct TData {
    std::map<int, int> Steps;
    std::set<int> Bottoms;
  };
  bool left_;
  // Made by the first float: a manager is made for every table cell's
  // layout and paint, and most never hold a float.
  std::unique_ptr<TData> d_;
};

class IndentManagerBasic {
 public:
  int Width = 0;
  int ClipWidth = 0;
  // Edges of the blocks and cells being laid out, in the order they were
  // added; AddLeft and AddRight answer their index for the removal.
  std::vector<IndentRec> L;
  std::vector<IndentRec> R;
  TFloatList LeftFloats{true};
  TFloatList RightFloats{false};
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
