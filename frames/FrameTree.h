// The tree a frame viewer shows: a top frame set, nested frame sets and
// frames, each a panel. A frame shows one page in its own TDocViewer, or a
// nested set read from a frame-set document; an ordinary page is a top set
// with a single frame.
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Surface.h"
#include "builder/FrameSetReader.h"
#include "platform/TimeSource.h"

namespace kniga {

class TDocViewer;
class TFrameViewer;
class TFrameSet;
class TSubFrameSet;
class TfvFrame;

// One entry of a frame's history: a place in a page, the navigation's
// sequence number and the page's form values.
struct PositionObj {
  int EntryPos = 0;
  int EntrySeq = 0;
  std::unique_ptr<std::vector<std::vector<std::string>>> EntryForm;
};

// The common panel of frames and sets.
class TFrameBase : public QWidget {
  Q_OBJECT
 public:
  TFrameBase(QWidget* parent, TFrameSet* top, TSubFrameSet* parentSet);

  TFrameSet* TopSet;
  TSubFrameSet* ParentSet;
  int FrameCharSet = 1;
  bool Unloaded = false;

  // Adds the frames below this one to the top set's frame list.
  virtual void RegisterFrames() = 0;
  // Mouse on a border, in this panel's coordinates; `sender` is the panel
  // the mouse is over (it gets the cursor).
  virtual void BorderMouseDown(QWidget* sender, QPoint p);
  virtual void BorderMouseMove(QWidget* sender, QPoint p);
  virtual void BorderMouseUp(QWidget* sender, QPoint p);
  // Whether the first and the last edge of this panel may not be dragged.
  virtual void CollectNoResize(bool& first, bool& last) = 0;
  virtual void LoadContent() = 0;
  // Loads the content again after UnloadContent; `position` >= 0 is the
  // place for a single viewer, -1 each frame's own saved place.
  virtual void ReloadContent(int position) = 0;
  virtual void UnloadContent() = 0;
  // Works out the sizes of nested rows and columns for this extent.
  virtual void PlaceFrames(int width, int height) = 0;

 protected:
  QPoint InParent(QPoint p) const { return p + pos(); }
};

class TfvFrame : public TFrameBase {
  Q_OBJECT
 public:
  // A frame of `parentSet` from the attributes of its tag (none for an
  // empty frame); `setFile` is the frame-set document and `docBase` its
  // BASE, against which the source is resolved.
  TfvFrame(TSubFrameSet* parentSet, const TAttributeList* attrs, const std::string& setFile,
           const std::string& docBase);
  ~TfvFrame() override;

  std::string FrameName;
  std::string Source;
  std::string OrigSource;
  std::string Anchor;
  bool NoResize = false;
  bool NoScroll = false;
  int FrameMarginWidth = 10;
  int FrameMarginHeight = 5;
  TDocViewer* Viewer = nullptr;
  TSubFrameSet* SubSet = nullptr;
  int Bevel = 0;
  TColor BorderColor = NoColor;

  // Frame history, newest first (HistIndex 0 is the newest).
  struct THistEntry {
    std::string Name;
    TSubFrameSet* Set = nullptr;  // owned by the frame while in the history
    PositionObj Pos;
  };
  std::vector<THistEntry> Hist;
  int HistIndex = 0;
  std::unique_ptr<TTicker> RefreshTimer;
  std::string RefreshTarget;

  void RegisterFrames() override;
  void BorderMouseMove(QWidget* sender, QPoint p) override;
  void CollectNoResize(bool& first, bool& last) override;
  void LoadContent() override;
  void ReloadContent(int position) override;
  void UnloadContent() override;
  void PlaceFrames(int width, int height) override;

