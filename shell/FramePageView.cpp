/*
 * Carries out the page view interface on one frame viewer, largely by passing calls straight
 * through. Scrolling and the title's code page go through the viewer's active document, and the
 * per-frame calls go through its current frame set; either may be absent, and each such call then
 * has a harmless answer. Events travel the other way, through callbacks that the owner may assign
 * after construction.
 */
#include "shell/FramePageView.h"

#include "base/CodePage.h"
#include "frames/FramePrint.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"

namespace kniga {

TFramePageView::TFramePageView(QWidget* parent, bool events) : viewer_(new TFrameViewer(parent)) {
  viewer_->setObjectName(events ? "wb" : "wb2");
  viewer_->SetDefFontName("Times New Roman");
  viewer_->SetDefPreFontName("Courier New");
  viewer_->SetHistoryMaxCount(12);
  viewer_->SetCharSet(1);
  viewer_->SetNoSelect(false);
  // The hidden viewer gets only the shared font, history and selection settings; it keeps its own
  // options and cursor and reports no events.
  if (!events) return;
  viewer_->SetFvOptions(fvNoBorder | fvPrintTableBackground);
  viewer_->setCursor(Qt::IBeamCursor);
  // The inner test runs when the event comes, not now, so an owner can set or clear its callback
  // at any time.
  viewer_->OnHistoryChange = [this](TFrameViewer*) {
    if (OnHistoryChange) OnHistoryChange();
  };
  // The flag handled is passed on by reference, so the owner's decision reaches the frame viewer.
  // With no callback set it keeps the value the viewer gave it.
  viewer_->OnHotSpotTargetClick = [this](TFrameViewer*, TDocViewer*, const std::string& target,
                                         const std::string& url, bool& handled) {
    if (OnHotSpotTargetClick) OnHotSpotTargetClick(target, url, handled);
  };
  viewer_->OnZoomWheel = [this](TFrameViewer*, int notches) {
    if (OnZoomWheel) OnZoomWheel(notches);
  };
}

int TFramePageView::Zoom() const { return viewer_->Zoom(); }
void TFramePageView::SetZoom(int percent) { viewer_->SetZoom(percent); }

QWidget* TFramePageView::Widget() { return viewer_; }
void TFramePageView::OpenFile(const std::string& name) { viewer_->OpenFile(name); }
void TFramePageView::OpenImageFile(const std::string& name) { viewer_->OpenImageFile(name); }
void TFramePageView::StepBack() { viewer_->StepBack(); }
void TFramePageView::StepForward() { viewer_->StepForward(); }
bool TFramePageView::BackButtonEnabled() const { return viewer_->BackButtonEnabled(); }
bool TFramePageView::FwdButtonEnabled() const { return viewer_->FwdButtonEnabled(); }
int TFramePageView::HistoryIndex() const { return viewer_->HistoryIndex(); }
int TFramePageView::HistoryCount() const { return viewer_->HistoryCount(); }
std::string TFramePageView::CurrentFileName() const { return viewer_->CurrentFileName(); }
std::string TFramePageView::LinkURL() const { return viewer_->LinkURL; }
std::string TFramePageView::ExpandLinkName(const std::string& name) const { return viewer_->ExpandLinkName(name); }
bool TFramePageView::LinkStaysInFrames(const std::string& target) const {
  return viewer_->TargetStaysInFrames(target);
}
bool TFramePageView::FindInPage(const std::string& text, bool matchCase) { return viewer_->FindInPage(text, matchCase); }
bool TFramePageView::FindInPageBack(const std::string& text, bool matchCase, bool fromEnd) {
  return viewer_->FindInPageBack(text, matchCase, fromEnd);
}
void TFramePageView::SetHitMarks(const std::string& text, bool matchCase) { viewer_->SetHitMarks(text, matchCase); }
int TFramePageView::HitMarkCount() const { return viewer_->HitMarkCount(); }

// Without an active document the answer is 0, the same as for a page at its top.
int TFramePageView::ScrollPosition() const {
  const TDocViewer* v = viewer_->ActiveViewer();
  return v ? v->ScrollTop() : 0;
}

void TFramePageView::SetScrollPosition(int y) {
  if (TDocViewer* v = viewer_->ActiveViewer()) v->SetScrollTop(y);
}

// Pairs each named frame of the current set with its source; the list is empty when there is no
// set.
TPageView::TFramePages TFramePageView::FramePages() const {
  TFramePages pages;
  if (const TFrameSet* set = viewer_->CurrentSet())
    for (const auto& [name, frame] : set->FrameNames) pages.emplace_back(name, frame->Source);
  return pages;
}

// False means there is no set or no frame of that name. True means only that the frame was found
// and the load was asked for, not that the file opened.
bool TFramePageView::LoadFramePage(const std::string& frame, const std::string& file) {
  TFrameSet* set = viewer_->CurrentSet();
  if (!set) return false;
  const auto it = set->FrameNames.find(frame);
  if (it == set->FrameNames.end()) return false;
  viewer_->LoadIntoFrame(it->second, file, "", false, false);
  return true;
}

// Frames that have no viewer are left out, so this list can be shorter than the one from
// FramePages.
TPageView::TFrameScrolls TFramePageView::FrameScrolls() const {
  TFrameScrolls scrolls;
  if (const TFrameSet* set = viewer_->CurrentSet())
    for (const auto& [name, frame] : set->FrameNames)
      if (frame->Viewer) scrolls.emplace_back(name, frame->Viewer->ScrollTop());
  return scrolls;
}

// A name missing from the current set, or a frame with no viewer, is ignored, so positions kept
// from another set do nothing.
void TFramePageView::SetFrameScroll(const std::string& frame, int y) {
  TFrameSet* set = viewer_->CurrentSet();
  if (!set) return;
  const auto it = set->FrameNames.find(frame);
  if (it != set->FrameNames.end() && it->second->Viewer) it->second->Viewer->SetScrollTop(y);
}

QString TFramePageView::PageTitle() const {
  const std::string& title = viewer_->DocumentTitle();
  TDocViewer* v = viewer_->ActiveViewer();
  // The title comes as bytes. A code page known for the active document wins, and 0 or no document
  // means the system's.
  const int codePage = v && v->Document().PageCodePage ? v->Document().PageCodePage : SystemCodePage();
  const std::u16string u = TCodePage::Get(codePage).ToUtf16(title);
  // simplified trims the ends and turns each run of white space into one space, so a title broken
  // over two lines in the page becomes one line.
  return QString::fromUtf16(u.data(), qsizetype(u.size())).simplified();
}

void TFramePageView::SelectAllInPage() { viewer_->SelectAllInPage(); }

void TFramePageView::CopyFromPage() { viewer_->CopyFromPage(); }

bool TFramePageView::PrintPage(TPagePrinter& printer) const { return PrintFrameViewer(*viewer_, printer); }

}  // namespace kniga
