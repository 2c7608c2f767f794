// The mouse over the page: links and pictures under it, selecting by
// dragging and by double click, the automatic scrolling while a selection
// runs past an edge, and the middle-button scroll mode.
//
// Every event handler a host sets may open another page or even free the
// viewer. So no document object is kept across a handler call, and after
// one the viewer checks that it still exists before it goes on.
#include <QCursor>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/CodePage.h"
#include "layout/FloatingObj.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "platform/QtClipboard.h"
#include "layout/TextCollectors.h"
#include "platform/QtSurface.h"
#include "viewer/Cursors.h"
#include "viewer/DocViewer.h"

namespace kniga {

int64_t TDocViewer::LastScrollTick = 0;

namespace {

constexpr int AutoScrollPassMs = 20;  // how often the scroll loop looks at the mouse
constexpr int AutoScrollStepMs = 100;  // at most one step this often
constexpr int DragDeadZone = 20;      // middle-button mode: no scrolling this near the start

bool AsciiWordChar(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

}  // namespace

// --- Hit tests --------------------------------------------------------------

int TDocViewer::CursorAt(int x, int y, bool* inText, int* caretX) {
  TQtSurface s(1, 1);
  int cx = 0, cy = 0, ch = 0;
  bool in = false;
  const int p = doc_->CursorAtPoint(s, PageX(x), PageY(y) + vScroll_->Position(), cx, cy, ch, in);
  if (inText) *inText = p >= 0 && in;
  if (caretX) *caretX = cx;
  return p;
}

bool TDocViewer::IsWordChar(int curs, TSectionBase*& owner, TSectionBase* within) {
  char c = 0;
  TSectionBase* sec = nullptr;
  if (curs < 0 || !doc_->CharAtCursor(curs, c, sec)) return false;
  // A character of another section ends the word like a blank.
  if (within && sec != within) return false;
  owner = sec;
  const auto b = uint8_t(c);
  if (AsciiWordChar(b) || b >= 192) return true;
  if (b < 128) return false;
  // Letters of the page's code page below 192 (Ё and ё in Windows-1251).
  int codePage = CodePageOfCharset(doc_->DefCharset);
  if (auto* text = dynamic_cast<TSection*>(sec))
    if (TFontObj* run = text->Fonts.RunAt(curs - text->StartCurs)) codePage = CodePageOfCharset(run->Desc().Charset);
  const TCodePage& page = TCodePage::Get(codePage);
  return page.Upper(b) != page.Lower(b);
}

bool TDocViewer::WordAt(int x, int y, int& start, int& end) {
  bool inText = false;
  int caretX = 0;
  const int p = CursorAt(x, y, &inText, &caretX);
  if (p < 0) return false;
  x = PageX(x);
  CaretPos = p;
  // The caret goes to the nearer edge of a character; the word is the one
  // under the mouse, which is the character before the caret when the mouse
  // is on the right half of it.
  int under = p;
  if (p > 0 && caretX > x) {
    TQtSurface s(1, 1);
    int prevY = 0, prevX = 0, atY = 0, atX = 0;
    if (doc_->CursorPoint(&s, p - 1, prevY, prevX) && prevX <= x &&
        (!doc_->CursorPoint(&s, p, atY, atX) || atY == prevY))
      under = p - 1;
  }
  if (!inText && under == p) return false;
  TSectionBase* section = nullptr;
  if (!IsWordChar(under, section, nullptr)) return false;
  TSectionBase* same = nullptr;
  start = under;
  while (IsWordChar(start - 1, same, section)) --start;
  end = under + 1;
  while (IsWordChar(end, same, section)) ++end;
  return true;
}

// --- Buttons ----------------------------------------------------------------

void TDocViewer::SetPanelCursor(int number) {
  if (number == panelCursor_) return;
  panelCursor_ = number;
  paintPanel_->setCursor(ViewerCursor(number));
}

void TDocViewer::PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  QPointer<TDocViewer> alive(this);
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  if (!alive || processing_ || layoutBusy_) return;
  setFocus(Qt::MouseFocusReason);
  if (focusItem_ >= 0) {
    // The mouse takes over from the keyboard's ring.
    focusItem_ = -1;
    paintPanel_->update();
  }
  lastMouse_ = QPoint(x, y);
  linkFollowed_ = false;
  if (dragScrollMode_) {
    dragScrollMode_ = false;
    autoScrolling_ = false;
    SetPanelCursor(crText);
    return;
  }
  if (button == Qt::MiddleButton) {
    dragScrollMode_ = true;
    dragStartY_ = y;
    SetPanelCursor(crScrollBoth);
    return;
  }
  if (button != Qt::LeftButton) return;
  leftDown_ = true;
  selecting_ = true;
  const int p = CursorAt(x, y);
  SelAnchor = p;
  if (p < 0) return;
  if (doc_->SelStart != doc_->SelEnd) paintPanel_->update();
  doc_->SelStart = doc_->SelEnd = p;
  CaretPos = p;
}

void TDocViewer::PanelMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  QPointer<TDocViewer> alive(this);
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
  if (!alive || processing_ || layoutBusy_) return;
  lastMouse_ = QPoint(x, y);
  if (dragScrollMode_) {
    if (!autoScrolling_ && std::abs(y - dragStartY_) > DragDeadZone) {
      autoScrolling_ = true;
      StartAutoScroll();
    }
    return;
  }
  const int docX = PageX(x), docY = PageY(y) + vScroll_->Position();
  int cursor = crArrow;
  std::string url, target;
  {
    TQtSurface s(1, 1);
    TInlineControl* control = nullptr;
    TUrlTarget link;
    if (doc_->LinkAtPoint(s, docX, docY, control, link)) {
      cursor = crLinkHand;
      if (!control) {
        url = link.Url;
        target = link.Target;
      }
    }
  }
  TFloatingObj* image = nullptr;
  int relX = 0, relY = 0;
  if ((OnImageClick || OnImageOver) && doc_->ObjectAtPoint(docX, docY, relX, relY, image) && image) {
    if (cursor != crLinkHand) cursor = crArrow;
    if (OnImageOver) {
      OnImageOver(this, image, shift, relX, relY);
      if (!alive || processing_) return;
    }
  } else {
    bool inText = false;
    CursorAt(x, y, &inText);
    if (inText && cursor != crLinkHand) cursor = crText;
  }
  SetPanelCursor(cursor);
  if (cursor == crLinkHand || doc_->ActiveImage)
    timer_->Start();
  else
    timer_->Stop();
  if (url != LinkURL || target != LinkTarget) {
    LinkURL = url;
    LinkTarget = target;
    if (OnHotSpotCovered) {
      OnHotSpotCovered(this, url);
      if (!alive || processing_) return;
    }
  }
  if (leftDown_ && !autoScrolling_ && (y <= 0 || y >= paintPanel_->height())) {
    autoScrolling_ = true;
    StartAutoScroll();
  }
  if (leftDown_ && !noSelect_) ExtendSelection(x, y);
}

