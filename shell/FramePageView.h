// The page view over the frame viewer: what the main window shows its
// pages in, frame sets included.
#pragma once

#include "shell/PageView.h"

namespace kniga {

// Names alone are enough here, since the class holds just a pointer; the source file includes the
// full headers.
class TFrameViewer;
class TDocViewer;

class TFramePageView : public TPageView {
 public:
  // events: false for the search's hidden viewer, which raises none.
  TFramePageView(QWidget* parent, bool events);

  QWidget* Widget() override;
  void OpenFile(const std::string& name) override;
  void OpenImageFile(const std::string& name) override;
  void StepBack() override;
  void StepForward() override;
  bool BackButtonEnabled() const override;
  bool FwdButtonEnabled() const override;
  int HistoryIndex() const override;
  int HistoryCount() const override;
  std::string CurrentFileName() const override;
  std::string LinkURL() const override;
  std::string ExpandLinkName(const std::string& name) const override;
  bool LinkStaysInFrames(const std::string& target) const override;
  int ScrollPosition() const override;
  void SetScrollPosition(int y) override;
  QString PageTitle() const override;
  bool PrintPage(TPagePrinter& printer) const override;
  int Zoom() const override;
  void SetZoom(int percent) override;
  // The names returned here are the ones LoadFramePage takes, so a set of frames can be noted and
  // filled again later.
  TFramePages FramePages() const override;
  bool LoadFramePage(const std::string& frame, const std::string& file) override;
  // Pairs of frame name and scroll position, to be given back through SetFrameScroll once the
  // frames have their pages.
  TFrameScrolls FrameScrolls() const override;
  void SetFrameScroll(const std::string& frame, int y) override;
  void SelectAllInPage() override;
  void CopyFromPage() override;
  bool FindInPage(const std::string& text, bool matchCase) override;
  bool FindInPageBack(const std::string& text, bool matchCase, bool fromEnd) override;
  void SetHitMarks(const std::string& text, bool matchCase) override;
  int HitMarkCount() const override;

  // For callers that need more of the frame viewer than the page view interface offers.
  TFrameViewer* Viewer() const { return viewer_; }

 private:
  // Set once in the constructor. No destructor is declared here, so the widget's lifetime rests
  // with its Qt parent.
  TFrameViewer* viewer_;
};

}  // namespace kniga
