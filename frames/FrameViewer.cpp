// The frame viewer: its tree operations, settings, viewers and the text
// operations of the active frame. Opening, links and history are in
// FrameHistory.cpp.
#include "frames/FrameViewer.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>

#include "base/FileLookup.h"
#include "base/StringHelpers.h"
#include "base/Zoom.h"
#include "frames/FrameNames.h"
#include "frames/FrameTree.h"
#include "images/ImageCache.h"
#include "platform/ReaderApplication.h"
#include "style/Colors.h"
#include "viewer/DocViewer.h"
#include "viewer/KeyboardFocus.h"
#include "viewer/PageText.h"

namespace kniga {

// A null `time` falls back to the platform clock. The shared cache and its age limit are set up
// before the first frame set, since ConfigureViewer hands the cache's raw pointer to viewers as
// they are made.
TFrameViewer::TFrameViewer(QWidget* parent, TTimeSource* time)
    : QWidget(parent), time_(time ? time : &SystemTime()) {
  imageCache_ = std::make_unique<TStringBitmapList>();
  imageCache_->SetAgeLimit(imageCacheCount_);
  // The top set covers the whole control.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Neither Tab nor a click gives this widget the focus, but setFocus from code still does;
  // HandOverFocus relies on that, and focusInEvent passes such focus on to a page.
  setFocusPolicy(Qt::NoFocus);
  resize(150, 150);
  currentSet_ = new TFrameSet(this);
  currentSet_->setGeometry(rect());
  currentSet_->show();
}

TFrameViewer::~TFrameViewer() {
  // Every viewer lets its pictures go before the shared cache does.
  const TFrameSet* current = currentSet_;
  // Several history entries can hold the same set, so each set is collected once and the shown one
  // is left out for its own delete below. With entries A, A, B and B shown, the list is just A;
  // deleting entry by entry would free A twice.
  std::vector<TFrameSet*> sets;
  for (const TTopEntry& e : history_)
    if (e.Set && e.Set != current && std::find(sets.begin(), sets.end(), e.Set) == sets.end()) sets.push_back(e.Set);
  history_.clear();
  for (TFrameSet* s : sets) delete s;
  delete currentSet_;
  // Handlers that run during the flush below test currentSet_ for null and so find no set instead
  // of a freed one. The cache is a member and dies only after this body, so the flush still comes
  // in time.
  currentSet_ = nullptr;
  // Viewers freed during navigation wait for the event loop; they may
  // still hold pictures of the cache.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs f at once, in the caller's thread. Only exceptions derived from std::exception are caught;
// anything else passes through.
void TFrameViewer::SafeCall(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // The program's error reporter when there is one; elsewhere (tests,
    // hosts of their own) standard error.
    const QString message = QString::fromUtf8(e.what());
    // The cast gives null when there is no application object or the host uses a class of its own;
    // the message then goes to standard error.
    auto* app = dynamic_cast<TReaderApplication*>(QCoreApplication::instance());
    if (app && app->ReportError)
      app->ReportError(message);
    else if (app && isVisible())
      QMessageBox::critical(this, QApplication::applicationName(), message);
    else
      std::fprintf(stderr, "kniga: %s\n", e.what());
  }
}

// --- The reader's operations ------------------------------------------------------

void TFrameViewer::AppendFrame(TSubFrameSet* parent, const TAttributeList* attrs, const std::string& fileName,
                               const std::string& docBase) {
  // The limit is checked against the whole top set, not this parent, so deep nesting counts as
  // well. A null parent, which NewSubFrameSet returns at the limit, makes the frame be dropped
  // silently.
  if (!parent || parent->TopSet->LivePanels >= TFrameSet::MaxPanels) return;
  auto* frame = new TfvFrame(parent, attrs, fileName, docBase);
  parent->Children.push_back(frame);
  frame->show();
}

// Returns null at the panel limit. AppendFrame, CloseFrameSet and this method accept that null as
// a parent or set; ApplyFrameSetAttributes does not.
TSubFrameSet* TFrameViewer::NewSubFrameSet(TSubFrameSet* parent) {
  if (!parent || parent->TopSet->LivePanels >= TFrameSet::MaxPanels) return nullptr;
  auto* set = new TSubFrameSet(parent, parent->TopSet, parent);
  // Border width and colour are copied now, and ApplyFrameSetAttributes reads them for the top set
  // only. The top set's attributes must therefore be applied before its nested sets are made, or
  // these keep the earlier values.
  set->FrameBorder = parent->TopSet->FrameBorder;
  set->BorderColor = parent->TopSet->BorderColor;
  set->setGeometry(parent->ClientRect());
  parent->Children.push_back(set);
  set->show();
  return set;
}

// The set must not be null. Sizes are taken for every set, border settings only for the top one.
void TFrameViewer::ApplyFrameSetAttributes(TSubFrameSet* set, const TAttributeList& attrs) {
  if (const TAttribute* rows = attrs.Find(syRows)) {
    set->IsRows = true;
    set->DimSpec = ParseDimList(rows->StrValue);
  }
  // COLS counts only while ROWS has given at most one size. Two row sizes with two column sizes
  // stay rows; a single row size with two column sizes becomes columns.
  if (const TAttribute* cols = attrs.Find(syCols); cols && set->DimSpec.size() <= 1) {
    set->IsRows = false;
    set->DimSpec = ParseDimList(cols->StrValue);
  }
  // Nested sets leave here with the border they copied from the top set, and with fvNoBorder the
  // document's border attributes are ignored altogether.
  if (set != set->TopSet || HasOption(fvNoBorder)) return;
  // BORDER wins over FRAMEBORDER when both are present.
  const TAttribute* border = attrs.Find(syBorder);
  if (!border) border = attrs.Find(syFrameborder);
  if (border) {
    // FRAMEBORDER="no" reads as 0. A bevel wider than a few pixels would
    // only hide the pages.
    const int value = std::clamp(border->IntValue, 0, 16);
    set->FrameBorder = value;
    // The outer bevel shrinks as the border grows: a border of 0 gives 2, 1 gives 1, and 2 or more
    // gives 0.
    set->OuterBevel = std::max(2 - value, 0);
  } else {
    set->FrameBorder = 2;
  }
  if (const TAttribute* color = attrs.Find(syBordercolor)) {
    TColor c = 0;
    // A colour that cannot be parsed leaves BorderColor as it was. The mask keeps the 24 colour
    // bits and drops the top byte.
    if (ColorFromString(color->StrValue, false, c)) set->BorderColor = c & 0xFFFFFF;
  }
}

void TFrameViewer::CloseFrameSet(TSubFrameSet* set) {
  if (set) set->FinishFrameSet();
}

// The hook keeps plain pointers to this viewer and to the set, so it must not be called after
// either is gone.
TFrameSetHooks TFrameViewer::ReaderHooks(TSubFrameSet* set) {
  TFrameSetHooks hooks;
  hooks.OnMeta = [this, set](TSubFrameSet*, const std::string& httpEq, const std::string& name,
                             const std::string& content) {
    // The host hears of each META element before the refresh test, so it gets them even with
    // fvMetaRefresh off.
    if (OnMeta) OnMeta(set, httpEq, name, content);
    if (!HasOption(fvMetaRefresh) || UpperAscii(httpEq) != "REFRESH") return;
    // "delay; url=NAME" as in pages; a delay of 0 waits one second.
    const std::string head = TrimCtl(content.substr(0, content.find(';')));
    // Only plain digits pass, so signs and fractions are refused, and nine digits at most keep
    // stoi within int: 999999999 still fits. "5; url=next.htm" gives the head "5" and a delay of
    // 5.
    if (head.empty() || head.find_first_not_of("0123456789") != std::string::npos || head.size() > 9) return;
    set->RefreshDelay = std::max(1, std::stoi(head));
    // The search runs on an upper-cased copy, while the name is cut from the original text and so
    // keeps its case.
    const size_t at = UpperAscii(content).find("URL=");
    std::string url = at == std::string::npos ? "" : TrimCtl(content.substr(at + 4));
    // Without a name the refresh reloads the document of the frame that holds this set. If the
    // set's parent widget is not a frame, the URL stays empty.
    if (url.empty()) {
      auto* frame = qobject_cast<TfvFrame*>(set->parentWidget());
      url = frame ? frame->Source : std::string();
    } else {
      url = ExpandLinkName(url);
    }
    // The delay and URL are only stored on the set here; this hook starts no timer.
    set->RefreshURL = url;
  };
  return hooks;
}

// --- Viewers ------------------------------------------------------------------------

void TFrameViewer::ConfigureViewer(TfvFrame* frame, TDocViewer* v) {
  TFrameSet* top = frame->TopSet;
  if (top->FrameBorder == 0) v->SetBorderStyle(THTMLBorderStyle::htNone);
  if (frame->NoScroll) v->SetScrollBars(TScrollStyle::ssNone);
  v->setFocusPolicy(Qt::StrongFocus);
  v->SetCharSet(frame->FrameCharSet);
  // The viewer gets a bare pointer to the shared cache, so the cache has to outlive it; the
  // destructor's order of steps exists for this.
  v->UseImageCache(imageCache_.get());
  v->SetViewImages(viewImages_);
  v->SetImageCacheCount(imageCacheCount_);
  v->SetNoSelect(noSelect_);
  v->SetDefFontColor(defFontColor_);
  v->SetDefHotSpotColor(defHotSpotColor_);
  v->SetDefVisitedLinkColor(defVisitedLinkColor_);
  v->SetDefOverLinkColor(defOverLinkColor_);
  v->SetDefFontSize(defFontSize_);
  v->SetPixelsPerInch(pixelsPerInch_);
  v->SetZoom(zoom_);
  v->SetDefFontName(defFontName_);
  v->SetDefPreFontName(defPreFontName_);
  v->SetDefBackground(defBackground_);
  v->SetServerRoot(serverRoot_);
  // The remembered search text is applied here too, so a viewer made after SetHitMarks shows the
  // marks like the others.
  v->SetHitMarks(markText_, markCase_);
  // Starts from the viewer's own option bits and changes only the ones below, leaving the rest as
  // the viewer had them.
  unsigned ht = v->HtOptions();
  if (HasOption(fvOverLinksActive)) ht |= htOverLinksActive;
  if (HasOption(fvNoLinkUnderline)) ht |= htNoLinkUnderline;
  if (!HasOption(fvPrintTableBackground)) ht &= ~unsigned(htPrintTableBackground);
  if (HasOption(fvShowVScroll)) ht |= htShowVScroll;
  v->SetHtOptions(ht);
  // Margins, like the character set above, are taken from the frame and not from this viewer's
  // fields, so frames side by side can differ.
  v->SetMarginWidth(frame->FrameMarginWidth);
  v->SetMarginHeight(frame->FrameMarginHeight);
  // These handlers capture this object, and the refresh handler the frame as well. ViewerGone
  // clears them, and a handler added here needs clearing there too.
  v->OnProcessing = [this](TDocViewer* viewer, bool on) { ViewerProcessing(viewer, on); };
  v->OnHotSpotClick = [this](TDocViewer* viewer, const std::string& url, bool& handled) {
    RouteLinkClick(viewer, url, handled);
  };
  v->OnHotSpotCovered = [this](TDocViewer* viewer, const std::string& url) {
    if (OnHotSpotTargetCovered) OnHotSpotTargetCovered(viewer, viewer->LinkTarget, url);
  };
  v->OnMetaRefresh = [this, frame](TDocViewer*, int delay, const std::string& url) {
    if (HasOption(fvMetaRefresh)) FrameRefresh(frame, delay, url);
  };
  v->OnFormSubmit = [this](TDocViewer* viewer, const std::string& action, const std::string& target,
                           const std::string& encType, const std::string& method,
                           const std::vector<std::string>& results) {
    if (OnFormSubmit) OnFormSubmit(viewer, action, target, encType, method, results);
  };
  v->OnObjectClick = [this](TDocViewer* viewer, TFormControlObj* control, const std::string& onClick) {
    if (OnObjectClick) OnObjectClick(viewer, control, onClick);
  };
  v->OnFocusLeave = [this](TDocViewer* viewer, bool next) { return FocusPastFrame(viewer, next); };
  v->OnZoomWheel = [this](TDocViewer*, int notches) {
    if (OnZoomWheel) OnZoomWheel(this, notches);
  };
  // Lets eventFilter see the viewer gain the focus, which is how the active frame is tracked.
  v->installEventFilter(this);
  if (OnViewerCreated) OnViewerCreated(v);
}

// Undoes the links made by ConfigureViewer, so a viewer that lives on until the event loop deletes
// it can no longer call back.
void TFrameViewer::ViewerGone(TDocViewer* viewer) {
  viewer->removeEventFilter(this);
  viewer->OnProcessing = nullptr;
  viewer->OnHotSpotClick = nullptr;
  viewer->OnHotSpotCovered = nullptr;
  viewer->OnMetaRefresh = nullptr;
  viewer->OnFormSubmit = nullptr;
  viewer->OnObjectClick = nullptr;
  viewer->OnFocusLeave = nullptr;
  viewer->OnZoomWheel = nullptr;
  // A viewer can go in the middle of its work. Left in busyViewers_, it would keep Processing()
  // true for good, and SetViewImages and SetImageCacheCount would then ignore every call.
  ViewerProcessing(viewer, false);
}

bool TFrameViewer::FocusPastFrame(TDocViewer* from, bool next) {
  // The keyboard goes on through the frames in the order the set lists
  // them, then out of the frame viewer.
  if (currentSet_) {
    // The loop walks a copy, so its indices hold even if moving the focus changes the set's own
    // list.
    const std::vector<TDocViewer*> viewers = currentSet_->Viewers;
    const auto at = std::find(viewers.begin(), viewers.end(), from);
    if (at != viewers.end()) {
      const int step = next ? 1 : -1;
      // Starts at the neighbour and skips frames whose EnterFocus refuses. From the middle one of
      // three viewers, forward tries index 2 and backward index 0.
      for (int i = int(at - viewers.begin()) + step; i >= 0 && i < int(viewers.size()); i += step)
        if (viewers[size_t(i)]->EnterFocus(next)) return true;
    }
  }
  // Also reached when there is no set or `from` is not in the one shown.
  return FocusOutside(this, next);
}

// Only watches: the event goes on to the base class in any case. The search in the shown set's
// list keeps a viewer of another set from becoming the active one here.
bool TFrameViewer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* v = qobject_cast<TDocViewer*>(watched); v && currentSet_) {
      const auto& vs = currentSet_->Viewers;
      if (std::find(vs.begin(), vs.end(), v) != vs.end()) currentSet_->ActiveViewer = v;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A lone viewer counts as active even if it never had the focus; among several it is the one
// recorded by eventFilter. Callers must be ready for null.
TDocViewer* TFrameViewer::ActiveViewer() const {
  if (!currentSet_) return nullptr;
  if (currentSet_->Viewers.size() == 1) return currentSet_->Viewers.front();
  return currentSet_->ActiveViewer;
}

void TFrameViewer::HandOverFocus(QWidget* leaving) {
  const QWidget* focus = QApplication::focusWidget();
  // Does nothing unless the focus is on the leaving widget or inside it, so focus held elsewhere
  // in the window is not stolen.
  if (!leaving || !focus || !(leaving == focus || leaving->isAncestorOf(focus))) return;
  // Hidden with the focus, a widget passes it on as Tab would, which would
  // ring the next page's first link or leave the page for another part of
  // the window; the page shown now takes it as if clicked.
  auto fit = [leaving](TDocViewer* v) { return v && v->isVisibleTo(v->window()) && !leaving->isAncestorOf(v) && v != leaving; };
  // The active viewer is tried first, then the others in the set's order. Visibility is judged
  // relative to the window, so the choice also works while the window itself is hidden.
  TDocViewer* target = ActiveViewer();
  if (!fit(target)) {
    target = nullptr;
    if (currentSet_)
      for (TDocViewer* v : currentSet_->Viewers)
        if (fit(v)) {
          target = v;
          break;
        }
  }
  // With no fitting page the frame viewer takes the focus itself, so it does not stay on the
  // widget about to be hidden.
  if (target) target->setFocus(Qt::OtherFocusReason);
  else setFocus(Qt::OtherFocusReason);
}

void TFrameViewer::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (TDocViewer* v = ActiveViewer()) v->setFocus();
}

