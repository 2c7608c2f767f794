// Frame sets: sizes of rows and columns, borders and their dragging, and the
// top set's loading of a document.
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <exception>

#include "base/FileLookup.h"
#include "base/StringHelpers.h"
#include "frames/FrameNames.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "viewer/DocViewer.h"

namespace kniga {

namespace {
// How near a border the split cursor shows, and how near its own edges a
// set leaves the mouse to the set around it.
constexpr int kBorderReach = 4;
constexpr int kEdgeReach = 3;
}  // namespace

// --- Sets -----------------------------------------------------------------------

TSubFrameSet::TSubFrameSet(QWidget* parent, TFrameSet* top, TSubFrameSet* parentSet)
    : TFrameBase(parent, top, parentSet), isTop_(top == nullptr) {
  // The top set is made with a null top and does not count itself; the destructor's decrement
  // follows the same rule through isTop_.
  if (top) ++top->LivePanels;
}

TSubFrameSet::~TSubFrameSet() {
  StopRefresh();
  TSubFrameSet::ClearFrameSet();
  if (!isTop_) --TopSet->LivePanels;
}

void TSubFrameSet::ClearFrameSet() {
  StopRefresh();
  // The top set's own fields are gone by the time its base part clears.
  if (!isTop_ && TopSet->DragSet == this) TopSet->DragSet = nullptr;
  // Each child leaves the list before it is deleted, so the list never holds a dead panel while a
  // child's destructor runs.
  while (!Children.empty()) {
    TFrameBase* c = Children.back();
    Children.pop_back();
    delete c;
  }
  DimSpec.clear();
  DimSize.clear();
  BorderPos.clear();
  Locked.clear();
  TotalSize = 0;
  SetBase.clear();
  SetBaseTarget.clear();
  DragIndex = -1;
}

// Brings Children and DimSpec to the same length, on which the sizing code relies. With three
// entries and one child, two empty frames are appended; AppendFrame may refuse, which shows only
// as an unchanged child count and would otherwise loop forever.
void TSubFrameSet::FinishFrameSet() {
  while (DimSpec.size() < Children.size()) DimSpec.push_back(-1);
  while (DimSpec.size() > Children.size()) {
    const size_t before = Children.size();
    TopSet->FrameViewer->AppendFrame(this, nullptr, "", "");
    if (Children.size() == before) {
      // No more frames may be made: the extra entries go.
      DimSpec.resize(Children.size());
      break;
    }
  }
}

QRect TSubFrameSet::ClientRect() const {
  // The bevel is limited to half the shorter side so that the rectangle cannot turn inside out: a
  // 3 by 10 panel with a bevel of 2 uses 1.
  const int b = std::min(OuterBevel, std::min(width(), height()) / 2);
  return rect().adjusted(b, b, -b, -b);
}

// Only computes sizes, top down; LayoutChildren does the moving. A height of 304 with a bevel of 2
// leaves 300 to share among rows, and each child then divides its own share.
void TSubFrameSet::PlaceFrames(int width, int height) {
  const int e = std::max(0, (IsRows ? height : width) - 2 * OuterBevel);
  DimSize = AllocateDims(DimSpec, e);
  TotalSize = 0;
  for (int s : DimSize) TotalSize += s;
  const int across = std::max(0, (IsRows ? width : height) - 2 * OuterBevel);
  for (size_t k = 0; k < Children.size() && k < DimSize.size(); ++k) {
    if (IsRows)
      Children[k]->PlaceFrames(across, DimSize[k]);
    else
      Children[k]->PlaceFrames(DimSize[k], across);
  }
}

// Scales DimSize to the present extent without changing it, so proportions survive a resize. Sizes
// {100, 200} with a total of 300 in an extent of 150 give 50 and 100, and BorderPos becomes {0,
// 50, 150}, measured from inside the bevel.
void TSubFrameSet::LayoutChildren() {
  const QRect r = ClientRect();
  const int e = IsRows ? r.height() : r.width();
  const size_t n = std::min(Children.size(), DimSize.size());
  BorderPos.assign(n + 1, 0);
  int offset = 0;
  for (size_t k = 0; k < n; ++k) {
    // Rounding each size on its own may overshoot the extent by a pixel.
    const int size = std::clamp(MulDivRound(DimSize[k], e, TotalSize), 0, std::max(0, e - offset));
    TFrameBase* c = Children[k];
    if (IsRows)
      c->setGeometry(r.left(), r.top() + offset, r.width(), size);
    else
      c->setGeometry(r.left() + offset, r.top(), size, r.height());
    offset += size;
    BorderPos[k + 1] = offset;
    // Nested sets are laid out by an explicit call, because Qt sends no resize event when a
    // widget's size stays the same, even if the sizes inside it have changed.
    if (auto* f = qobject_cast<TfvFrame*>(c)) {
      if (f->Viewer) f->Viewer->setGeometry(f->ClientRect());
      if (f->SubSet) {
        f->SubSet->setGeometry(f->ClientRect());
        f->SubSet->LayoutChildren();
      }
    } else if (auto* s = qobject_cast<TSubFrameSet*>(c)) {
      s->LayoutChildren();
    }
  }
  // Children beyond the computed sizes have no room.
  for (size_t k = n; k < Children.size(); ++k) Children[k]->setGeometry(r.left(), r.top(), 0, 0);
}

void TSubFrameSet::RegisterFrames() {
  for (TFrameBase* c : Children) c->RegisterFrames();
}

// Depth first: a frame comes before the frames of the set nested in it.
void TSubFrameSet::CollectFrames(std::vector<TfvFrame*>& out) const {
  for (TFrameBase* c : Children) {
    if (auto* f = qobject_cast<TfvFrame*>(c)) {
      out.push_back(f);
      if (f->SubSet) f->SubSet->CollectFrames(out);
    } else if (auto* s = qobject_cast<TSubFrameSet*>(c)) {
      s->CollectFrames(out);
    }
  }
}

// Border k lies between children k-1 and k, so n children need n+1 flags. If the second of three
// children reports both edges, Locked is {false, true, true, false}. The two outer flags go up to
// the caller, which locks its own borders with them.
void TSubFrameSet::CollectNoResize(bool& first, bool& last) {
  Locked.assign(Children.size() + 1, false);
  for (size_t k = 0; k < Children.size(); ++k) {
    bool f = false, l = false;
    Children[k]->CollectNoResize(f, l);
    if (f) Locked[k] = true;
    if (l) Locked[k + 1] = true;
  }
  first = !Locked.empty() && Locked.front();
  last = !Locked.empty() && Locked.back();
}

void TSubFrameSet::LoadContent() {
  for (size_t k = 0; k < Children.size(); ++k) Children[k]->LoadContent();
}

void TSubFrameSet::UnloadContent() {
  StopRefresh();
  for (TFrameBase* c : Children) c->UnloadContent();
  Unloaded = true;
}

void TSubFrameSet::ReloadContent(int position) {
  Unloaded = false;
  // One position cannot serve several frames, so it is dropped and each child uses its own saved
  // place.
  for (TFrameBase* c : Children) c->ReloadContent(-1);
  StartRefresh();
}

// Finds the nearest inner border; the outer ones, 0 and n, cannot be dragged. With borders {0,
// 100, 100, 200}, position 99 picks border 1 and 101 picks border 2, so a child squeezed to
// nothing can be pulled open from either side.
int TSubFrameSet::BorderAt(int pos) const {
  const int n = int(BorderPos.size()) - 1;  // the borders are 0 .. n
  int best = -1, bestDist = 0;
  for (int k = 1; k < n; ++k) {
    const int d = std::abs(pos - BorderPos[size_t(k)]);
    // On equal distance the later border wins when pos is not before it.
    if (best < 0 || d < bestDist || (d == bestDist && pos >= BorderPos[size_t(k)])) {
      best = k;
      bestDist = d;
    }
  }
  if (best < 0 || bestDist > kBorderReach) return -1;
  // The lock is tested after the choice, so a locked nearest border is not replaced by a free one
  // slightly farther away.
  if (size_t(best) < Locked.size() && Locked[size_t(best)]) return -1;
  return best;
}

void TSubFrameSet::ShowDragLine(int pos) {
  if (!dragLine_) {
    dragLine_ = new QWidget(this);
    dragLine_->setAutoFillBackground(true);
    QPalette pal = dragLine_->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Shadow));
    dragLine_->setPalette(pal);
    // The line lies under the pointer and would otherwise be the widget that receives the mouse
    // there.
    dragLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QRect r = ClientRect();
  if (IsRows)
    dragLine_->setGeometry(r.left(), r.top() + pos - 1, r.width(), 2);
  else
    dragLine_->setGeometry(r.left() + pos - 1, r.top(), 2, r.height());
  dragLine_->raise();
  dragLine_->show();
}

