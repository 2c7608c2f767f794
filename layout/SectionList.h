// The root of one document: a cell of top-level sections plus everything
// that belongs to the document as a whole.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "layout/Cell.h"
#include "layout/DocHost.h"
#include "layout/DocParts.h"
#include "layout/FontObj.h"
#include "layout/IDNameList.h"
#include "layout/Section.h"
#include "layout/TextHits.h"
#include "reader/HtmlSymbols.h"
#include "style/Properties.h"

namespace kniga {

class TFontObj;
class TPanelObj;
class TStyleList;
class TStringBitmapList;
class TBlockLI;
class TSection;
class TAttributeList;
class TProperties;
class TDrawList;  // DrawList.h

class TSectionList : public TCell {
 public:
  // Deep enough for any real page (tables and lists of the period nest a
  // few dozen levels), shallow enough that every recursive pass stays far
  // below the stack of a GUI thread. Content nested deeper is kept but not
  // laid out, painted or hit.
  static constexpr int MaxNesting = 256;

  // Without a host, the document is shown by nobody (TNullHost): no
  // pictures, no events.
  explicit TSectionList(TFontSystem& fonts, TDocHost* host = nullptr);
  ~TSectionList() override;

  TFontSystem& Fonts;
  IndentManager OwnIMgr;  // the page's: its floats are read after layout
  bool ShowImages = true;
  int ScrollOffset = 0;
  bool YOffChange = false;
  int SelStart = 0;
  int SelEnd = 0;
  std::string PreFontName = "Courier New";
  TColor OverLinkColor = 0x00FF0000;
  TColor LinkVisitedColor = 0x00800080;
  TColor HotSpotColor = 0x00FF0000;  // link colour
  bool PrintTableBackground = false;
  // Background colours and pictures of blocks and table cells; paper copies
  // leave them out unless the reader asks for them.
  bool PaintBackgrounds = true;
  bool LinksActive = false;      // links change font while the mouse is over them
  bool ShowDummyCaret = false;
  // Stretches painted with a soft background under their text, apart from
  // the selection (the hits of a search); in order, not overlapping.
  std::vector<TTextMark> HitMarks;

  // Whoever shows the document: everything the document asks of its viewer
  // goes through it.
  TDocHost& Host() const { return *host_; }
  // Before the page is read: what is made from it keeps its host's parts.
  void SetHost(TDocHost* host) { host_ = host ? host : &TNullHost::Shared(); }

  TColor Background = clWhite;
  std::string BackgroundName;
  std::shared_ptr<const TPixelImage> BackgroundBitmap;
  std::shared_ptr<const TPixelImage> BackgroundMask;
  bool BitmapLoaded = true;

  std::vector<std::unique_ptr<TDocForm>> HtmlFormList;
  std::vector<std::unique_ptr<TDocMap>> MapList;
  std::vector<TAnimatedImage*> AGifList;
  std::vector<TPlacedControl*> FormControlList;
  std::vector<TPanelObj*> PanelList;
  // Pictures the fetcher could not give yet, by name, with the object that
  // waits for each.
  std::vector<std::pair<std::string, TFloatingObj*>> MissingImages;
  std::vector<TFontObj*> LinkList;
  // Filled by RegisterPositions; read it through Positions().
  std::vector<TSectionBase*> PositionList;

  TFontObj* ActiveLink = nullptr;
  TFloatingObj* ActiveImage = nullptr;

  std::unique_ptr<TStyleList> Styles;
  TIDNameList IDNameList;
  TTextCollector* CB = nullptr;
  // Painting, hit tests, find and copy (DrawList.h): the deferred images of
  // the paint that is running.
  TDrawList* PaintList = nullptr;
  int* FirstLineHtPtr = nullptr;  // a list item waiting for its first baseline
  std::unique_ptr<TDocTimer> Timer;
  TStringBitmapList* BitmapList = nullptr;  // shared with the viewer, not owned

  // Builder state that text sections read while they are filled: the
  // no-break mode of the reader and the sub/superscript state.
  bool NoBreak = false;
  TScriptState ScriptState = TScriptState::None;

  // Depth of the recursive pass now running; see MaxNesting.
  int PassDepth = 0;
  // The deepest PassDepth reached since a width measurement began (see
  // TWidthMemo in WidthMemo.h).
  int PassPeak = 0;
  // The number of the layout pass now running, 0 outside one. Content does
  // not change inside a pass, so widths measured in it hold until it ends.
  int MeasurePass = 0;

  void Clear();
  // Drops what refers to a section that layout removed.
  void ForgetSection(TSectionBase* sec);
  void SetDefaults(const std::string& fontName, const std::string& preFontName, int marginWidth,
                   int marginHeight, int charset, bool linkUnderline, bool overLinksActive,
                   TColor background, TColor hotSpot, TColor visited, TColor linkColor,
                   TColor textColor, double fontSize);
  // The style sheet's metrics: the resolution and default font size the
  // document's lengths and font sizes are converted at.
  const TStyleMetrics& Metrics() const;
  void SetBackground(TColor color);
  void SetBackgroundName(const std::string& name);
  // Loads the page's background picture once, when pictures are shown.
  void GetBackgroundImage();
  // One list of name=value lines per form; restored by form index.
  std::vector<std::vector<std::string>> GetFormData() const;
  void SetFormData(const std::vector<std::vector<std::string>>& data);
  void AddSourceAnchor(const std::string& name, int sourcePos);