// No layout manages the frame set, so its geometry has to follow this widget's by hand.
void TFrameViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (currentSet_) currentSet_->setGeometry(rect());
}

// Reports a change of the combined state, not of this flag. If the flag drops while a viewer is
// still busy, no event is sent until that viewer finishes.
void TFrameViewer::SetProcessing(bool on) {
  const bool before = Processing();
  processing_ = on;
  if (Processing() != before && OnProcessing) OnProcessing(this, Processing());
}

// A viewer is listed at most once, so repeated reports do no harm. If A and B start and then
// finish in turn, OnProcessing fires twice: on with the first start, off with the last finish.
void TFrameViewer::ViewerProcessing(TDocViewer* viewer, bool on) {
  const bool before = Processing();
  const auto it = std::find(busyViewers_.begin(), busyViewers_.end(), viewer);
  if (on && it == busyViewers_.end()) busyViewers_.push_back(viewer);
  if (!on && it != busyViewers_.end()) busyViewers_.erase(it);
  if (Processing() != before && OnProcessing) OnProcessing(this, Processing());
}

// The empty string is static because a reference is returned; a local one would be gone by the
// time the caller reads it.
const std::string& TFrameViewer::DocumentTitle() const {
  static const std::string none;
  return currentSet_ ? currentSet_->Title : none;
}

