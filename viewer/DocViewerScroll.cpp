// The viewer's layout for its width, its scroll bars and its vertical and
// horizontal positions.
#include <QFrame>
#include <QResizeEvent>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "layout/SectionList.h"
#include "platform/QtSurface.h"
#include "viewer/DocViewer.h"

namespace kniga {

// Lays the page out for the current width, then fits the panels and scroll bars to the docHeight_
// and docWidth_ that result. The reading place is not kept here: resizeEvent and SetZoom take
// KeepPlace before the call and go back to it afterwards.
void TDocViewer::Relayout() {
  docWidth_ = 0;
  layoutBusy_ = true;
  // Clears the flag even when LayOut throws; left set, it would make DrawDocument and the mouse
  // handlers return early from then on.
  struct Busy {
    bool& flag;
    ~Busy() { flag = false; }
  } busy{layoutBusy_};
  const int e = borderStyle_ == THTMLBorderStyle::htNone ? 1 : 3;
  int width = this->width() - e;
  // The bar's width comes off whether or not the bar will show, so the layout width does not
  // depend on the page's height. A bordered view 800 wide with a 16-pixel bar gives 800 - 3 - 16 =
  // 781.
  if (scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth) width -= barWidth_;
  // A zoomed page is laid out for the width it has in page pixels.
  layoutWidth_ = std::max(1, zoom_.ToPage(width));
  TQtSurface measure(1, 1);
  int maxWidth = 0, curs = 0;
  docHeight_ = doc_->LayOut(measure, 0, layoutWidth_, zoom_.ToPage(height()), maxWidth, curs);
  ++pageGeneration_;
  docWidth_ = maxWidth;
  SizePanels();
  ArrangeScrollBars();
}

void TDocViewer::ArrangeScrollBars() {
  docWidth_ = std::min(docWidth_, MaxDocWidth);
  const int w = width(), h = height();
  const bool bordered = borderStyle_ != THTMLBorderStyle::htNone;
  const int b = bordered ? 1 : 0;
  borderPanel_->setGeometry(0, 0, w, h);
  borderPanel_->setVisible(bordered);
  const bool vCapable = scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
  const bool showV = (htOptions_ & htShowVScroll) != 0;
  // The bars are needed for the page's size on the view; their ranges
  // and positions are in page pixels.
  const int docH = zoom_.ToView(docHeight_), docW = zoom_.ToView(docWidth_);
  bool v = false, hz = false, needed = false;
  if (!vCapable) {
    hz = scrollBars_ == TScrollStyle::ssHorizontal && w < docW;
  } else {
    // A horizontal bar takes height as well: with h 300 and 16-pixel bars, a page 285 high fits
    // alone (the limit is 298) but not above a horizontal bar (282).
    needed = docH >= h - 2 || (scrollBars_ == TScrollStyle::ssBoth && docH >= h - barWidth_ - 2 &&
                               w - barWidth_ < docW);
    v = needed || showV;
    // The vertical bar takes width: with w 400 and a 16-pixel bar, a page 390 wide fits in 400 but
    // not in 384, so both bars show.
    hz = scrollBars_ == TScrollStyle::ssBoth && (w < docW || (v && w - barWidth_ < docW));
  }
  const int u = (v || (showV && vCapable)) ? w - barWidth_ : w;
  const int panelH = std::max(0, h - 2 * b - (hz ? barWidth_ : 0));
  paintPanel_->setGeometry(b, b, std::max(0, u - 2 * b), panelH);

  hScroll_->setVisible(hz);
  hScroll_->setPageStep(std::max(1, zoom_.ToPage(u)));
  hScroll_->setGeometry(b, h - barWidth_ - b, std::max(0, u - b), barWidth_);
  {
    // A new range can cut the value and signal it; the blocker holds that back while the bars are
    // half arranged. ViewWidth reads the panel's geometry, so the panel is sized before this.
    const QSignalBlocker block(hScroll_);
    const int range = std::max(docWidth_, zoom_.ToPage(u - 2 * b));
    hScroll_->setRange(0, std::max(0, range - ViewWidth()));
  }

  vScroll_->setGeometry(w - barWidth_ - b, b, barWidth_, std::max(0, h - 2 * b));
  vScroll_->SetParams(vScroll_->Position(), 0, docHeight_, zoom_.ToPage(panelH) + 1);
  if (showV && vCapable) {
    vScroll_->setVisible(true);
    vScroll_->setEnabled(needed);
  } else {
    vScroll_->setEnabled(true);
    vScroll_->setVisible(v);
  }
  borderPanel_->lower();
  UpdateBorder();
}

int TDocViewer::MaxScroll() const { return std::max(0, docHeight_ - ViewHeight()); }

void TDocViewer::ScrollTo(int y) {
  // For a page shorter than the view the upper limit is negative; the outer max then makes the
  // result 0.
  y = std::max(0, std::min(y, docHeight_ - ViewHeight()));
  vScroll_->SetPosition(y);
  doc_->SetScrollOffset(y);
  paintPanel_->update();
}

int TDocViewer::ScrollTop() const { return vScroll_->Position(); }

void TDocViewer::SetScrollTop(int y) {
  const int v = std::min(std::max(y, 0), docHeight_ - ViewHeight());
  if (v != vScroll_->Position()) ScrollTo(v);
}

int TDocViewer::HScrollPos() const { return hScroll_->value(); }

void TDocViewer::SetHScrollPos(int x) { hScroll_->setValue(std::max(0, std::min(x, hScroll_->maximum()))); }

void TDocViewer::VScrolled(int action) {
  setFocus();
  const int old = vScroll_->Position();
  int pos = old;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      pos = old + LineStep;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      pos = old - LineStep;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      // One line step of the old view stays visible, and even a tiny view moves by at least a
      // pixel.
      pos = old + std::max(1, ViewHeight() - LineStep);
      break;
    case QAbstractSlider::SliderPageStepSub:
      pos = old - std::max(1, ViewHeight() - LineStep);
      break;
    case QAbstractSlider::SliderMove:
      pos = vScroll_->sliderPosition();
      break;
    case QAbstractSlider::SliderToMinimum:
      pos = 0;
      break;
    case QAbstractSlider::SliderToMaximum:
      pos = docHeight_ - ViewHeight();
      break;
    default:
      break;
  }
  pos = std::max(0, std::min(pos, MaxScroll()));
  vScroll_->SetPosition(pos);
  // The slider's own step would land elsewhere; keep ours.
  vScroll_->setSliderPosition(pos);
  // Tested only after the slider is set, so that our position replaces Qt's own step even when
  // nothing moves.
  if (pos == old) return;
  doc_->SetScrollOffset(pos);
  // Move the pixels already painted; only the uncovered strip is painted.
  MovePainted(old, pos);
}

