// The frame viewer's navigation: opening at the top level, links routed by
// their target, loading into a frame, the two-level history and the visited
// list.
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <set>

#include "base/BookLinks.h"
#include "base/FileLookup.h"
#include "base/StringHelpers.h"
#include "frames/FrameNames.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"

namespace kniga {
namespace {

// The sequence number of frame history entries, for the whole program: back
// undoes the newest frame navigation first.
int NextSeqNo = 10;

// Keeps the processing flag on for the length of a scope. The destructor switches it off on early
// returns and exceptions too, so a failed load does not leave the viewer refusing further
// navigation.
struct TProcessingScope {
  std::function<void(bool)> set;
  explicit TProcessingScope(std::function<void(bool)> s) : set(std::move(s)) { set(true); }
  ~TProcessingScope() { set(false); }
};

// The anchor keeps its hash: "a.htm#top" gives "a.htm" and "#top", so file + anchor restores the
// name. Without a hash the anchor is empty.
void SplitAnchor(const std::string& name, std::string& file, std::string& anchor) {
  const size_t hash = name.find('#');
  file = name.substr(0, hash);
  anchor = hash == std::string::npos ? "" : name.substr(hash);
}

// Opens a page in a viewer by its kind.
void OpenInViewer(TDocViewer* v, const std::string& name, const std::string& anchor, const std::string& base) {
  if (IsImageFileName(name)) {
    v->OpenImageFile(name);
  } else if (IsTextFileName(name)) {
    v->OpenTextFile(name);
  } else {
    // Only this kind of page gets the frame base and the anchor; for images and text files the
    // anchor is dropped.
    v->SetFrameBase(base);
    v->OpenFile(name + anchor);
  }
}

}  // namespace

void TFrameViewer::RaiseHistoryChange() {
  if (OnHistoryChange) OnHistoryChange(this);
}

// An index out of range answers a static empty string, so the returned reference is valid in that
// case as well.
const std::string& TFrameViewer::HistoryTitle(int i) const {
  static const std::string none;
  return i >= 0 && i < int(history_.size()) ? history_[size_t(i)].Title : none;
}

// --- Names ----------------------------------------------------------------------------

std::string TFrameViewer::ExpandLinkName(const std::string& name) const {
  // The rules run from most to least specific: links inside a book, names that are already
  // absolute, the base of the page or its sets, and finally the folder of the current document.
  if (auto inBook = BookLinkPath(name, ActiveViewer() ? ActiveViewer()->CurrentFile() : CurrentFileName()))
    return AbsoluteName(*inBook);
  const std::string s = UrlToFileNameBase(TrimCtl(name), serverRoot_);
  // A colon as second character, as in "C:/a.htm", or two leading slashes mark a full name, which
  // no base may change.
  if ((s.size() > 1 && s.find(':') == 1) || s.rfind("//", 0) == 0) return s;
  if (!s.empty() && s[0] == '/') return AbsoluteName(s);
  TDocViewer* active = ActiveViewer();
  // The page's own base wins; failing that, the nearest enclosing set that has one supplies it.
  std::string base = active ? active->Base() : "";
  if (base.empty() && active) {
    TfvFrame* frame = TfvFrame::Holding(active);
    for (TSubFrameSet* set = frame ? frame->ParentSet : nullptr; set && base.empty(); set = set->ParentSet)
      base = set->SetBase;
  }
  if (base.empty() && currentSet_) base = currentSet_->SetBase;
  // This special base switches the joining off: the name is returned just as it was converted.
  if (UpperAscii(base) == "DOSPATH") return s;
  if (!base.empty()) return UrlToFileName(base) + s;
  if (active) return active->ExpandLinkName(s);
  return AbsoluteName(FolderOf(CurrentFileName()) + s);
}

// An empty target counts as the link's own frame. "_TOP" answers false unless a frame bears that
// name, and a plain page answers false for every target.
bool TFrameViewer::TargetStaysInFrames(const std::string& target) const {
  if (!currentSet_ || !currentSet_->IsFrameSetDoc) return false;
  const std::string upper = UpperAscii(target);
  return upper.empty() || upper == "_SELF" || upper == "_PARENT" || currentSet_->FrameNames.count(upper) > 0;
}

// --- Top level ------------------------------------------------------------------------

void TFrameViewer::OpenFile(const std::string& name) {
  if (Processing()) return;
  std::string file, anchor;
  SplitAnchor(name, file, anchor);
  // Checked before anything is touched, so a missing file leaves the view and its history as they
  // were.
  if (file.empty() || !FileExists(file)) throw EfvLoadError("Can't locate file: " + file);
  TProcessingScope busy([this](bool on) { SetProcessing(on); });
  busyViewers_.clear();
  // A failed open throws past the next two lines, so only documents that did open are recorded as
  // visited.
  TopLevelOpen(file, anchor);
  RecordVisit(file + anchor);
  MarkVisitedLinks();
}

void TFrameViewer::OpenImageFile(const std::string& name) {
  if (IsImageFileName(name)) OpenFile(name);
}

// Another file gets a new set, which replaces the old one only after it has loaded; the file
// already shown is loaded again into its present set. The history entry comes last in both cases
// because AddTopEntry reads the new state from currentSet_.
void TFrameViewer::TopLevelOpen(const std::string& file, const std::string& anchor) {
  TFrameSet* old = currentSet_;
  if (!SameNameNoCase(file, old->CurrentFile)) {
    auto* set = new TFrameSet(this);
    set->setGeometry(rect());
    // The new set loads beneath the old one, which stays visible until the swap.
    set->stackUnder(old);
    set->show();
    try {
      set->LoadFrameSet(file, anchor);
    } catch (...) {
      // currentSet_ still points to the old set here, so deleting the new one undoes the attempt.
      delete set;
      throw;
    }
    const int position = old->Viewers.size() == 1 ? old->Viewers.front()->SavedPosition() : 0;
    old->UnloadContent();
    currentSet_ = set;
    set->raise();
    set->RepaintFrames();
    // Focus moves before the old set is hidden, since Qt would otherwise pass it on by itself when
    // a focused widget disappears.
    HandOverFocus(old);
    old->hide();
    AddTopEntry(old, position, true);
  } else {
    const int position = old->Viewers.size() == 1 ? old->Viewers.front()->SavedPosition() : 0;
    old->LoadFrameSet(file, anchor);
    AddTopEntry(old, position, false);
  }
}

// A set lives as long as it is the current one or a history entry points to it. Callers must
// therefore change history_ and currentSet_ first and call this afterwards.
void TFrameViewer::FreeSetIfUnheld(TFrameSet* set) {
  if (!set || set == currentSet_) return;
  for (const TTopEntry& e : history_)
    if (e.Set == set) return;
  // The set may hold the viewer whose event led here.
  set->hide();
  set->deleteLater();
}

// The list runs from newest to oldest, with historyIndex_ at the page shown. With C, B, A and B
// shown, opening D updates B's entry, drops C and leaves D, B, A with index 0. The position passed
// in belongs to the page being left.
void TFrameViewer::AddTopEntry(TFrameSet* oldSet, int position, bool newSet) {
  if (historyMaxCount_ <= 0 || currentSet_->CurrentFile.empty()) {
    if (newSet) FreeSetIfUnheld(oldSet);
    return;
  }
  // With no entries yet there is nothing to update, and the replaced set cannot be reached again.
  if (history_.empty()) {
    if (newSet) FreeSetIfUnheld(oldSet);
  } else {
    TTopEntry& e = history_[size_t(historyIndex_)];
    // On a load into the same set, the old entry and the new one both point to that set and differ
    // in position.
    TFrameSet* s = newSet ? oldSet : currentSet_;
    e.Name = s->CurrentFile;
    e.Set = s;
    e.Title = s->Title;
    e.Position = position;
    if (newSet) DropForwardEntries(oldSet);
  }
  std::vector<TFrameSet*> dropped;
  for (int i = 0; i < historyIndex_; ++i) dropped.push_back(history_[size_t(i)].Set);
  history_.erase(history_.begin(), history_.begin() + historyIndex_);
  historyIndex_ = 0;
  history_.insert(history_.begin(), TTopEntry{currentSet_->CurrentFile, currentSet_, currentSet_->Title, 0});
  // With a maximum of 2, the list D, B, A loses A, the oldest.
  while (int(history_.size()) > historyMaxCount_) {
    dropped.push_back(history_.back().Set);
    history_.pop_back();
  }
  // Several entries may share one set; sorting and removing duplicates makes sure each is offered
  // for release once, after the list has its final form.
  std::sort(dropped.begin(), dropped.end());
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
  for (TFrameSet* s : dropped) FreeSetIfUnheld(s);
  RaiseHistoryChange();
}

void TFrameViewer::GoToTopEntry(int i) {
  // An index outside the list is simply ignored, which lets StepBack and StepForward pass the
  // neighbouring index unchecked.
  if (i == historyIndex_ || i < 0 || i >= int(history_.size()) || Processing()) return;
  TProcessingScope busy([this](bool on) { SetProcessing(on); });
  // The entry being left takes the present title and scroll position, so that a later return finds
  // them.
  if (!currentSet_->CurrentFile.empty()) {
    TTopEntry& cur = history_[size_t(historyIndex_)];
    cur.Title = currentSet_->Title;
    cur.Position = currentSet_->Viewers.empty() ? 0 : currentSet_->Viewers.front()->SavedPosition();
  }
  TTopEntry& e = history_[size_t(i)];
  TFrameSet* set = e.Set;
  if (set != currentSet_) {
    TFrameSet* old = currentSet_;
    old->UnloadContent();
    currentSet_ = set;
    // The set was left at another zoom perhaps; its pages come back at this one.
    ForEachViewer([this](TDocViewer* d) { d->SetZoom(zoom_); });
    // No real size is -1, so the size remembered from the last showing cannot match the present
    // one.
    set->LastWidth = set->LastHeight = -1;
    set->setGeometry(rect());
    set->stackUnder(old);
    set->show();
    set->SizeToClient(true);
    // The pages have to be back before hit marks and a scroll position can be applied to them.
    set->ReloadContent(-1);
    // Its pages were marked for whatever was searched when it was shown.
    for (TDocViewer* v : set->Viewers) v->SetHitMarks(markText_, markCase_);
    if (set->Viewers.size() == 1) set->Viewers.front()->RestorePosition(e.Position);
    set->raise();
    set->RepaintFrames();
    HandOverFocus(old);
    old->hide();
  } else if (!set->Viewers.empty()) {
    // Both entries share the set on show, so moving between them only takes a scroll.
    set->Viewers.front()->RestorePosition(e.Position);
  }
  historyIndex_ = i;
  RaiseHistoryChange();
  MarkVisitedLinks();
}

// Empties both levels of history but keeps what is shown. The current page has no top-level entry
// afterwards, so the next page opened starts the list afresh and back cannot return to this one.
void TFrameViewer::ClearHistory() {
  const bool any = !history_.empty();
  while (!history_.empty()) {
    TFrameSet* s = history_.back().Set;
    // The entry goes before its set is offered for release, as it would otherwise still count as a
    // holder. A set shared by two entries is freed with the last of them.
    history_.pop_back();
    FreeSetIfUnheld(s);
  }
  if (currentSet_) {
    std::vector<TfvFrame*> frames;
    currentSet_->CollectFrames(frames);
    for (TfvFrame* f : frames) {
      std::vector<TSubFrameSet*> held;
      // The set the frame shows now is left out, since clearing the history must not take it away.
      for (auto& e : f->Hist)
        if (e.Set && e.Set != f->SubSet) held.push_back(e.Set);
      f->Hist.clear();
      f->HistIndex = 0;
      for (TSubFrameSet* s : held) f->FreeSubSetIfUnheld(s);
    }
  }
  historyIndex_ = 0;
  if (any) RaiseHistoryChange();
}

// Any real change clears the whole history, even when the limit grows. Negative values are
// ignored, and 0 keeps AddTopEntry from adding entries.
void TFrameViewer::SetHistoryMaxCount(int v) {
  if (v < 0 || v == historyMaxCount_) return;
  ClearHistory();
  historyMaxCount_ = v;
}

// --- Frame history ----------------------------------------------------------------------

void TFrameViewer::FirstFrameEntry(TfvFrame* frame, const std::string& name, TSubFrameSet* set, int position) {
  // Puts an entry at the front without updating an earlier one or dropping forward entries, unlike
  // AddFrameEntry.
  frame->HistIndex = 0;
  TfvFrame::THistEntry e;
  e.Name = name;
  e.Set = set;
  e.Pos.EntryPos = position;
  e.Pos.EntrySeq = NextSeqNo++;
  frame->Hist.insert(frame->Hist.begin(), std::move(e));
  frame->TopSet->RegisterFrames();
  RaiseHistoryChange();
}

// Call this once the frame holds its new content, because the new entry takes its set from
// frame->SubSet, null for a plain page. The old position goes into the entry being left. Its form
// data is kept only when the name changes; a move within one page leaves the form in the viewer.
void TFrameViewer::AddFrameEntry(TfvFrame* frame, const std::string& name, int newPos,
                                 std::unique_ptr<std::vector<std::vector<std::string>>> form, int oldPos) {
  if (!frame->Hist.empty() && frame->HistIndex < int(frame->Hist.size())) {
    TfvFrame::THistEntry& cur = frame->Hist[size_t(frame->HistIndex)];
    cur.Pos.EntryPos = oldPos;
    if (cur.Name != name) cur.Pos.EntryForm = std::move(form);
  }
  // A new step in one frame cancels forward in every frame of the set, as the steps share one
  // order in time.
  DropForwardEntries(frame->TopSet);
  frame->HistIndex = 0;
  TfvFrame::THistEntry e;
  e.Name = name;
  e.Set = frame->SubSet;
  e.Pos.EntryPos = newPos;
  e.Pos.EntrySeq = NextSeqNo++;
  frame->Hist.insert(frame->Hist.begin(), std::move(e));
  frame->TopSet->RegisterFrames();
  RaiseHistoryChange();
}

// Entries before HistIndex are the ones back has left behind. With D, C, B, A and index 2, D and C
// go, leaving B, A with index 0.
void TFrameViewer::DropForwardEntries(TFrameSet* set) {
  std::vector<TfvFrame*> frames;
  set->CollectFrames(frames);
  for (TfvFrame* f : frames) {
    if (f->HistIndex <= 0) continue;
    std::vector<TSubFrameSet*> removed;
    for (int i = 0; i < f->HistIndex && i < int(f->Hist.size()); ++i)
      if (f->Hist[size_t(i)].Set) removed.push_back(f->Hist[size_t(i)].Set);
    f->Hist.erase(f->Hist.begin(), f->Hist.begin() + std::min<size_t>(size_t(f->HistIndex), f->Hist.size()));
    f->HistIndex = 0;
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (TSubFrameSet* s : removed) f->FreeSubSetIfUnheld(s);
  }
}

// Saves the state of the entry being left, then shows the chosen one as a nested set or as a page.
// The list itself stays unchanged, only HistIndex moves, so the same step can be taken the other
// way.
void TFrameViewer::GoToFrameEntry(TfvFrame* frame, int i) {
  if (i == frame->HistIndex || i < 0 || i >= int(frame->Hist.size())) return;
  TProcessingScope busy([this](bool on) { SetProcessing(on); });
  // A refresh still pending belongs to the page being left and must not fire on the one coming up.
  if (frame->RefreshTimer) frame->RefreshTimer->Stop();
  TFrameSet* top = frame->TopSet;
  TfvFrame::THistEntry& cur = frame->Hist[size_t(frame->HistIndex)];
  if (frame->Viewer) {
    cur.Pos.EntryPos = frame->Viewer->SavedPosition();
    cur.Pos.EntryForm = std::make_unique<std::vector<std::vector<std::string>>>(frame->Viewer->TakeFormData());
  } else if (frame->SubSet) {
    // The nested set is only unloaded and hidden, not freed, because its history entry needs it
    // for the way back.
    frame->SubSet->UnloadContent();
    // Names of hidden frames must not catch link targets.
    top->UnregisterNames(frame->SubSet);
    frame->SubSet->hide();
    frame->SubSet = nullptr;
  }
  TfvFrame::THistEntry& e = frame->Hist[size_t(i)];
  if (e.Set) {
    frame->SubSet = e.Set;
    frame->FreeViewer();
    frame->SetBevel(0);
    e.Set->setGeometry(frame->ClientRect());
    e.Set->show();
    e.Set->PlaceFrames(e.Set->width(), e.Set->height());
    e.Set->LayoutChildren();
    e.Set->ReloadContent(-1);
    top->RegisterNames(e.Set);
  } else {
    // The viewer is missing when the frame last showed a nested set; otherwise the existing one is
    // reused.
    if (!frame->Viewer) {
      frame->SetBevel(top->FrameBorder);
      frame->CreateViewer();
    }
    // Entries for the same page differ only in position, so the page is not loaded again unless
    // the viewer is empty.
    if (!SameNameNoCase(frame->Source, e.Name) || frame->Viewer->CurrentFile().empty()) {
      frame->Source = e.Name;
      try {
        OpenInViewer(frame->Viewer, e.Name, "", top->SetBase);
      } catch (const std::exception&) {
        // A page that no longer loads shows its error in the frame and the step still completes,
        // so the user can go on from there.
        frame->ShowLoadError(e.Name);
      }
      // Form data goes in after the load, when the fields exist, and is used once; leaving the
      // page again takes a fresh copy.
      if (e.Pos.EntryForm) {
        frame->Viewer->PutFormData(*e.Pos.EntryForm);
        e.Pos.EntryForm.reset();
      }
    }
    frame->Viewer->RestorePosition(e.Pos.EntryPos);
  }
  frame->Source = e.Name;
  frame->HistIndex = i;
  top->RegisterFrames();
  RaiseHistoryChange();
  MarkVisitedLinks();
}

// Undoes the newest step first: among frames that have an older entry, the one whose present entry
// has the highest number goes back. With frames at 12 and 15, the frame at 15 moves. The top level
// is used only when no frame can step.
void TFrameViewer::StepBack() {
  if (Processing() || !currentSet_) return;
  currentSet_->RegisterFrames();
  TfvFrame* best = nullptr;
  int bestSeq = 0;
  for (TfvFrame* f : currentSet_->Frames) {
    // The cast to int matters for short lists: with one entry the limit is -1 and the frame is
    // skipped, where an unsigned size would wrap round.
    if (f->HistIndex > int(f->Hist.size()) - 2) continue;
    const int seq = f->Hist[size_t(f->HistIndex)].Pos.EntrySeq;
    if (!best || seq > bestSeq) {
      best = f;
      bestSeq = seq;
    }
  }
  if (best)
    GoToFrameEntry(best, best->HistIndex + 1);
  else
    GoToTopEntry(historyIndex_ + 1);
}

// The mirror of StepBack: the lowest number among the next entries goes first. After 15 and then
// 12 were undone, 12 is redone before 15.
void TFrameViewer::StepForward() {
  if (Processing() || !currentSet_) return;
  currentSet_->RegisterFrames();
  TfvFrame* best = nullptr;
  int bestSeq = 0;
  for (TfvFrame* f : currentSet_->Frames) {
    if (f->HistIndex <= 0 || f->HistIndex > int(f->Hist.size())) continue;
    const int seq = f->Hist[size_t(f->HistIndex - 1)].Pos.EntrySeq;
    if (!best || seq < bestSeq) {
      best = f;
      bestSeq = seq;
    }
  }
  if (best)
    GoToFrameEntry(best, best->HistIndex - 1);
  else
    GoToTopEntry(historyIndex_ - 1);
}

// Forward is possible at either level, so one frame with a newer entry is enough even when the
// top-level list is at its front.
bool TFrameViewer::FwdButtonEnabled() const {
  if (historyIndex_ > 0) return true;
  if (!currentSet_) return false;
  for (TfvFrame* f : currentSet_->Frames)
    if (f->HistIndex > 0) return true;
  return false;
}

bool TFrameViewer::BackButtonEnabled() const {
  if (historyIndex_ <= int(history_.size()) - 2) return true;
  if (!currentSet_) return false;
  for (TfvFrame* f : currentSet_->Frames)
    if (f->HistIndex <= int(f->Hist.size()) - 2) return true;
  return false;
}

// --- Links ------------------------------------------------------------------------------

std::string TFrameViewer::ClickTarget(TDocViewer* viewer) const {
  // The link's own target comes first, then the page's default, then that of the nearest enclosing
  // set. An empty answer means the link's own frame.
  if (!viewer->LinkTarget.empty()) return viewer->LinkTarget;
  if (!viewer->BaseTarget().empty()) return viewer->BaseTarget();
  TfvFrame* frame = TfvFrame::Holding(viewer);
  // A set read from a frame's document has that frame's set as its parent.
  for (TSubFrameSet* set = frame ? frame->ParentSet : nullptr; set; set = set->ParentSet)
    if (!set->SetBaseTarget.empty()) return set->SetBaseTarget;
  return "";
}

void TFrameViewer::RouteLinkClick(TDocViewer* viewer, const std::string& url, bool& handled) {
  // Clicks during a load are marked as handled and dropped, so that nothing else acts on them
  // either.
  if (Processing()) {
    handled = true;
    return;
  }
  LinkURL = url;
  LinkTarget = ClickTarget(viewer);
  // The host sees the click first; if it sets handled, nothing is loaded here.
  if (OnHotSpotTargetClick) OnHotSpotTargetClick(this, viewer, LinkTarget, LinkURL, handled);
  if (handled) return;
  handled = true;
  // The load may replace the very viewer whose click this is: it runs once
  // the click is over.
  QPointer<TDocViewer> source(viewer);
  const std::string target = LinkTarget;
  QTimer::singleShot(0, this, [this, source, url, target] {
    if (source) SafeCall([&] { FollowLink(source, url, target); });
  });
}

// Splits the address, turns the target into a frame or the whole view, and loads. "p.htm?x=1#top"
// splits into name "p.htm", query "?x=1" and anchor "#top". A link that is only an anchor leaves
// the name empty, which later stands for the page already there.
void TFrameViewer::FollowLink(TDocViewer* viewer, const std::string& url, const std::string& target) {
  if (Processing()) return;
  std::string rest, anchor, query, name;
  SplitAnchor(url, rest, anchor);
  const size_t q = rest.find('?');
  name = rest.substr(0, q);
  if (q != std::string::npos) query = rest.substr(q);
  if (!name.empty()) name = viewer->ExpandLinkName(name);

  TfvFrame* frame = TfvFrame::Holding(viewer);
  // Only frames of the tree shown take links.
  if (frame && frame->TopSet != currentSet_) return;
  TfvFrame* dest = nullptr;
  bool top = false;
  const std::string upper = UpperAscii(target);
  if (upper.empty() || upper == "_SELF") {
    dest = frame;
    if (!dest) return;
  } else if (auto it = currentSet_->FrameNames.find(upper); it != currentSet_->FrameNames.end()) {
    dest = it->second;
  } else if (upper == "_TOP") {
    top = true;
  } else if (upper == "_PARENT") {
    // The frame whose document holds the link's frame set, else the top.
    QWidget* w = frame ? frame->parentWidget() : nullptr;
    while (w && !qobject_cast<TfvFrame*>(w) && !qobject_cast<TFrameSet*>(w)) w = w->parentWidget();
    dest = qobject_cast<TfvFrame*>(w);
    top = !dest;
  } else if (OnBlankWindowRequest) {
    // The host opens the page elsewhere, so the visit is recorded here, before the request goes
    // out.
    RecordVisit(name + query + anchor);
    MarkVisitedLinks();
    OnBlankWindowRequest(this, target, url);
    return;
  } else {
    // A window this viewer does not have ("_blank", "_new", a name no frame
    // bears): with no host to open one, the link opens in the whole view,
    // as it would without a target at the top level. A link that is only
    // an anchor means the page that holds it.
    if (currentSet_->IsFrameSetDoc || !frame) {
      top = true;
      if (name.empty()) name = viewer->CurrentFile();
    } else {
      dest = frame;
    }
  }
  TProcessingScope busy([this](bool on) { SetProcessing(on); });
  // When the view holds a single viewer, another document is a top-level step: it then goes into
  // the top-level history, not into the frame's. An anchor in the same document still goes through
  // the frame.
  if (dest && currentSet_->Viewers.size() == 1 && !name.empty() && !SameNameNoCase(name, currentSet_->CurrentFile))
    top = true;
  if (top) {
    if (name.empty()) name = currentSet_->CurrentFile;
    busyViewers_.clear();
    TopLevelOpen(name, anchor);
    RecordVisit(name + anchor);
  } else {
    LoadIntoFrame(dest, name, anchor, false, true);
  }
  // The file is loaded without its query, but links are compared with it. The full form is
  // recorded too, so that the clicked link shows as visited.
  if (!query.empty()) RecordVisit(name + query + anchor);
  MarkVisitedLinks();
}

// Four cases follow: new content built beside the old, another page in the same viewer, the same
// page scrolled or reloaded, and the same nested set put back to its original pages. An empty name
// means the present source. On failure the source name is restored and the exception passed on.
void TFrameViewer::LoadIntoFrame(TfvFrame* frame, std::string name, const std::string& anchor, bool reload,
                                 bool record) {
  if (frame->RefreshTimer) frame->RefreshTimer->Stop();
  TFrameSet* top = frame->TopSet;
  const std::string old = frame->Source;
  if (name.empty()) name = old;
  frame->Source = name;
  const bool same = SameNameNoCase(name, old);
  try {
    // For an unchanged name the kind is known from what the frame holds; a new name is examined,
    // except for images and text files, which cannot be frame sets.
    const bool isSet = same ? frame->SubSet != nullptr
                            : !IsImageFileName(name) && !IsTextFileName(name) && IsFrameSetDocument(name);
    if (!same && (!frame->Viewer || isSet)) {
      TDocViewer* oldViewer = frame->Viewer;
      TSubFrameSet* oldSet = frame->SubSet;
      int oldPos = 0;
      std::unique_ptr<std::vector<std::vector<std::string>>> oldForm;
      if (oldViewer) {
        oldPos = oldViewer->SavedPosition();
        oldForm = std::make_unique<std::vector<std::vector<std::string>>>(oldViewer->TakeFormData());
      }
      // The old content is only detached here, so that it can be put back if the load fails.
      frame->Viewer = nullptr;
      frame->SubSet = nullptr;
      if (oldSet) top->UnregisterNames(oldSet);
      try {
        if (!isSet) {
          frame->SetBevel(top->FrameBorder);
          frame->CreateViewer();
          OpenInViewer(frame->Viewer, name, anchor, top->SetBase);
        } else {
          frame->LoadSubSet(name);
        }
      } catch (...) {
        // The frame keeps what it showed.
        frame->FreeViewer();
        frame->Viewer = oldViewer;
        frame->SubSet = oldSet;
        if (oldSet) top->RegisterNames(oldSet);
        frame->SetBevel(oldSet ? 0 : top->FrameBorder);
        throw;
      }
      if (!isSet) {
        RecordVisit(name + anchor);
        // No form is passed because this branch is reached with a page only when the frame had no
        // viewer before.
        AddFrameEntry(frame, name, frame->Viewer->SavedPosition(), nullptr, oldPos);
        if (!anchor.empty()) frame->Viewer->ScrollToAnchor(anchor);
      } else {
        RecordVisit(name);
        frame->SubSet->StartRefresh();
        AddFrameEntry(frame, name, 0, std::move(oldForm), oldPos);
      }
      // The old content is given up only now, when the new has loaded and its entry exists.
      if (oldViewer) frame->ReleaseViewer(oldViewer);
      if (oldSet) {
        oldSet->UnloadContent();
        HandOverFocus(oldSet);
        oldSet->hide();
        frame->FreeSubSetIfUnheld(oldSet);
      }
      return;
    }
    if (!same && frame->Viewer) {
      const int oldPos = frame->Viewer->SavedPosition();
      auto form = std::make_unique<std::vector<std::vector<std::string>>>(frame->Viewer->TakeFormData());
      OpenInViewer(frame->Viewer, name, anchor, top->SetBase);
      RecordVisit(name + anchor);
      // With fewer than two viewers no frame entry is made.
      if (top->Viewers.size() >= 2 && record)
        AddFrameEntry(frame, name, frame->Viewer->SavedPosition(), std::move(form), oldPos);
      return;
    }
    if (same && frame->Viewer) {
      const int p = frame->Viewer->SavedPosition();
      if (reload) {
        OpenInViewer(frame->Viewer, name, anchor, top->SetBase);
        frame->Viewer->RestorePosition(p);
      } else {
        frame->Viewer->ScrollToAnchor(anchor);
        const int now = frame->Viewer->SavedPosition();
        // A jump that does not move the page adds no entry, so back never seems to do nothing
        // because of it.
        if (record && now != p) AddFrameEntry(frame, name, now, nullptr, p);
      }
      RecordVisit(name + anchor);
      return;
    }
    if (same && frame->SubSet) {
      std::vector<TfvFrame*> frames;
      frame->SubSet->CollectFrames(frames);
      // Reloading one frame can destroy others further down the list; the guarded pointers turn
      // null and are skipped.
      std::vector<QPointer<TfvFrame>> alive(frames.begin(), frames.end());
      for (const QPointer<TfvFrame>& f : alive)
        if (f && f->Source != f->OrigSource) LoadIntoFrame(f, f->OrigSource, "", false, true);
    }
  } catch (...) {
    frame->Source = old;
    throw;
  }
}

// --- Refresh ------------------------------------------------------------------------------

void TFrameViewer::FrameRefresh(TfvFrame* frame, int delay, const std::string& url) {
  // The address is the page's own, resolved against that page (the active
  // frame may be another one, or none while a new set loads).
  const std::string target =
      url.empty() ? frame->Source : frame->Viewer ? frame->Viewer->ExpandLinkName(url) : ExpandLinkName(url);
  std::string file, anchor;
  SplitAnchor(target, file, anchor);
  // A target that does not exist sets up no refresh.
  if (!FileExists(file)) return;
  if (!frame->RefreshTimer) {
    QPointer<TfvFrame> guard(frame);
    // The ticker is created once per frame and reads RefreshTarget when it fires, so later calls
    // need only change the target and the interval.
    frame->RefreshTimer = time_->NewTicker([this, guard] {
      if (!guard || guard->Unloaded) return;
      // A load in progress goes first; the refresh waits for it.
      if (Processing()) {
        // Tries again after a quarter of a second until the load in progress has ended.
        guard->RefreshTimer->SetInterval(250);
        guard->RefreshTimer->Start();
        return;
      }
      TfvFrame* f = guard;
      SafeCall([&] {
        std::string file2, anchor2;
        SplitAnchor(f->RefreshTarget, file2, anchor2);
        if (currentSet_->Viewers.size() != 1) {
          LoadIntoFrame(f, file2, anchor2, true, true);
        } else if (!SameNameNoCase(file2, currentSet_->CurrentFile)) {
          // OpenFile sets the processing flag itself and returns at once if it is already on, so
          // this branch must not open a scope of its own.
          OpenFile(f->RefreshTarget);
        } else {
          TProcessingScope busy([this](bool on) { SetProcessing(on); });
          busyViewers_.clear();
          // The document is unloaded and loaded again in place, which adds no history entry.
          currentSet_->UnloadContent();
          currentSet_->ReloadContent(-1);
          MarkVisitedLinks();
        }
      });
    }, true);
  }
  frame->RefreshTarget = target;
  // A delay of 0 still waits: the event loop runs between two refreshes.
  frame->RefreshTimer->SetInterval(std::clamp(delay, 1, 24 * 3600) * 1000);
  frame->RefreshTimer->Start();
}

// --- Visited links ------------------------------------------------------------------------

void TFrameViewer::RecordVisit(const std::string& name) {
  // Keeps the newest name first and each name once, ignoring case. With A, B, C a visit to "b"
  // gives b, A, C, in the new spelling.
  if (visitedMaxCount_ <= 0 || name.empty()) return;
  const auto it = std::find_if(visited_.begin(), visited_.end(),
                               [&](const std::string& v) { return SameNameNoCase(v, name); });
  // The second test is for an empty list, where begin and end are equal and the name must still be
  // added.
  if (it == visited_.begin() && it != visited_.end()) return;
  if (it != visited_.end()) visited_.erase(it);
  visited_.insert(visited_.begin(), name);
  while (int(visited_.size()) > visitedMaxCount_) visited_.pop_back();
}

// Only sets marks and never removes them; links already marked are skipped, so repeated calls
// resolve only the rest.
void TFrameViewer::MarkVisitedLinks() {
  if (visitedMaxCount_ <= 0 || !currentSet_) return;
  std::set<std::string> seen;
  for (const std::string& v : visited_) seen.insert(UpperAscii(v));
  for (TDocViewer* v : currentSet_->Viewers) {
    bool changed = false;
    for (TFontObj* run : v->Document().LinkList) {
      if (run->Visited) continue;
      const std::string& url = run->LinkUrl();
      if (url.empty()) continue;
      // An anchor alone belongs to the page it stands on, whatever base that page has.
      const std::string full = url[0] == '#' ? v->CurrentFile() + url : v->ExpandLinkName(url);
      if (seen.count(UpperAscii(full))) {
        run->SetVisited(true);
        changed = true;
      }
    }
    if (changed) v->PaintPanel()->update();
  }
}

// Negative values count as 0, which turns the list off. A smaller limit drops the oldest names,
// but links already marked keep their mark.
void TFrameViewer::SetVisitedMaxCount(int v) {
  v = std::max(0, v);
  if (v == visitedMaxCount_) return;
  visitedMaxCount_ = v;
  if (v > 0) {
    if (int(visited_.size()) > v) visited_.resize(size_t(v));
    return;
  }
  // The marks have to be taken off here, because MarkVisitedLinks returns at once when the limit
  // is 0.
  visited_.clear();
  ForEachViewer([](TDocViewer* d) {
    for (TFontObj* run : d->Document().LinkList) run->SetVisited(false);
    d->PaintPanel()->update();
  });
  update();
}

}  // namespace kniga
