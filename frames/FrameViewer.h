// The frame viewer: the control that shows an ordinary page or a frame-set
// document as a tree of frames, each frame with its own TDocViewer. It
// routes link clicks to the frame their target names and keeps a two-level
// history: whole top documents, and places inside the frames of the one
// shown.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Surface.h"
#include "builder/FrameSetReader.h"
#include "platform/TimeSource.h"

namespace kniga {

class TFormControlObj;

class TDocViewer;
class TFrameSet;
class TSubFrameSet;
class TfvFrame;
class TStringBitmapList;

enum TFvOption : unsigned {
  fvMetaRefresh = 1,
  fvNoBorder = 2,
  fvOverLinksActive = 4,
  fvNoLinkUnderline = 8,
  fvPrintTableBackground = 16,
  fvShowVScroll = 32,
};

// A frame's document could not be found or examined.
class EfvLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFrameViewer : public QWidget, public TFrameViewerBase {
  Q_OBJECT
 public:
  // The timers of the refreshes and of every viewer, and their clock, come
  // from `time`, the platform's when none is given; it must outlive the
  // frame viewer.
  explicit TFrameViewer(QWidget* parent = nullptr, TTimeSource* time = nullptr);
  ~TFrameViewer() override;

  // --- The frame-set reader's operations.
  void AppendFrame(TSubFrameSet* parent, const TAttributeList* attrs, const std::string& fileName,
                   const std::string& docBase) override;
  TSubFrameSet* NewSubFrameSet(TSubFrameSet* parent) override;
  void ApplyFrameSetAttributes(TSubFrameSet* set, const TAttributeList& attrs) override;
  void CloseFrameSet(TSubFrameSet* set) override;

  // --- Opening and history.
  // Opens a file ("name#anchor") at the top level; raises EfvLoadError
  // "Can't locate file: " when the file does not exist. Ignored while busy.
  void OpenFile(const std::string& name);
  // OpenFile for a picture's name; anything else is ignored.
  void OpenImageFile(const std::string& name);
  void StepBack();
  void StepForward();
  bool FwdButtonEnabled() const;
  bool BackButtonEnabled() const;
  int HistoryIndex() const { return historyIndex_; }
  int HistoryCount() const { return int(history_.size()); }
  const std::string& HistoryTitle(int i) const;
  std::string CurrentFileName() const;
  std::string ExpandLinkName(const std::string& name) const;
  // Whether a link of the page shown with this target loads inside the
  // frame set (a frame set is shown and the target is one of its frames,
  // "_self", "_parent" or none) rather than replacing the whole view.
  bool TargetStaysInFrames(const std::string& target) const;
  // Loads a document into a frame, as a followed link does.
  void LoadIntoFrame(TfvFrame* frame, std::string name, const std::string& anchor, bool reload, bool record);
  std::string LinkURL, LinkTarget;

  // --- Visited links.
  const std::vector<std::string>& Visited() const { return visited_; }
  void RecordVisit(const std::string& name);
  void MarkVisitedLinks();
  int VisitedMaxCount() const { return visitedMaxCount_; }
  void SetVisitedMaxCount(int v);

  // --- The tree.
  TFrameSet* CurrentSet() const { return currentSet_; }
  TDocViewer* ActiveViewer() const;
  // Before `leaving` (a page or a frame set going out of sight) is hidden:
  // the keyboard focus it holds goes to the page shown instead.
  void HandOverFocus(QWidget* leaving);
  TStringBitmapList& ImageCache() { return *imageCache_; }
  bool Processing() const { return processing_ || !busyViewers_.empty(); }
  const std::string& DocumentTitle() const;

  // --- Text of the active frame; with no active viewer nothing happens.
  void SelectAllInPage();
  void CopyFromPage();
  bool FindInPage(const std::string& text, bool matchCase);
  bool FindInPageBack(const std::string& text, bool matchCase, bool fromEnd);
  // Marks every hit of text (empty: none) in each frame's page, now and in
  // whatever the frames show later (TDocViewer::SetHitMarks).
  void SetHitMarks(const std::string& text, bool matchCase);
  // The marks in the frames shown.
  int HitMarkCount() const;

  // --- Settings, passed on to every viewer.
  bool ViewImages() const { return viewImages_; }
  void SetViewImages(bool v);
  int ImageCacheCount() const { return imageCacheCount_; }
  void SetImageCacheCount(int v);
  TColor DefBackground() const { return defBackground_; }
  void SetDefBackground(TColor v);
  TColor DefFontColor() const { return defFontColor_; }
  void SetDefFontColor(TColor v);
  TColor DefHotSpotColor() const { return defHotSpotColor_; }
  void SetDefHotSpotColor(TColor v);
  TColor DefVisitedLinkColor() const { return defVisitedLinkColor_; }
  void SetDefVisitedLinkColor(TColor v);
  TColor DefOverLinkColor() const { return defOverLinkColor_; }
  void SetDefOverLinkColor(TColor v);
  int DefFontSize() const { return defFontSize_; }
  void SetDefFontSize(int v);
  // The page zoom of every frame, in percent (TZoom::Min to TZoom::Max);
  // frames made later and sets brought back from the history take it too.
  int Zoom() const { return zoom_; }
  void SetZoom(int percent);
  // The resolution the frames' pages are laid out at (0: the screen's).
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int v);
  std::string DefFontName() const { return defFontName_; }
  void SetDefFontName(const std::string& v);
  std::string DefPreFontName() const { return defPreFontName_; }
  void SetDefPreFontName(const std::string& v);
  bool NoSelect() const { return noSelect_; }
  void SetNoSelect(bool v);
  int MarginWidth() const { return marginWidth_; }
  void SetMarginWidth(int v);
  int MarginHeight() const { return marginHeight_; }
  void SetMarginHeight(int v);
  int CharSet() const { return charSet_; }
  void SetCharSet(int v);
  int HistoryMaxCount() const { return historyMaxCount_; }
  void SetHistoryMaxCount(int v);
  unsigned FvOptions() const { return fvOptions_; }
  bool HasOption(TFvOption o) const { return (fvOptions_ & o) != 0; }
  void SetFvOptions(unsigned v);
  std::string ServerRoot() const { return serverRoot_; }
  void SetServerRoot(const std::string& v);