std::string TFrameViewer::CurrentFileName() const { return currentSet_ ? currentSet_->CurrentFile : ""; }

// --- Text of the active frame ---------------------------------------------------------

void TFrameViewer::SelectAllInPage() { kniga::SelectAllInPage(ActiveViewer()); }

// The namespace qualifier is needed: the bare name would find this member and not the free
// function.
void TFrameViewer::CopyFromPage() { kniga::CopyFromPage(ActiveViewer()); }

bool TFrameViewer::FindInPage(const std::string& text, bool matchCase) {
  return kniga::FindInPage(ActiveViewer(), text, matchCase);
}

bool TFrameViewer::FindInPageBack(const std::string& text, bool matchCase, bool fromEnd) {
  return kniga::FindInPageBack(ActiveViewer(), text, matchCase, fromEnd);
}

// Stored for viewers made later, then passed to those shown. There is no test for an unchanged
// text, so calling again applies the marks afresh.
void TFrameViewer::SetHitMarks(const std::string& text, bool matchCase) {
  markText_ = text;
  markCase_ = matchCase;
  ForEachViewer([&](TDocViewer* v) { v->SetHitMarks(text, matchCase); });
}

int TFrameViewer::HitMarkCount() const {
  int count = 0;
  if (currentSet_)
    for (const TDocViewer* v : currentSet_->Viewers) count += v->HitMarkCount();
  return count;
}

