// Ordered owning lists of sections: the document root, block content and
// table cells. Each document-wide pass is dispatched here to the children.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/IndentManager.h"
#include "layout/SectionBase.h"
#include "base/SmallObjectPool.h"

namespace kniga {

class TBlock;

class TCellBasic : public TPooled {
 public:
  explicit TCellBasic(TSectionList* doc);
  TCellBasic(TSectionList* doc, const TCellBasic& src);  // deep copy
  virtual ~TCellBasic();
  TCellBasic(const TCellBasic&) = delete;
  TCellBasic& operator=(const TCellBasic&) = delete;

  TSectionList* Doc;
  int YValue = 0;
  IndentManager* IMgr = nullptr;
  int StartCurs = 0;
  int Len = 0;
  bool BkGnd = false;
  TColor BkColor = NoColor;
  int TCContentBot = 0;
  int TCDrawTop = 0;
  int TCDrawBot = 0;
  std::string OwnersTag;

  // Adds a finished section. An empty, plain text section is dropped (and
  // freed) instead; every added section is bound to this cell's document.
  void Add(SectionPtr sec);
  TPoolVector<SectionPtr>& Items() { return items_; }
  const TPoolVector<SectionPtr>& Items() const { return items_; }
  int Count() const { return int(items_.size()); }
  TSectionBase* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  void Clear();
  // The block whose content this cell is; none for the document and for
  // table cells.
  virtual TBlock* OwnerBlock() const { return nullptr; }

  int DoLayout(TSurface& s, int& curs, int& maxWidth, int width, int availHt, int yRef, int xRef,
               int y);
  // Lays out the sections one below the other at X x. With catchErrors, a
  // section that raises EProcessError is reported, dropped and freed.
  int DoLayoutAt(TSurface& s, int x, int& curs, int& maxWidth, int width, int availHt, int yRef,
                 int xRef, int y, bool catchErrors);
  void MinMaxWidth(TSurface& s, int& minW, int& maxW);
  // True when the narrowest width MinMaxWidth would give is at most `limit`.
  bool MinWidthWithin(TSurface& s, int limit);
  int DoRender(TSurface& s, const TRect& clip, int yRef, int xRef, int x);
  bool LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link);
  bool ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj);
  int CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt, bool& inText);
  int FindText(int from, std::string_view text, bool matchCase);
  void FindAllText(TFindAll& find);
  int CursorToSource(int curs) const;
  int SourceToCursor(int source, bool backward) const;
  bool CursorPoint(TSurface* s, int curs, int& y, int& x);
  bool CharAtCursor(int curs, char& ch, TSectionBase*& owner);
  void CollectSelectedText();
  void RegisterPositions();
  void BindTo(TSectionList* doc);
  void DumpChildren(TDumpOut& out, int depth) const;
  void CollectKeeps(TPageKeeps& keeps) const;

 protected:
  TPoolVector<SectionPtr> items_;

 private:
  // The smallest limit MinWidthWithin has found the content within, for
  // the layout pass and nesting depth it was asked in: a block's content
  // is asked again by every block around it.
  int withinPass_ = 0;
  int withinDepth_ = 0;
  int withinLimit_ = 0;
};

// A cell with its own indent manager: the document root and table cells.
class TCell : public TCellBasic {
 public:
  explicit TCell(TSectionList* doc);
  TCell(TSectionList* doc, const TCell& src);

  int DrawYY = 0;  // Y at which it was last painted

  int DoLayout(TSurface& s, int& curs, int& maxWidth, int width, int availHt, int yRef, int xRef,
               int y);
  using TCellBasic::DoRender;
  int DoRender(TSurface& s, const TRect& clip, int yRef, int xRef, int x, int y, int width,
               int clipWidth);

 protected:
  // The indent manager kept between calls: the document's, whose floats are
  // read after layout. A table cell keeps none: a page holds thousands of
  // cells and nothing of a cell's manager outlives its layout, so it lays
  // out and paints with one that lasts for the call.
  IndentManager* kept_ = nullptr;

 private:
  int LayOutWith(IndentManager& im, TSurface& s, int& curs, int& maxWidth, int width, int availHt, int yRef,
                 int xRef, int y);
};

// The content of a block: borrows the indent manager of the cell it is laid
// out in.
class TBlockCell : public TCellBasic {
 public:
  using TCellBasic::TCellBasic;
  int CellHeight = 0;
  TBlock* Owner = nullptr;  // set by the block
  TBlock* OwnerBlock() const override { return Owner; }
};

}  // namespace kniga
