// The page view over one document viewer, with a top-level history of its
// own. It stands in the window where the frame viewer goes, behind the same
// seam, so that pages without frames work today.
#pragma once

#include <string>
#include <vector>

#include "shell/PageView.h"

namespace kniga {

class TDocViewer;

class TSinglePageView : public TPageView {
 public:
  explicit TSinglePageView(QWidget* parent);
  ~TSinglePageView() override;

  QWidget* Widget() override;
  void OpenFile(const std::string& name) override;
  void OpenImageFile(const std::string& name) override;
  void StepBack() override;
  void StepForward() override;
  bool BackButtonEnabled() const override;
  bool FwdButtonEnabled() const override;
  int HistoryIndex() const override { return index_; }
  int HistoryCount() const override { return int(history_.size()); }
  std::string CurrentFileName() const override;
  std::string LinkURL() const override { return linkURL_; }
  std::string ExpandLinkName(const std::string& name) const override;
  void SelectAllInPage() override;
  void CopyFromPage() override;
  bool FindInPage(const std::string& text, bool matchCase) override;

  TDocViewer* Viewer() const { return viewer_; }
  static constexpr int HistoryMaxCount = 12;

 private:
  struct TEntry {
    std::string File;
    int Position = 0;
  };
  void Load(const std::string& name, bool image);
  void GoTo(int index);
  void LinkClicked(const std::string& url, bool& handled);

  TDocViewer* viewer_;
  std::vector<TEntry> history_;  // newest first
  int index_ = 0;
  std::string linkURL_;
};

}  // namespace kniga