  int LayOut(TSurface& s, int y, int width, int availHt, int& maxWidth, int& curs);
  void SetScrollOffset(int y);
  // Hides what was not painted since the scroll offset last changed; the
  // painting code calls it at the end of a paint.
  void HideUnpaintedControls();
  bool LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link);
  void ClearHover();
  bool SectionAtY(int y, TSectionBase*& sec, int& secY, int& index);
  // The sections in document order, for keeping a place on the page across
  // layouts; gathered when first asked for, since most pages are read
  // without a place being kept.
  const std::vector<TSectionBase*>& Positions();
  void AnimationStep();

  // Default font sizes and the defaults handed to a style sheet.
  std::string DefFontName = "Times New Roman";
  double DefFontSize = 12;
  TColor DefTextColor = clBlack;
  int MarginWidth = 10;
  int MarginHeight = 5;
  int DefCharset = 1;
  bool LinkUnderline = true;
  // The code page the page's text was read in when the page declared its
  // encoding (its title and text are in it); 0 when it declared none and
  // its text is in the code page of its font charsets.
  int PageCodePage = 0;

  // One stored copy of each distinct set of box source values: the blocks
  // of a page mostly repeat a few styles, and a set is large. Texts count
  // as the same when they are the same stored text, as the values of one
  // rule are wherever it applies.
  std::shared_ptr<const TVMarginArray> ShareMargins(const TVMarginArray& values);
  // The same for the four fonts of link runs.
  std::shared_ptr<const std::array<ThtFontInfo, 4>> ShareLinkFonts(const std::array<ThtFontInfo, 4>& fonts);

  // A manager for one table cell's layout or paint, reset; given back when
  // the call ends. Their edge lists keep their room from cell to cell, which
  // spares a page of many cells an allocation per edge.
  std::unique_ptr<IndentManager> BorrowManager();
  void ReturnManager(std::unique_ptr<IndentManager> im);
  // The list a text section gathers its lines in during its layout.
  TPoolVector<LineRec> TakeLineScratch() { return std::move(lineScratch_); }
  void GiveLineScratch(TPoolVector<LineRec> lines) { lineScratch_ = std::move(lines); }
  // The pool this document's objects come from while it is built or laid
  // out (see TUse).
  smallpool::TPool* Pool() const { return pool_; }

 private:
  TDocHost* host_;
  smallpool::TPool* pool_ = smallpool::NewPool();
  std::vector<std::unique_ptr<IndentManager>> spareManagers_;
  TPoolVector<LineRec> lineScratch_;
  struct MarginsHash {
    using is_transparent = void;
    std::size_t operator()(const TVMarginArray& a) const;
    std::size_t operator()(const std::shared_ptr<const TVMarginArray>& a) const { return (*this)(*a); }
  };
  struct MarginsEqual {
    using is_transparent = void;
    static bool Same(const TVMarginArray& a, const TVMarginArray& b);
    bool operator()(const std::shared_ptr<const TVMarginArray>& a, const std::shared_ptr<const TVMarginArray>& b) const {
      return Same(*a, *b);
    }
    bool operator()(const TVMarginArray& a, const std::shared_ptr<const TVMarginArray>& b) const { return Same(a, *b); }
    bool operator()(const std::shared_ptr<const TVMarginArray>& a, const TVMarginArray& b) const { return Same(*a, b); }
  };
  std::unordered_set<std::shared_ptr<const TVMarginArray>, MarginsHash, MarginsEqual> sharedMargins_;
  // The link fonts handed out last; a page rarely has more than a few kinds.
  std::vector<std::shared_ptr<const std::array<ThtFontInfo, 4>>> sharedLinkFonts_;
  int layoutPasses_ = 0;

  void InitStyles();
  void ClearStyles();
  void UpdateHover(TFontObj* oldLink, TFloatingObj* oldImage);
};

// The metrics of a section's document; the standard ones for a section
// made without a document.
const TStyleMetrics& MetricsOf(const TSectionList* doc);

// Counts nesting of a recursive pass; Ok() is false past the bound.
class DepthGuard {
 public:
  explicit DepthGuard(TSectionList* doc) : doc_(doc) {
    if (doc_ && ++doc_->PassDepth > doc_->PassPeak) doc_->PassPeak = doc_->PassDepth;
  }
  ~DepthGuard() {
    if (doc_) --doc_->PassDepth;
  }
  bool Ok() const { return !doc_ || doc_->PassDepth <= TSectionList::MaxNesting; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  TSectionList* doc_;
};

}  // namespace kniga
