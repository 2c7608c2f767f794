/*
 * Shows one page at a time in a document viewer and keeps the list of visited pages beside it. A
 * newly opened page, also one reached by a link, passes through Load, which cuts the forward
 * entries and adds a newest one; stepping passes through GoTo, which only moves index_. Both store
 * the viewer's position in the entry being left before the viewer changes, and call
 * OnHistoryChange last.
 */
#include "shell/SinglePageView.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <stdexcept>

#include "base/FileLookup.h"
#include "layout/SectionList.h"
#include "layout/TextCollectors.h"
#include "platform/TextConvert.h"
#include "viewer/DocViewer.h"

namespace kniga {

TSinglePageView::TSinglePageView(QWidget* parent) : viewer_(new TDocViewer(parent)) {
  viewer_->setObjectName("wb");
  viewer_->OnHotSpotClick = [this](TDocViewer*, const std::string& url, bool& handled) { LinkClicked(url, handled); };
}

TSinglePageView::~TSinglePageView() = default;

QWidget* TSinglePageView::Widget() { return viewer_; }

std::string TSinglePageView::CurrentFileName() const { return viewer_->CurrentFile(); }

void TSinglePageView::Load(const std::string& name, bool image) {
  const size_t hash = name.find('#');
  const std::string file = name.substr(0, hash);
  // Checked before anything changes, so a missing file leaves page and history as they were.
  if (!FindFile(file)) throw std::runtime_error("Can't locate file: " + file);
  if (!history_.empty()) history_[size_t(index_)].Position = viewer_->SavedPosition();
  if (image)
    viewer_->OpenImageFile(name);
  else
    viewer_->OpenFile(name);
  // The forward part goes; the new page is the newest entry.
  history_.erase(history_.begin(), history_.begin() + index_);
  // With index_ 2 of 5 entries, the two newer ones are gone by now; the page just left ends up at
  // 1 and the total is 4.
  index_ = 0;
  history_.insert(history_.begin(), TEntry{viewer_->CurrentFile(), 0});
  if (int(history_.size()) > HistoryMaxCount) history_.resize(HistoryMaxCount);
  if (OnHistoryChange) OnHistoryChange();
}

void TSinglePageView::OpenFile(const std::string& name) { Load(name, false); }

void TSinglePageView::OpenImageFile(const std::string& name) { Load(name, true); }

void TSinglePageView::GoTo(int index) {
  // Steps past either end are dropped here, so StepBack and StepForward need no check of their
  // own.
  if (index == index_ || index < 0 || index >= int(history_.size())) return;
  history_[size_t(index_)].Position = viewer_->SavedPosition();
  const TEntry& entry = history_[size_t(index)];
  // The viewer is called directly, since Load would erase the forward entries.
  if (entry.File != viewer_->CurrentFile()) viewer_->OpenFile(entry.File);
  viewer_->RestorePosition(entry.Position);
  index_ = index;
  if (OnHistoryChange) OnHistoryChange();
}

void TSinglePageView::StepBack() { GoTo(index_ + 1); }
void TSinglePageView::StepForward() { GoTo(index_ - 1); }
// The cast to int makes an empty history compare 0 with -2, which is false; unsigned arithmetic
// would wrap to a huge number.
bool TSinglePageView::BackButtonEnabled() const { return index_ <= int(history_.size()) - 2; }
bool TSinglePageView::FwdButtonEnabled() const { return index_ > 0; }

std::string TSinglePageView::ExpandLinkName(const std::string& name) const { return viewer_->ExpandLinkName(name); }

void TSinglePageView::LinkClicked(const std::string& url, bool& handled) {
  linkURL_ = url;
  handled = false;
  // The host may claim the link first. If it does not, the link counts as handled here even when
  // no file is found.
  if (OnHotSpotTargetClick) OnHotSpotTargetClick(viewer_->LinkTarget, url, handled);
  if (handled) return;
  handled = true;
  const size_t hash = url.find('#');
  const std::string file = url.substr(0, hash);
  // "#notes" scrolls within this page and adds no history entry; an empty URL does nothing.
  if (file.empty()) {
    if (hash != std::string::npos) viewer_->ScrollToAnchor(url.substr(hash + 1));
    return;
  }
  const std::string full = viewer_->ExpandLinkName(file);
  if (FindFile(full)) OpenFile(hash == std::string::npos ? full : full + url.substr(hash));
}

void TSinglePageView::SelectAllInPage() {
  TSectionList& doc = viewer_->Document();
  doc.SelStart = 0;
  doc.SelEnd = std::numeric_limits<int>::max() / 2;
  viewer_->Repaint();
}

void TSinglePageView::CopyFromPage() {
  TSectionList& doc = viewer_->Document();
  const int codePage = SelectionCodePage(doc);
  CopySelection(doc, [codePage](const std::string& text) {
    if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(ToQString(text, codePage));
  });
}

bool TSinglePageView::FindInPage(const std::string& text, bool matchCase) {
  return viewer_->SearchText(text, matchCase);
}

}  // namespace kniga