int TDocViewer::CursorNear(int x, int y) {
  // Between paragraphs, in margins and in the space between table cells no
  // character is at the point; the nearest line above, else below, stands
  // in, so that a drag through such space still extends the selection.
  constexpr int Reach = 30, Step = 3;
  const int p = CursorAt(x, y);
  if (p >= 0) return p;
  for (int d = Step; d <= Reach; d += Step) {
    if (const int above = CursorAt(x, y - d); above >= 0) return above;
    if (const int below = CursorAt(x, y + d); below >= 0) return below;
  }
  return -1;
}

void TDocViewer::ExtendSelection(int x, int y) {
  if (!selecting_ || SelAnchor < 0) return;
  const int p = CursorNear(std::clamp(x, 0, std::max(0, paintPanel_->width() - 1)), std::clamp(y, 0, paintPanel_->height()));
  if (p < 0) return;
  if (!noSelect_) {
    doc_->SelStart = std::min(SelAnchor, p);
    doc_->SelEnd = std::max(SelAnchor, p);
    paintPanel_->update();
  }
  CaretPos = p;
}

void TDocViewer::PanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (dragScrollMode_) {
    // The release of the click that switched the mode on keeps it on; the
    // end of a drag with the middle button ends it.
    if (!(button == Qt::MiddleButton && y == dragStartY_)) {
      dragScrollMode_ = false;
      SetPanelCursor(crText);
    }
    return;
  }
  QPointer<TDocViewer> alive(this);
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  if (!alive) return;
  if (processing_ || layoutBusy_) {
    leftDown_ = selecting_ = autoScrolling_ = false;
    return;
  }
  lastMouse_ = QPoint(x, y);
  const int docX = PageX(x), docY = PageY(y) + vScroll_->Position();
  if (OnImageClick || OnRightClick) {
    TFloatingObj* image = nullptr;
    int relX = 0, relY = 0;
    const bool onImage = doc_->ObjectAtPoint(docX, docY, relX, relY, image) && image;
    if (onImage && OnImageClick) {
      OnImageClick(this, image, button, shift, x, y);
      if (!alive || processing_) return;
    }
    if (button == Qt::RightButton && OnRightClick) {
      TRightClickParameters params;
      // The picture is looked up again: the click handler may have changed
      // the page.
      image = nullptr;
      if (doc_->ObjectAtPoint(docX, docY, relX, relY, image) && image) {
        params.Image = image;
        params.ImageX = relX;
        params.ImageY = relY;
      }
      {
        TQtSurface s(1, 1);
        TInlineControl* control = nullptr;
        TUrlTarget link;
        if (doc_->LinkAtPoint(s, docX, docY, control, link) && !control) {
          params.URL = link.Url;
          params.Target = link.Target;
        }
      }
      int start = 0, end = 0;
      if (WordAt(x, y, start, end)) {
        for (int i = start; i < end; ++i) {
          char c = 0;
          TSectionBase* owner = nullptr;
          if (doc_->CharAtCursor(i, c, owner)) params.ClickWord += c;
        }
      }
      timer_->Stop();
      OnRightClick(this, params);
      if (!alive) return;
      timer_->Start();
      if (processing_) return;
    }
  }
  if (button != Qt::LeftButton) return;
  autoScrolling_ = false;
  ExtendSelection(x, y);
  selecting_ = false;
  if (!leftDown_) return;
  leftDown_ = false;
  if (doc_->SelStart == doc_->SelEnd) {
    TQtSurface s(1, 1);
    TInlineControl* control = nullptr;
    TUrlTarget link;
    // A form's picture button submits through its own control (the
    // submission is raised after this event).
    if (doc_->LinkAtPoint(s, docX, docY, control, link)) {
      if (control) {
        control->ImageClicked();
      } else {
        LinkURL = link.Url;
        LinkTarget = link.Target;
        linkFollowed_ = true;
        FollowLink();
      }
    }
  } else if (doc_->SelStart < doc_->SelEnd) {
    // As every X11 program does, a finished mouse selection becomes the
    // primary selection.
    const std::string text = kniga::SelectedText(*doc_);
    PutOnClipboard(text, SelectionCodePage(*doc_), TClipTarget::Selection);
  }
}