// TopSet->DragSet decides the case: this set's own drag moves the line, another set's drag is
// passed on through the base class, and with no drag the cursor is chosen.
void TSubFrameSet::BorderMouseMove(QWidget* sender, QPoint p) {
  if (TopSet->DragSet == this) {
    // The border stays strictly between its neighbours: {0, 100, 200} allows 1 to 199. When they
    // are too close, hi falls below lo, and std::max keeps the range valid for std::clamp.
    const int lo = BorderPos[size_t(DragIndex - 1)] + 1, hi = BorderPos[size_t(DragIndex + 1)] - 1;
    ShowDragLine(std::clamp(AxisPos(p), lo, std::max(lo, hi)));
    return;
  }
  if (TopSet->DragSet) {
    TFrameBase::BorderMouseMove(sender, p);
    return;
  }
  const bool nearEdge = p.x() < kEdgeReach || p.y() < kEdgeReach || p.x() >= width() - kEdgeReach ||
                        p.y() >= height() - kEdgeReach;
  // A set whose parent widget is not a frame panel has nobody to pass the mouse to and handles its
  // edges itself.
  if (nearEdge && qobject_cast<TFrameBase*>(parentWidget())) {
    TFrameBase::BorderMouseMove(sender, p);
    return;
  }
  // Hovering also overwrites DragIndex, so the index alone does not mean that a drag is running.
  DragIndex = BorderAt(AxisPos(p));
  if (DragIndex < 0)
    sender->unsetCursor();
  else
    sender->setCursor(IsRows ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void TSubFrameSet::BorderMouseDown(QWidget* sender, QPoint p) {
  if (TopSet->DragSet) return;
  const bool nearEdge = p.x() < kEdgeReach || p.y() < kEdgeReach || p.x() >= width() - kEdgeReach ||
                        p.y() >= height() - kEdgeReach;
  if (nearEdge && qobject_cast<TFrameBase*>(parentWidget())) {
    TFrameBase::BorderMouseDown(sender, p);
    return;
  }
  DragIndex = BorderAt(AxisPos(p));
  if (DragIndex < 0) return;
  // Kept in the top set so that one drag at most runs in the whole tree. The move call that
  // follows shows the line at once.
  TopSet->DragSet = this;
  BorderMouseMove(sender, p);
}

void TSubFrameSet::BorderMouseUp(QWidget* sender, QPoint p) {
  if (TopSet->DragSet != this) {
    if (TopSet->DragSet) TFrameBase::BorderMouseUp(sender, p);
    return;
  }
  TopSet->DragSet = nullptr;
  if (dragLine_) dragLine_->hide();
  const int lo = BorderPos[size_t(DragIndex - 1)] + 1, hi = BorderPos[size_t(DragIndex + 1)] - 1;
  BorderPos[size_t(DragIndex)] = std::clamp(AxisPos(p), lo, std::max(lo, hi));
  const int whole = BorderPos.back();
  // Turns pixels back into the units of TotalSize. With a total of 300 over 150 pixels, moving the
  // border of {0, 50, 150} to 75 gives sizes 150 and 150, from which LayoutChildren recomputes the
  // borders.
  for (size_t k = 0; k + 1 < BorderPos.size() && k < DimSize.size(); ++k)
    DimSize[k] = MulDivRound(BorderPos[k + 1] - BorderPos[k], TotalSize, whole);
  LayoutChildren();
  update();
}

void TSubFrameSet::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) BorderMouseDown(this, event->position().toPoint());
}