// --- Settings -----------------------------------------------------------------------------

void TFrameViewer::ForEachViewer(const std::function<void(TDocViewer*)>& f) {
  if (!currentSet_) return;
  // A copy again, so f may cause changes to the set's list without upsetting the loop. Only the
  // shown set's viewers are visited.
  const std::vector<TDocViewer*> viewers = currentSet_->Viewers;
  for (TDocViewer* v : viewers) f(v);
}

// A call made while a document is loading is dropped, not queued; the caller has to repeat it once
// Processing() is false.
void TFrameViewer::SetViewImages(bool v) {
  if (v == viewImages_ || Processing()) return;
  viewImages_ = v;
  ForEachViewer([v](TDocViewer* d) { d->SetViewImages(v); });
}

void TFrameViewer::SetImageCacheCount(int v) {
  if (v == imageCacheCount_ || Processing()) return;
  // Out-of-range values are pulled in, so -1 becomes 0 and 25 becomes 20. The cache and the
  // viewers both get the clamped value.
  imageCacheCount_ = std::clamp(v, 0, 20);
  imageCache_->SetAgeLimit(imageCacheCount_);
  ForEachViewer([this](TDocViewer* d) { d->SetImageCacheCount(imageCacheCount_); });
}

void TFrameViewer::SetDefBackground(TColor v) {
  if (v == defBackground_) return;
  defBackground_ = v;
  ForEachViewer([v](TDocViewer* d) { d->SetDefBackground(v); });
  // The frame viewer has to repaint as well, which the forwarding setters below do not ask for.
  update();
}

