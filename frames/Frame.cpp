// Frames: the panels that show one page (or a nested frame set) each.
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <exception>
#include <set>

#include "base/FileLookup.h"
#include "base/StringHelpers.h"
#include "frames/FrameNames.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "viewer/DocViewer.h"

namespace kniga {

// --- Panels -------------------------------------------------------------------

TFrameBase::TFrameBase(QWidget* parent, TFrameSet* top, TSubFrameSet* parentSet)
    : QWidget(parent), TopSet(top), ParentSet(parentSet) {
  if (parentSet) FrameCharSet = parentSet->FrameCharSet;
  // Without tracking, Qt reports moves only while a button is down, and the cursor could not
  // change over a border.
  setMouseTracking(true);
}

// Mouse reports go up the panels, each adding its own place in its parent.
void TFrameBase::BorderMouseDown(QWidget* sender, QPoint p) {
  // InParent turns the point into the parent's coordinates at each step, while sender stays the
  // widget where the event began.
  if (auto* up = qobject_cast<TFrameBase*>(parentWidget())) up->BorderMouseDown(sender, InParent(p));
}

void TFrameBase::BorderMouseMove(QWidget* sender, QPoint p) {
  // When no panel is left above, nobody has claimed the move as a border, so the cursor goes back
  // to normal.
  if (auto* up = qobject_cast<TFrameBase*>(parentWidget()))
    up->BorderMouseMove(sender, InParent(p));
  else
    sender->unsetCursor();
}

void TFrameBase::BorderMouseUp(QWidget* sender, QPoint p) {
  if (auto* up = qobject_cast<TFrameBase*>(parentWidget())) up->BorderMouseUp(sender, InParent(p));
}

// --- Frames -------------------------------------------------------------------

TfvFrame::TfvFrame(TSubFrameSet* parentSet, const TAttributeList* attrs, const std::string& setFile,
                   const std::string& docBase)
    : TFrameBase(parentSet, parentSet->TopSet, parentSet), setFile_(setFile) {
  // Counts the panels alive in the whole tree. The destructor takes this one off again, and
  // LoadContent compares the count with MaxPanels.
  ++TopSet->LivePanels;
  TFrameViewer* fv = TopSet->FrameViewer;
  FrameMarginWidth = fv->MarginWidth();
  FrameMarginHeight = fv->MarginHeight();
  SetBevel(parentSet->FrameBorder);
  BorderColor = parentSet->BorderColor;
  setGeometry(parentSet->ClientRect());
  // Without attributes the frame keeps the viewer's margins and has neither name nor source.
  if (!attrs) return;
  for (const TAttribute& a : *attrs) {
    switch (a.Symbol) {
      case syName: FrameName = a.StrValue; break;
      case sySrc: {
        std::string src = TrimCtl(a.StrValue);
        const size_t hash = src.find('#');
        if (hash != std::string::npos) {
          // The anchor keeps its # so that it can be appended to a file name as it is: "a.htm#top"
          // splits into "a.htm" and "#top". Only the first part is resolved as a path.
          Anchor = src.substr(hash);
          src.erase(hash);
        }
        Source = OrigSource = ResolveFrameSource(src, fv->ServerRoot(), docBase, setFile);
        break;
      }
      case syNoresize: NoResize = true; break;
      case syScrolling: NoScroll = UpperAscii(a.StrValue) == "NO"; break;
      case syMarginwidth: FrameMarginWidth = std::clamp(a.IntValue, 0, 200); break;
      case syMarginheight: FrameMarginHeight = std::clamp(a.IntValue, 0, 200); break;
      default: break;
    }
  }
  // Names are looked up in upper case. A later frame with the same name takes over the entry.
  if (!FrameName.empty()) TopSet->FrameNames[UpperAscii(FrameName)] = this;
}

// Takes the frame out of everything in TopSet that points to it, so TopSet must still be alive at
// this point. The viewer goes first, then the nested sets, then the name and list entries.
TfvFrame::~TfvFrame() {
  if (RefreshTimer) RefreshTimer->Stop();
  FreeViewer();
  // The nested sets of the history and the one shown, each once.
  std::set<TSubFrameSet*> sets;
  // Several history entries can hold the same set, and the one shown may be among them; collecting
  // them in a std::set keeps any from being deleted twice.
  for (THistEntry& e : Hist)
    if (e.Set) sets.insert(e.Set);
  if (SubSet) sets.insert(SubSet);
  // The frame forgets its sets before deleting them, so code that runs during the deletion cannot
  // reach a dying set through it.
  SubSet = nullptr;
  Hist.clear();
  for (TSubFrameSet* s : sets) delete s;
  auto named = TopSet->FrameNames.find(UpperAscii(FrameName));
  // The name may by now belong to another frame, whose entry must stay.
  if (!FrameName.empty() && named != TopSet->FrameNames.end() && named->second == this)
    TopSet->FrameNames.erase(named);
  std::erase(TopSet->Frames, this);
  --TopSet->LivePanels;
}

// The viewer or nested set fills what the bevel leaves free, so it has to be placed again whenever
// the width changes.
void TfvFrame::SetBevel(int width) {
  Bevel = std::max(0, width);
  if (Viewer) Viewer->setGeometry(ClientRect());
  if (SubSet) SubSet->setGeometry(ClientRect());
  update();
}

QRect TfvFrame::ClientRect() const {
  // The bevel is held to half the shorter side, so the inside never gets a negative size: a frame
  // of 100 by 6 with a bevel of 5 uses 3 and leaves 94 by 0.
  const int b = std::min(Bevel, std::min(width(), height()) / 2);
  return rect().adjusted(b, b, -b, -b);
}

void TfvFrame::RegisterFrames() {
  // The frame enters the list before the frames nested in it, so the list follows the tree from
  // the outside in.
  TopSet->Frames.push_back(this);
  if (SubSet) SubSet->RegisterFrames();
}

void TfvFrame::BorderMouseMove(QWidget* sender, QPoint p) {
  // A fixed frame offers no resize cursor on its own border. During a drag the move must still go
  // up, or the set being dragged would lose it.
  if (NoResize && sender == this && !TopSet->DragSet) {
    sender->unsetCursor();
    return;
  }
  TFrameBase::BorderMouseMove(sender, p);
}

// A single frame is both the first and the last in its row or column, so both edges get its own
// flag.
void TfvFrame::CollectNoResize(bool& first, bool& last) { first = last = NoResize; }

void TfvFrame::PlaceFrames(int width, int height) {
  if (SubSet) SubSet->PlaceFrames(std::max(0, width - 2 * Bevel), std::max(0, height - 2 * Bevel));
}

void TfvFrame::CreateViewer() {
  // Callers may ask at any time; an existing viewer is kept.
  if (Viewer) return;
  Viewer = new TDocViewer(this, &TopSet->FrameViewer->Time());
  Viewer->OwnerFrame = this;
  Viewer->setGeometry(ClientRect());
  Viewer->lower();
  // Matched by the erase in ReleaseViewer.
  TopSet->Viewers.push_back(Viewer);
  TopSet->FrameViewer->ConfigureViewer(this, Viewer);
  Viewer->show();
}

TfvFrame* TfvFrame::Holding(const TDocViewer* viewer) {
  auto* frame = viewer ? qobject_cast<TfvFrame*>(viewer->OwnerFrame.data()) : nullptr;
  // The link has to hold both ways: a frame that has since let go of the viewer, or shows another,
  // does not count.
  return frame && frame->Viewer == viewer ? frame : nullptr;
}

void TfvFrame::FreeViewer() {
  if (!Viewer) return;
  TDocViewer* v = Viewer;
  // Cleared first, so anything called during the release finds a frame without a viewer.
  Viewer = nullptr;
  ReleaseViewer(v);
}

// Cuts each tie to the viewer before it is handed over for deletion. The lists and ActiveViewer
// come first, so that no later step can pick this viewer again.
void TfvFrame::ReleaseViewer(TDocViewer* v) {
  std::erase(TopSet->Viewers, v);
  if (TopSet->ActiveViewer == v) TopSet->ActiveViewer = nullptr;
  TFrameViewer* fv = TopSet->FrameViewer;
  fv->ViewerGone(v);
  v->OwnerFrame = nullptr;
  // Must come before hide, because Qt moves the focus to a widget of its own choice when a focused
  // one is hidden.
  fv->HandOverFocus(v);
  v->hide();
  // The viewer may be the one whose event led here: it goes once that is
  // over, and until then it belongs to the frame viewer, which outlives it.
  v->setParent(fv);
  v->deleteLater();
}

void TfvFrame::ShowLoadError(const std::string& name) {
  CreateViewer();
  // The limit of 255 bytes covers markup and name together, so a long name is cut at its end.
  const std::string html = ("<p><img src=\"qw%&.bmp\" alt=\"Error\"> Can't load " + name).substr(0, 255);
  Viewer->OpenBuffer(html.data(), int(html.size()));
}

TSubFrameSet* TfvFrame::LoadSubSet(const std::string& name) {
  auto* set = new TSubFrameSet(this, TopSet, ParentSet);
  // A new frame copies border, colour and size from its parent set in its constructor, so these
  // have to be in place before parsing creates any frames.
  set->FrameBorder = TopSet->FrameBorder;
  set->BorderColor = TopSet->BorderColor;
  set->setGeometry(ClientRect());
  set->lower();
  SubSet = set;
  try {
    const TFrameSetResults r = ParseFrameSet(*TopSet->FrameViewer, set, name, TopSet->FrameViewer->ReaderHooks(set));
    set->SetBase = r.BaseUrl;
    set->SetBaseTarget = r.BaseTargetText;
  } catch (...) {
    // The pointer is cleared before the half-built set is deleted. The exception then goes on to
    // LoadContent, which shows the error in a viewer.
    SubSet = nullptr;
    delete set;
    throw;
  }
  // The nested frames draw their own borders. Dropping this one also gives the set the frame's
  // full area.
  SetBevel(0);
  set->show();
  // Sized before the frames load, so that each page is laid out once.
  set->PlaceFrames(set->width(), set->height());
  set->LayoutChildren();
  set->LoadContent();
  // The two flags are needed for the call but not used here. The set is then placed a second time,
  // now that its frames have loaded.
  bool first = false, last = false;
  set->CollectNoResize(first, last);
  set->PlaceFrames(set->width(), set->height());
  set->LayoutChildren();
  return set;
}

void TfvFrame::LoadContent() {
  // The depth limit stops a page that names itself as a frame source from nesting without end.
  if (Source.empty() || TopSet->NestDepth >= TFrameSet::MaxNestDepth) return;
  const std::string name = TopSet->FrameViewer->ExpandLinkName(Source);
  // Counts this level for as long as the load runs and takes it off again on every way out, early
  // return and exception included.
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(TopSet->NestDepth);
  try {
    // The name tests come first, so an image or text file is never examined as a frame set.
    if (!IsImageFileName(name) && !IsTextFileName(name) && IsFrameSetDocument(name)) {
      // A tree that has all the panels it may have leaves the frame empty.
      if (TopSet->LivePanels >= TFrameSet::MaxPanels) return;
      TSubFrameSet* set = LoadSubSet(name);
      set->StartRefresh();
      TopSet->FrameViewer->FirstFrameEntry(this, name, set, 0);
    } else {
      CreateViewer();
      Viewer->SetFrameBase(TopSet->SetBase);
      if (IsImageFileName(name))
        Viewer->OpenImageFile(name);
      else if (IsTextFileName(name))
        Viewer->OpenTextFile(name);
      else
        Viewer->OpenFile(name + Anchor);
      // The history entry is made after opening, so that the saved position is that of the loaded
      // page.
      TopSet->FrameViewer->FirstFrameEntry(this, name, nullptr, Viewer->SavedPosition());
    }
  } catch (const std::exception&) {
    // LoadSubSet removes its set itself if parsing fails, but an exception from a later step
    // leaves SubSet in place. It has to go before a viewer is made for the message.
    if (SubSet) {
      delete SubSet;
      SubSet = nullptr;
    }
    ShowLoadError(name);
  }
}

void TfvFrame::UnloadContent() {
  if (RefreshTimer) RefreshTimer->Stop();
  if (Viewer) {
    // With an empty history there is no entry to save into, and the position and form values are
    // not kept.
    if (HistIndex < int(Hist.size())) {
      PositionObj& p = Hist[size_t(HistIndex)].Pos;
      // Position and form values must be read before ClearView empties the page.
      p.EntryPos = Viewer->SavedPosition();
      p.EntryForm = std::make_unique<std::vector<std::vector<std::string>>>(Viewer->TakeFormData());
    }
    Viewer->ClearView();
  } else if (SubSet) {
    SubSet->UnloadContent();
  }
  Unloaded = true;
}

void TfvFrame::ReloadContent(int position) {
  Unloaded = false;
  if (SubSet) {
    // -1 lets each nested frame return to the position in its own history entry.
    SubSet->ReloadContent(-1);
    return;
  }
  if (!Viewer || Source.empty()) return;
  PositionObj* entry = HistIndex < int(Hist.size()) ? &Hist[size_t(HistIndex)].Pos : nullptr;
  try {
    Viewer->SetFrameBase(TopSet->SetBase);
    // Anchor is not appended here; RestorePosition below decides where the page stands.
    if (IsImageFileName(Source))
      Viewer->OpenImageFile(Source);
    else if (IsTextFileName(Source))
      Viewer->OpenTextFile(Source);
    else
      Viewer->OpenFile(Source);
    if (entry && entry->EntryForm) {
      Viewer->PutFormData(*entry->EntryForm);
      // The saved values are used once; the next UnloadContent stores fresh ones.
      entry->EntryForm.reset();
    }
    // A position of 0 or more from the caller wins, then the one in the history entry, then the
    // top.
    Viewer->RestorePosition(position >= 0 ? position : (entry ? entry->EntryPos : 0));
  } catch (const std::exception&) {
    ShowLoadError(Source);
  }
}

// Deletes a set only when it is neither shown nor named by a history entry. A caller dropping an
// entry must remove it from Hist first, or the set is still found here and kept.
void TfvFrame::FreeSubSetIfUnheld(TSubFrameSet* set) {
  if (!set || set == SubSet) return;
  for (const THistEntry& e : Hist)
    if (e.Set == set) return;
  delete set;
}

void TfvFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Button));
  // The same limit as in ClientRect, so the painted border and the area left for the content meet
  // exactly.
  const int b = std::min(Bevel, std::min(width(), height()) / 2);
  if (b <= 0) return;
  // A lowered bevel: shadow above and left, light below and right; a set's
  // BORDERCOLOR makes it one flat colour.
  QColor dark = pal.color(QPalette::Dark), light = pal.color(QPalette::Light);
  if (BorderColor != NoColor) {
    const TColor c = BorderColor & 0xFFFFFF;
    // Red is in the lowest byte and blue in the highest: 0xFF8000 gives red 0, green 128 and blue
    // 255.
    dark = light = QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
  }
  const int w = width(), h = height();
  p.fillRect(0, 0, w, b, dark);
  p.fillRect(0, 0, b, h, dark);
  // Each light line starts one pixel further in than the one before, which gives the slanted
  // joints where light meets dark at two corners.
  for (int i = 0; i < b; ++i) {
    p.fillRect(i + 1, h - 1 - i, w - i - 1, 1, light);
    p.fillRect(w - 1 - i, i + 1, 1, h - i - 1, light);
  }
}

void TfvFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The children are in no Qt layout, so they have to be resized by hand.
  if (Viewer) Viewer->setGeometry(ClientRect());
  if (SubSet) {
    SubSet->setGeometry(ClientRect());
    SubSet->LayoutChildren();
  }
}

void TfvFrame::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts or ends a border drag, while moves are passed on whatever button
  // is held.
  if (event->button() == Qt::LeftButton) BorderMouseDown(this, event->position().toPoint());
}

void TfvFrame::mouseMoveEvent(QMouseEvent* event) { BorderMouseMove(this, event->position().toPoint()); }

void TfvFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) BorderMouseUp(this, event->position().toPoint());
}

}  // namespace kniga