void TSubFrameSet::mouseMoveEvent(QMouseEvent* event) { BorderMouseMove(this, event->position().toPoint()); }

void TSubFrameSet::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) BorderMouseUp(this, event->position().toPoint());
}

void TSubFrameSet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  const int b = std::min(OuterBevel, std::min(width(), height()) / 2);
  const int w = width(), h = height();
  for (int i = 0; i < b; ++i) {
    p.fillRect(i, i, w - 2 * i, 1, pal.color(QPalette::Dark));
    p.fillRect(i, i, 1, h - 2 * i, pal.color(QPalette::Dark));
    p.fillRect(i, h - 1 - i, w - 2 * i, 1, pal.color(QPalette::Light));
    p.fillRect(w - 1 - i, i, 1, h - 2 * i, pal.color(QPalette::Light));
  }
}

void TSubFrameSet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Nested sets keep their proportions.
  LayoutChildren();
}

void TSubFrameSet::StartRefresh() {
  if (RefreshDelay <= 0 || RefreshURL.empty()) return;
  // Without a "#", find returns npos and substr keeps the whole name.
  if (!FileExists(RefreshURL.substr(0, RefreshURL.find('#')))) return;
  if (!RefreshTimer)
    RefreshTimer = TopSet->FrameViewer->Time().NewTicker(
        [this] { TopSet->FrameViewer->SafeCall([this] { RefreshTimerFired(); }); }, true);
  // The cap of one day keeps the product at 86,400,000, well within an int; a large delay from a
  // document could overflow it.
  RefreshTimer->SetInterval(std::min(RefreshDelay, 24 * 3600) * 1000);
  RefreshTimer->Start();
}