// Each use makes a setter that returns on an unchanged value, stores a new one and calls the
// setter of the same name on the viewers shown, so TDocViewer must have that name too. Capturing v
// by reference is fine because ForEachViewer finishes before the setter returns.
#define KNIGA_FORWARD(Setter, member, Type)                  \
  void TFrameViewer::Setter(Type v) {                        \
    if (v == member) return;                                 \
    member = v;                                              \
    ForEachViewer([&v](TDocViewer* d) { d->Setter(v); });    \
  }
KNIGA_FORWARD(SetDefFontColor, defFontColor_, TColor)
KNIGA_FORWARD(SetDefHotSpotColor, defHotSpotColor_, TColor)
KNIGA_FORWARD(SetDefVisitedLinkColor, defVisitedLinkColor_, TColor)
KNIGA_FORWARD(SetDefOverLinkColor, defOverLinkColor_, TColor)
KNIGA_FORWARD(SetDefFontSize, defFontSize_, int)
KNIGA_FORWARD(SetPixelsPerInch, pixelsPerInch_, int)
KNIGA_FORWARD(SetDefFontName, defFontName_, const std::string&)
KNIGA_FORWARD(SetDefPreFontName, defPreFontName_, const std::string&)
KNIGA_FORWARD(SetNoSelect, noSelect_, bool)
KNIGA_FORWARD(SetMarginWidth, marginWidth_, int)
KNIGA_FORWARD(SetMarginHeight, marginHeight_, int)
KNIGA_FORWARD(SetCharSet, charSet_, int)
#undef KNIGA_FORWARD

