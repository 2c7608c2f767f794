// The base of every section of a document and of everything an anchor name
// can point at. Every document-wide pass (layout, paint, hit tests, find,
// position mapping) is one recursive walk over these virtual operations.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/LayoutTypes.h"
#include "base/Surface.h"
#include "base/SmallObjectPool.h"

namespace kniga {

class TSectionList;
class IndentManager;
class TFloatingObj;
class TSectionBase;
class TSection;
class TBlock;
class TDumpOut;
class TPageKeeps;
struct TFindAll;

using SectionPtr = std::unique_ptr<TSectionBase>;

class TIDObject : public TPooled {
 public:
  virtual ~TIDObject() = default;
  virtual int AnchorY() const = 0;
};

// An anchor that names a source position inside running text.
class TChPosObj : public TIDObject {
 public:
  TChPosObj(TSectionList* doc, int sourcePos) : Doc(doc), SourcePos(sourcePos) {}
  int AnchorY() const override;
  TSectionList* Doc;
  int SourcePos;
};

class TSectionBase : public TIDObject {
 public:
  explicit TSectionBase(TSectionList* doc) : Doc(doc) {}
  TSectionBase(TSectionList* doc, const TSectionBase& src)
      : Doc(doc), SectionHeight(src.SectionHeight), ZIndex(src.ZIndex) {}

  TSectionList* Doc;
  int SectionHeight = 0;
  int DrawHeight = 0;
  int StartCurs = 0;
  int Len = 0;
  int ZIndex = 0;
  int YValue = 0;
  int ContentBot = 0;
  int ContentLeft = 0;
  int DrawTop = 0;
  int DrawBot = 0;
  int StartY = 0;

  int AnchorY() const override { return YValue; }
  virtual SectionPtr Clone(TSectionList* doc) const = 0;
  // The two kinds the builder and the margin rules ask about for every
  // section, answered without a run-time type search.
  virtual TSection* AsTextSection() { return nullptr; }
  virtual TBlock* AsBlock() { return nullptr; }
  virtual void CollectSelectedText() {}
  virtual int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt,
                     int width, int yRef, int xRef, int y);
  virtual int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
    return StartY + SectionHeight;
  }
  virtual bool LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) {
    return false;
  }
  virtual bool ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) { return false; }
  virtual int CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt,
                            bool& inText) {
    return -1;
  }
  virtual int FindText(int from, std::string_view text, bool matchCase) { return -1; }
  // Every hit from find.From on, in the order FindText would answer them
  // (layout/TextHits.h).
  virtual void FindAllText(TFindAll& find) {}
  virtual int CursorToSource(int curs) const { return -1; }
  virtual int SourceToCursor(int source, bool backward) const { return -1; }
  virtual bool CursorPoint(TSurface* s, int curs, int& y, int& x) { return false; }
  virtual bool CharAtCursor(int curs, char& ch, TSectionBase*& owner) { return false; }
  virtual void MeasureWidths(TSurface& s, int& minW, int& maxW) { minW = maxW = 0; }
  // True when the narrowest width MeasureWidths would give is at most
  // `limit`. A block only needs to know whether its content fits the width
  // it takes anyway, which text can often show without measuring a word.
  virtual bool MinWidthWithin(TSurface& s, int limit) {
    int mn = 0, mx = 0;
    MeasureWidths(s, mn, mx);
    return mn <= limit;
  }
  virtual void RegisterPositions();

  // Called when the builder adds the section to a cell; answers false for
  // a section that is to be dropped instead (an empty text section).
  virtual bool FinishBuilding() { return true; }
  // Hands the sections this one owns to the caller so that very deep trees
  // are freed without recursion.
  virtual void TakeChildren(TPoolVector<SectionPtr>& out) {}
  // Binds this section and everything it owns to a document.
  virtual void BindTo(TSectionList* doc) { Doc = doc; }
  // The kind and children for the text dump of a laid-out document.
  virtual void Dump(TDumpOut& out, int depth) const;
  // What a page break must not cut through, after layout (PageBreaks.h).
  virtual void CollectKeeps(TPageKeeps& keeps) const {}
};

}  // namespace kniga
