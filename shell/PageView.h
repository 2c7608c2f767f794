// What the main window needs of the control that shows the pages: opening
// files, the top-level history, the current file, links, selection, copy
// and find. The window talks only to this, so the control behind it can be
// exchanged without touching the window.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kniga {

class TPagePrinter;

class TPageView {
 public:
  virtual ~TPageView() = default;

  virtual QWidget* Widget() = 0;

  // Opens a file at the top level, with a history entry; raises
  // "Can't locate file: " for a missing one.
  virtual void OpenFile(const std::string& name) = 0;
  virtual void OpenImageFile(const std::string& name) = 0;

  virtual void StepBack() = 0;
  virtual void StepForward() = 0;
  virtual bool BackButtonEnabled() const = 0;
  virtual bool FwdButtonEnabled() const = 0;
  // The top-level history: the entry shown (0 the newest) and how many.
  virtual int HistoryIndex() const = 0;
  virtual int HistoryCount() const = 0;

  // The absolute name of the top document; empty before the first open.
  virtual std::string CurrentFileName() const = 0;
  // The last clicked link as written, and a link made a full file name.
  virtual std::string LinkURL() const = 0;
  virtual std::string ExpandLinkName(const std::string& name) const = 0;
  // Whether a page link with this target belongs inside the frame set shown
  // (the view loads it into its frame) instead of replacing the view.
  virtual bool LinkStaysInFrames(const std::string& target) const { return false; }

  // How far the page shown is scrolled down, in pixels (a frame set: its
  // active frame's), and a scroll there once it is laid out.
  virtual int ScrollPosition() const { return 0; }
  virtual void SetScrollPosition(int) {}
  // The named frames of the frame set shown, each with the page it holds
  // (nested sets' frames too); empty for a plain page.
  using TFramePages = std::vector<std::pair<std::string, std::string>>;
  virtual TFramePages FramePages() const { return {}; }
  // Loads a page into a named frame of the set shown, as a followed link
  // does; false when the set has no such frame.
  virtual bool LoadFramePage(const std::string&, const std::string&) { return false; }
  // How far each named frame of the set shown is scrolled down, and a
  // scroll of one of them; nothing for a plain page.
  using TFrameScrolls = std::vector<std::pair<std::string, int>>;
  virtual TFrameScrolls FrameScrolls() const { return {}; }
  virtual void SetFrameScroll(const std::string&, int) {}
  // The page zoom in percent, for every page and frame shown from now on.
  virtual int Zoom() const { return 100; }
  virtual void SetZoom(int) {}
  // The title of the page shown, as the user reads it; empty without one.
  virtual QString PageTitle() const { return {}; }
  // Adds the page shown (a frame set: its active frame's, or every frame's
  // when none is active) to a print job; false, with the printer's error,
  // when it could not.
  virtual bool PrintPage(TPagePrinter& printer) const = 0;

  virtual void SelectAllInPage() = 0;
  virtual void CopyFromPage() = 0;
  // Finds text after the caret, selects it and scrolls it into view.
  virtual bool FindInPage(const std::string& text, bool matchCase) = 0;
  // The hit before the selected one (before the caret when none is), or
  // with fromEnd the page's last hit: FindInPage's stops in reverse.
  virtual bool FindInPageBack(const std::string&, bool, bool) { return false; }
  // Marks every hit of text in the page shown (every frame of a frame set)
  // and in the pages shown after it, under the text and apart from the
  // selection; an empty text takes the marks away.
  virtual void SetHitMarks(const std::string&, bool) {}
  virtual int HitMarkCount() const { return 0; }

  // Raised whenever the history changes.
  std::function<void()> OnHistoryChange;
  // Raised for every clicked link; setting handled stops the control's own
  // routing of it.
  std::function<void(const std::string& target, const std::string& url, bool& handled)> OnHotSpotTargetClick;
  // Ctrl and the wheel over the page, by notches (positive: zoom in).
  std::function<void(int notches)> OnZoomWheel;
};

}  // namespace kniga