void TSubFrameSet::StopRefresh() {
  if (RefreshTimer) RefreshTimer->Stop();
}

void TSubFrameSet::RefreshTimerFired() {
  if (Unloaded) return;
  // The frame that shows this set takes the new document.
  if (auto* frame = qobject_cast<TfvFrame*>(parentWidget())) {
    // "b.htm#x" is split into "b.htm" and "#x", the anchor keeping its "#".
    const size_t hash = RefreshURL.find('#');
    TopSet->FrameViewer->LoadIntoFrame(frame, RefreshURL.substr(0, hash),
                                       hash == std::string::npos ? "" : RefreshURL.substr(hash), true, true);
  }
}

// --- The top set ----------------------------------------------------------------

TFrameSet::TFrameSet(TFrameViewer* owner) : TSubFrameSet(owner, nullptr, nullptr), FrameViewer(owner) {
  // Set only after the base part is built, so that shared code can reach the tree's state through
  // TopSet in the top set too.
  TopSet = this;
  FrameBorder = owner->HasOption(fvNoBorder) ? 0 : 2;
  FrameCharSet = owner->CharSet();
}

// Clears while this class's fields still exist, since nested sets use TopSet->DragSet and
// LivePanels as they die. The base destructor then finds no children left.
TFrameSet::~TFrameSet() { TFrameSet::ClearFrameSet(); }

void TFrameSet::ClearFrameSet() {
  TSubFrameSet::ClearFrameSet();
  FrameNames.clear();
  Viewers.clear();
  Frames.clear();
  DragSet = nullptr;
  Title.clear();
  CurrentFile.clear();
  // No real width is -1, so the next SizeToClient computes the sizes afresh.
  LastWidth = LastHeight = -1;
  ActiveViewer = nullptr;
  IsFrameSetDoc = false;
}