void TDocViewer::FollowLink() {
  // The viewer does not follow links itself: its host does, in this event.
  bool handled = false;
  if (OnHotSpotClick) OnHotSpotClick(this, LinkURL, handled);
}

void TDocViewer::PanelDoubleClick(Qt::KeyboardModifiers shift, int x, int y) {
  // The press that ends a double click starts no selection of its own and
  // its release follows no link.
  leftDown_ = false;
  selecting_ = false;
  if (processing_ || layoutBusy_ || linkFollowed_) return;
  int start = 0, end = 0;
  if (!noSelect_ && WordAt(x, y, start, end)) {
    doc_->SelStart = start;
    doc_->SelEnd = end;
    CaretPos = start;
    paintPanel_->update();
    PutOnClipboard(kniga::SelectedText(*doc_), SelectionCodePage(*doc_), TClipTarget::Selection);
  }
  if (OnMouseDouble) OnMouseDouble(this, Qt::LeftButton, shift, x, y);
}

// --- Leaving the panel ------------------------------------------------------

void TDocViewer::HoverTimerTick() {
  const QPoint at = paintPanel_->mapFromGlobal(QCursor::pos());
  if (paintPanel_->isVisible() && paintPanel_->rect().contains(at)) return;
  doc_->ClearHover();
  timer_->Stop();
  if (LinkURL.empty()) return;
  LinkURL.clear();
  LinkTarget.clear();
  if (OnHotSpotCovered) OnHotSpotCovered(this, "");
}

// --- Automatic scrolling ----------------------------------------------------

int TDocViewer::AutoScrollStep(bool dragMode, int y, int height, int dragStartY) {
  if (dragMode) {
    const int d = y - dragStartY;
    if (d < -60) return -32;
    if (d < -DragDeadZone) return -8;
    if (d > 60) return 32;
    if (d > DragDeadZone) return 8;
    return 0;
  }
  if (y < -15) return -8 * LineStep;
  if (y <= 0) return -LineStep;
  if (y > height + 15) return 8 * LineStep;
  return LineStep;
}

void TDocViewer::StartAutoScroll() {
  // The loop runs as timer passes rather than inside the mouse handler, so
  // that a page replaced or a viewer freed meanwhile ends it cleanly.
  if (!autoScrollTimer_->Active()) {
    autoScrollTimer_->SetInterval(AutoScrollPassMs);
    autoScrollTimer_->Start();
  }
}

void TDocViewer::AutoScrollPass() {
  const int y = lastMouse_.y(), h = paintPanel_->height();
  const bool selecting = leftDown_ && autoScrolling_ && (y <= 0 || y > h);
  const bool dragging = dragScrollMode_ && std::abs(y - dragStartY_) > DragDeadZone;
  if (processing_ || (!selecting && !dragging)) {
    autoScrollTimer_->Stop();
    autoScrolling_ = false;
    if (dragScrollMode_) SetPanelCursor(crScrollBoth);
    return;
  }
  const int64_t now = time_->NowMs();
  if (now - LastScrollTick < AutoScrollStepMs && now >= LastScrollTick) return;
  LastScrollTick = now;
  const int step = AutoScrollStep(dragging, y, h, dragStartY_);
  if (dragging) SetPanelCursor(step < 0 ? crScrollUp : step > 0 ? crScrollDown : crScrollBoth);
  const int pos = std::clamp(vScroll_->Position() + step, 0, MaxScroll());
  vScroll_->SetPosition(pos);
  doc_->SetScrollOffset(pos);
  ExtendSelection(lastMouse_.x(), y);
  paintPanel_->update();
}

}  // namespace kniga