  // The frame whose viewer `viewer` is (its OwnerFrame as a frame), or
  // null: a viewer no frame holds any more waits to be deleted.
  static TfvFrame* Holding(const TDocViewer* viewer);
  // The area inside the bevel.
  QRect ClientRect() const;
  void CreateViewer();
  // Shows the page that says the frame's document could not be loaded.
  void ShowLoadError(const std::string& name);
  // Reads the frame-set document `name` into a new nested set shown by the
  // frame; loads its frames.
  TSubFrameSet* LoadSubSet(const std::string& name);
  // Frees the viewer, keeping the bookkeeping of the top set right.
  void FreeViewer();
  // The same for a viewer already taken out of the frame.
  void ReleaseViewer(TDocViewer* viewer);
  // Frees a nested set that no history entry holds any more.
  void FreeSubSetIfUnheld(TSubFrameSet* set);
  void SetBevel(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  friend class TFrameViewer;
  friend class TSubFrameSet;
  std::string setFile_;
};

class TSubFrameSet : public TFrameBase {
  Q_OBJECT
 public:
  TSubFrameSet(QWidget* parent, TFrameSet* top, TSubFrameSet* parentSet);
  ~TSubFrameSet() override;

  std::vector<TFrameBase*> Children;  // owned, in document order
  bool IsRows = false;
  std::vector<TDimSpec> DimSpec;
  std::vector<int> DimSize;
  std::vector<int> BorderPos;
  int TotalSize = 0;
  std::vector<bool> Locked;
  int OuterBevel = 0;
  int FrameBorder = 2;
  TColor BorderColor = NoColor;
  std::string SetBase, SetBaseTarget;
  int DragIndex = -1;
  // Refresh of the set by a META element.
  int RefreshDelay = 0;
  std::string RefreshURL;
  std::unique_ptr<TTicker> RefreshTimer;

  int DimCount() const { return int(DimSpec.size()); }
  void RegisterFrames() override;
  void BorderMouseDown(QWidget* sender, QPoint p) override;
  void BorderMouseMove(QWidget* sender, QPoint p) override;
  void BorderMouseUp(QWidget* sender, QPoint p) override;
  void CollectNoResize(bool& first, bool& last) override;
  void LoadContent() override;
  void ReloadContent(int position) override;
  void UnloadContent() override;
  void PlaceFrames(int width, int height) override;

  virtual void RefreshTimerFired();
  virtual void ClearFrameSet();
  virtual void FinishFrameSet();
  // The area inside the outer bevel, where the children go.
  QRect ClientRect() const;
  // Gives every child its place for the current client area, by the
  // computed sizes.
  void LayoutChildren();
  void StartRefresh();
  void StopRefresh();
  // The frames of this set and of every set nested in it.
  void CollectFrames(std::vector<TfvFrame*>& out) const;
  // The border index under an axis position, or -1.
  int BorderAt(int pos) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  int AxisPos(QPoint p) const { return (IsRows ? p.y() : p.x()) - OuterBevel; }
  void ShowDragLine(int pos);

  QWidget* dragLine_ = nullptr;
  // The top set itself (made without a top set to count in).
  const bool isTop_;
};

class TFrameSet : public TSubFrameSet {
  Q_OBJECT
 public:
  TFrameSet(TFrameViewer* owner);
  ~TFrameSet() override;

  std::string Title;
  std::string CurrentFile;
  std::map<std::string, TfvFrame*> FrameNames;  // upper-cased names
  std::vector<TDocViewer*> Viewers;
  std::vector<TfvFrame*> Frames;
  TSubFrameSet* DragSet = nullptr;
  int LastWidth = -1, LastHeight = -1;
  int NestDepth = 0;
  TDocViewer* ActiveViewer = nullptr;
  TFrameViewer* FrameViewer;
  // The frames and nested sets alive in the tree, bounded by MaxPanels.
  int LivePanels = 0;
  // Whether the top document was a frame-set document.
  bool IsFrameSetDoc = false;

  // Frames and nested sets one tree holds at most, whatever its documents
  // say (a frame set that includes itself, or thousands of FRAME tags).
  static constexpr int MaxPanels = 128;
  // Frame documents loaded inside each other; deeper frames stay empty.
  static constexpr int MaxNestDepth = 4;

  void RegisterFrames() override;
  void ClearFrameSet() override;
  void FinishFrameSet() override;
  void RefreshTimerFired() override;

  void LoadFrameSet(const std::string& fileName, const std::string& anchor);
  // Sizes the whole tree for the set's client area when that changed, or
  // always with `force`.
  void SizeToClient(bool force);
  void RepaintFrames();
  // Removes every name that points to a frame of `set` (the set leaves the
  // screen), or registers them again.
  void UnregisterNames(const TSubFrameSet* set);
  void RegisterNames(const TSubFrameSet* set);

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace kniga