  // --- Events.
  // Every link click; `handled` true stops the viewer's own routing.
  std::function<void(TFrameViewer*, TDocViewer* sender, const std::string& target, const std::string& url,
                     bool& handled)>
      OnHotSpotTargetClick;
  // The mouse entered (url not empty) or left a link.
  std::function<void(TDocViewer* sender, const std::string& target, const std::string& url)> OnHotSpotTargetCovered;
  std::function<void(TFrameViewer*)> OnHistoryChange;
  std::function<void(TFrameViewer*, bool)> OnProcessing;
  // A link whose target names no frame of the page. Without a handler such
  // a link opens in the whole view.
  std::function<void(TFrameViewer*, const std::string& target, const std::string& url)> OnBlankWindowRequest;
  // META elements of frame-set documents (the set read is the sender).
  std::function<void(TSubFrameSet*, const std::string& httpEq, const std::string& name, const std::string& content)>
      OnMeta;
  // A form of a frame's page was submitted, or one of its controls clicked
  // (the viewer's own events, passed on with the viewer as sender).
  std::function<void(TDocViewer* sender, const std::string& action, const std::string& target,
                     const std::string& encType, const std::string& method, const std::vector<std::string>& results)>
      OnFormSubmit;
  std::function<void(TDocViewer* sender, TFormControlObj* control, const std::string& onClick)> OnObjectClick;
  // Ctrl and the wheel over a frame, by notches (positive: zoom in). The
  // frame viewer does not zoom by itself; the host sets the zoom.
  std::function<void(TFrameViewer*, int notches)> OnZoomWheel;
  // A viewer was made for a frame and has taken the settings; the host may
  // adjust it before it loads its first document.
  std::function<void(TDocViewer*)> OnViewerCreated;

  // --- Used by the frames.
  TTimeSource& Time() const { return *time_; }
  void ConfigureViewer(TfvFrame* frame, TDocViewer* viewer);
  void ViewerGone(TDocViewer* viewer);
  // Tab past the last link of a frame (Shift+Tab before its first): on to
  // the next (previous) frame of the set, else out of the frame viewer.
  bool FocusPastFrame(TDocViewer* from, bool next);
  TFrameSetHooks ReaderHooks(TSubFrameSet* set);
  void FirstFrameEntry(TfvFrame* frame, const std::string& name, TSubFrameSet* set, int position);
  // Runs f, reporting an exception instead of letting it reach the event
  // loop.
  void SafeCall(const std::function<void()>& f);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TTopEntry {
    std::string Name;
    TFrameSet* Set = nullptr;
    std::string Title;
    int Position = 0;
  };
  void SetProcessing(bool on);
  void ViewerProcessing(TDocViewer* viewer, bool on);
  void RouteLinkClick(TDocViewer* viewer, const std::string& url, bool& handled);
  void FollowLink(TDocViewer* viewer, const std::string& url, const std::string& target);
  std::string ClickTarget(TDocViewer* viewer) const;
  void TopLevelOpen(const std::string& file, const std::string& anchor);
  void AddTopEntry(TFrameSet* oldSet, int position, bool newSet);
  void GoToTopEntry(int i);
  void GoToFrameEntry(TfvFrame* frame, int i);
  void AddFrameEntry(TfvFrame* frame, const std::string& name, int newPos,
                     std::unique_ptr<std::vector<std::vector<std::string>>> form, int oldPos);
  void DropForwardEntries(TFrameSet* set);
  void FreeSetIfUnheld(TFrameSet* set);
  void ClearHistory();
  void FrameRefresh(TfvFrame* frame, int delay, const std::string& url);
  void ShowSet(TFrameSet* set);
  void ForEachViewer(const std::function<void(TDocViewer*)>& f);
  void RaiseHistoryChange();

  TFrameSet* currentSet_ = nullptr;
  std::unique_ptr<TStringBitmapList> imageCache_;
  std::vector<TDocViewer*> busyViewers_;
  bool processing_ = false;
  bool lastBusy_ = false;
  std::vector<TTopEntry> history_;
  int historyIndex_ = 0;
  std::vector<std::string> visited_;

  bool viewImages_ = true;
  int imageCacheCount_ = 5;
  TColor defBackground_ = clBtnFace;
  TColor defFontColor_ = 0x80000012;
  TColor defHotSpotColor_ = 0x00FF0000;
  TColor defVisitedLinkColor_ = 0x00800080;
  TColor defOverLinkColor_ = 0x00FF0000;
  int visitedMaxCount_ = 50;
  TTimeSource* time_;
  int defFontSize_ = 12;
  int pixelsPerInch_ = 0;
  int zoom_ = 100;
  std::string defFontName_ = "Times New Roman";
  std::string defPreFontName_ = "Courier New";
  bool noSelect_ = false;
  int marginWidth_ = 10;
  int marginHeight_ = 5;
  int charSet_ = 1;
  int historyMaxCount_ = 0;
  unsigned fvOptions_ = fvPrintTableBackground;
  std::string serverRoot_;
  std::string markText_;
  bool markCase_ = false;
};

}  // namespace kniga