void TFrameSet::RegisterFrames() {
  Frames.clear();
  TSubFrameSet::RegisterFrames();
}

void TFrameSet::FinishFrameSet() {
  TSubFrameSet::FinishFrameSet();
  SizeToClient(true);
}

void TFrameSet::SizeToClient(bool force) {
  const QRect r = ClientRect();
  // PlaceFrames allocates from DimSpec again and so discards sizes set by dragging; skipping it
  // for an unchanged area keeps them. It takes the full size because it subtracts the bevel
  // itself.
  if (force || r.width() != LastWidth || r.height() != LastHeight) PlaceFrames(width(), height());
  LayoutChildren();
  LastWidth = r.width();
  LastHeight = r.height();
}

void TFrameSet::resizeEvent(QResizeEvent* event) {
  // Goes past TSubFrameSet's handler, since SizeToClient does the layout.
  QWidget::resizeEvent(event);
  SizeToClient(false);
}

void TFrameSet::RepaintFrames() {
  for (TDocViewer* v : Viewers) v->Repaint();
  update();
}

// Fills the emptied set in one of two ways: from a frame-set document, or with a single frame for
// any other file. RegisterFrames comes after loading in both, when the nested sets exist.
void TFrameSet::LoadFrameSet(const std::string& fileName, const std::string& anchor) {
  ClearFrameSet();
  NestDepth = 0;
  RefreshDelay = 0;
  RefreshURL.clear();
  CurrentFile = AbsoluteName(fileName);
  if (!IsImageFileName(fileName) && !IsTextFileName(fileName) && IsFrameSetDocument(fileName)) {
    IsFrameSetDoc = true;
    const TFrameSetResults r = ParseFrameSet(*FrameViewer, this, fileName, FrameViewer->ReaderHooks(this));
    Title = r.DocTitleText;
    SetBase = r.BaseUrl;
    SetBaseTarget = r.BaseTargetText;
    SizeToClient(true);
    LoadContent();
    // Sized once before loading, so that frames load at their real extent, and again afterwards to
    // cover nested sets that loading added.
    SizeToClient(true);
    bool first = false, last = false;
    // Called for the Locked flags it fills in throughout the tree; the top set has no use for the
    // two results.
    CollectNoResize(first, last);
    RegisterFrames();
    StartRefresh();
    return;
  }
  FrameViewer->AppendFrame(this, nullptr, "", "");
  auto* frame = Children.empty() ? nullptr : qobject_cast<TfvFrame*>(Children.front());
  if (!frame) return;
  // CurrentFile is already absolute, so the source needs no resolving.
  frame->Source = frame->OrigSource = CurrentFile;
  frame->Anchor = anchor;
  FinishFrameSet();
  frame->LoadContent();
  RegisterFrames();
  if (frame->Viewer) {
    Title = frame->Viewer->DocTitle();
    SetBaseTarget = frame->Viewer->BaseTarget();
  }
}

void TFrameSet::RefreshTimerFired() {
  // A set that is no longer the current one must not replace what the viewer shows now.
  if (FrameViewer->CurrentSet() == this) FrameViewer->OpenFile(RefreshURL);
}

void TFrameSet::UnregisterNames(const TSubFrameSet* set) {
  std::vector<TfvFrame*> frames;
  set->CollectFrames(frames);
  for (TfvFrame* f : frames) {
    auto it = FrameNames.find(UpperAscii(f->FrameName));
    // The entry goes only if it still points to this frame, because another frame with the same
    // name may have taken it over.
    if (!f->FrameName.empty() && it != FrameNames.end() && it->second == f) FrameNames.erase(it);
  }
}

// Names differing only in case share a key, and the frame collected last takes it.
void TFrameSet::RegisterNames(const TSubFrameSet* set) {
  std::vector<TfvFrame*> frames;
  set->CollectFrames(frames);
  for (TfvFrame* f : frames)
    if (!f->FrameName.empty()) FrameNames[UpperAscii(f->FrameName)] = f;
}

}  // namespace kniga
