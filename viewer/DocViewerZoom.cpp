// The page zoom: the page laid out for the view's width in page pixels,
// painted through a scaled painter, and the place being read kept across a
// change.
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "layout/DocumentPaint.h"
#include "layout/SectionList.h"
#include "platform/QtFormWidgets.h"
#include "platform/QtSurface.h"
#include "viewer/DocViewer.h"

namespace kniga {

int TDocViewer::ViewHeight() const { return zoom_.ToPage(paintPanel_->height()); }

int TDocViewer::ViewWidth() const { return zoom_.ToPage(paintPanel_->width()); }

void TDocViewer::MovePainted(int oldPos, int newPos) {
  const int64_t moved = int64_t(oldPos - newPos) * zoom_.Percent();
  if (moved % 100 == 0)
    paintPanel_->scroll(0, int(moved / 100));
  else
    paintPanel_->update();
}

TDocViewer::TTextPlace TDocViewer::TextAtTop() {
  // The first line of text from the top of the view down, looked for on a
  // coarse grid: the page's text may start anywhere across the width (a
  // layout table's second column), and a picture may fill the top.
  constexpr int Columns = 12, MaxRows = 32;
  const int top = vScroll_->Position(), width = ViewWidth(), reach = std::max(1, ViewHeight() / 2);
  if (docHeight_ <= 0 || width <= 0) return {};
  const int rowStep = std::max(4, reach / MaxRows);
  TQtSurface s(1, 1);
  for (int y = top; y < top + reach && y < docHeight_; y += rowStep) {
    for (int i = 0; i < Columns; ++i) {
      int cx = 0, cy = 0, ch = 0;
      bool inText = false;
      const int p = doc_->CursorAtPoint(s, width * i / Columns + 1, y, cx, cy, ch, inText);
      if (p < 0 || !inText) continue;
      // The line's first character: the rest of the line may wrap below
      // it at another width. Its characters are the ones before it in the
      // same section at the same height (a section's positions answer
      // their line's top without a surface).
      char c = 0;
      TSectionBase* owner = nullptr;
      int lineY = 0, lineX = 0;
      if (!doc_->CharAtCursor(p, c, owner) || !owner || !owner->CursorPoint(nullptr, p, lineY, lineX)) continue;
      int first = p;
      for (; first > 0; --first) {
        TSectionBase* before = nullptr;
        int y2 = 0, x2 = 0;
        if (!doc_->CharAtCursor(first - 1, c, before) || before != owner ||
            !owner->CursorPoint(nullptr, first - 1, y2, x2) || y2 != lineY)
          break;
      }
      return {first, top - lineY};
    }
  }
  return {};
}

void TDocViewer::SetZoom(int percent) {
  const TZoom zoom(percent);
  if (zoom.Percent() == zoom_.Percent()) return;
  try {
    formWidgets_->SetZoom(zoom.Percent());
    if (processing_ || layoutBusy_) {
      // A page being read is laid out at the new zoom when it is done.
      zoom_ = zoom;
      return;
    }
    const TTextPlace text = TextAtTop();
    const TKeptPlace kept = KeepPlace();
    zoom_ = zoom;
    SetProcessing(true);
    struct Done {
      TDocViewer* v;
      ~Done() { v->SetProcessing(false); }
    } done{this};
    Relayout();
    int y = 0, x = 0;
    if (text.cursor >= 0 && doc_->CursorPoint(nullptr, text.cursor, y, x))
      ScrollTo(int(std::clamp<int64_t>(int64_t(y) + text.offset, 0, INT32_MAX)));
    else
      ReturnToPlace(kept);
    SetHScrollPos(hScroll_->value());
    paintPanel_->update();
  } catch (const std::exception& e) {
    Report(e);
  }
}

void TDocViewer::DrawZoomed(QImage& offscreen, const QRect& band) {
  QPainter p(&offscreen);
  // Pictures are enlarged smoothly; text and shapes are drawn at the
  // scaled size by the painter itself, so they stay sharp.
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.translate(-band.left(), -band.top());
  p.scale(zoom_.Factor(), zoom_.Factor());
  const int left = zoom_.ToPage(band.left()), top = zoom_.ToPage(band.top());
  const int right = zoom_.ToPageCeil(band.right() + 1), bottom = zoom_.ToPageCeil(band.bottom() + 1);
  PaintBackground(p, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
  TQtSurface surface(&p, right, bottom);
  PaintDocument(*doc_, surface, TRect{left, top, right, bottom}, -hScroll_->value(), 0, layoutWidth_, MaxDocWidth);
}

}  // namespace kniga