void TFrameViewer::SetZoom(int percent) {
  // Clamped before the comparison, so a request beyond the limit does nothing once the zoom is at
  // that limit.
  const int v = TZoom::Clamp(percent);
  if (v == zoom_) return;
  zoom_ = v;
  ForEachViewer([v](TDocViewer* d) { d->SetZoom(v); });
}

void TFrameViewer::SetFvOptions(unsigned v) {
  if (v == fvOptions_) return;
  // XOR leaves just the bits that differ. Going from 16 to 18 leaves 2, the border bit, and the
  // set is laid out again; going from 16 to 17 leaves 1 and the layout is kept.
  const bool noBorderChanged = ((v ^ fvOptions_) & fvNoBorder) != 0;
  fvOptions_ = v;
  if (noBorderChanged && currentSet_) {
    currentSet_->OuterBevel = HasOption(fvNoBorder) ? 0 : 2;
    // The bevel changes the room left for the frames, so they are laid out anew before the
    // repaint.
    currentSet_->SizeToClient(true);
    currentSet_->update();
  }
  ForEachViewer([this](TDocViewer* d) {
    // Unlike ConfigureViewer, this sets and clears each of the four bits, since the viewer may
    // carry them from earlier options. Its other bits stay.
    unsigned ht = d->HtOptions();
    auto set = [&ht](bool on, unsigned bit) { ht = on ? ht | bit : ht & ~bit; };
    set(HasOption(fvOverLinksActive), htOverLinksActive);
    set(HasOption(fvNoLinkUnderline), htNoLinkUnderline);
    set(HasOption(fvPrintTableBackground), htPrintTableBackground);
    set(HasOption(fvShowVScroll), htShowVScroll);
    d->SetHtOptions(ht);
  });
}

void TFrameViewer::SetServerRoot(const std::string& v) {
  serverRoot_ = TrimCtl(v);
  // The empty test must come first, as back() needs at least one character. One trailing separator
  // is removed: "/site/" becomes "/site", and "/" becomes empty.
  if (!serverRoot_.empty() && (serverRoot_.back() == '\\' || serverRoot_.back() == '/')) serverRoot_.pop_back();
}

}  // namespace kniga