void TDocViewer::HScrolled(int) {
  setFocus();
  paintPanel_->update();
}

// Describes the top of the view as a section's index and the distance below its top, which
// survives a new layout: position 1250 in section 7 starting at 1200 gives {7, 50}. Without a
// section the anchor is -1 and the offset is the plain position.
TDocViewer::TKeptPlace TDocViewer::KeepPlace() const {
  const int pos = vScroll_->Position();
  TSectionBase* sec = nullptr;
  int secY = 0, index = 0;
  if (doc_->SectionAtY(pos, sec, secY, index)) return {index, pos - secY};
  return {-1, pos};
}

void TDocViewer::ReturnToPlace(const TKeptPlace& place) {
  if (place.anchor < 0) {
    ScrollTo(place.offset);
  } else if (size_t(place.anchor) < doc_->Positions().size()) {
    // Added in 64 bits so that the sum cannot overflow; ScrollTo then limits it to the page's end.
    // An anchor past the end of the list leaves the position alone.
    const int64_t y = int64_t(doc_->Positions()[size_t(place.anchor)]->AnchorY()) + place.offset;
    ScrollTo(int(std::clamp<int64_t>(y, 0, INT_MAX)));
  }
}

int TDocViewer::SavedPosition() const {
  // Packed as 16 bits of anchor number and 16 of distance: exact up to 65535
  // anchors and 65535 pixels below one (the viewer's own re-layouts keep
  // the place exactly, see KeepPlace).
  const TKeptPlace place = KeepPlace();
  if (place.anchor < 0) return place.offset;
  // The anchor is stored plus one, so that an upper half of 0 can mean a plain position. {7, 50}
  // becomes 8 * 65536 + 50 = 524338, which RestorePosition splits back into 8 - 1 and 50.
  return int((uint32_t(place.anchor + 1) << 16) | (uint32_t(place.offset) & 0xFFFFu));
}

void TDocViewer::RestorePosition(int value) {
  const int upper = int(unsigned(value) >> 16);
  const int lower = value & 0xFFFF;
  if (upper != 0)
    ReturnToPlace({upper - 1, lower});
  else
    ScrollTo(lower);
}

void TDocViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  try {
    if (processing_) {
      ArrangeScrollBars();
    } else {
      // Must be taken before Relayout, which moves the sections it is measured from.
      const TKeptPlace saved = KeepPlace();
      SetProcessing(true);
      struct Done {
        TDocViewer* v;
        ~Done() { v->SetProcessing(false); }
      } done{this};
      Relayout();
      ReturnToPlace(saved);
    }
    if (docHeight_ < ViewHeight())
      RestorePosition(0);
    else
      ScrollTo(vScroll_->Position());
    SetHScrollPos(hScroll_->value());
  } catch (const std::exception& e) {
    Report(e);
  }
}

void TDocViewer::ScrollBy(int dy) {
  const int old = vScroll_->Position();
  const int64_t wanted = int64_t(old) + dy;
  const int pos = int(std::clamp<int64_t>(wanted, 0, MaxScroll()));
  if (pos == old) return;
  vScroll_->SetPosition(pos);
  doc_->SetScrollOffset(pos);
  if (std::abs(pos - old) == LineStep)
    MovePainted(old, pos);  // only the uncovered strip is painted
  else
    paintPanel_->update();
}

void TDocViewer::ControlEnter(int controlTop) {
  const int pos = vScroll_->Position();
  // A control starting in the last 20 pixels counts as out of view. With a view 600 high at
  // position 0, a top of 580 stays put, while 900 scrolls to 600, putting the control halfway
  // down.
  if (controlTop >= pos && controlTop <= pos + ViewHeight() - 20) return;
  SetScrollTop(controlTop - ViewHeight() / 2);
  paintPanel_->update();
}

}  // namespace kniga
