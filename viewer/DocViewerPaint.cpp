// Painting glue: the document and its background through an off-screen
// bitmap, the border line.
#include <QFocusEvent>
#include <QFrame>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "images/EngineImages.h"
#include "layout/DocumentPaint.h"
#include "layout/SectionList.h"
#include "platform/QtPictures.h"
#include "platform/QtSurface.h"
#include "viewer/DocViewer.h"

namespace kniga {

void TDocViewer::PaintBackground(QPainter& p, const QRect& r) {
  const TQtSurface resolver(1, 1);
  const TColor panel = resolver.ResolveColor(doc_->Background);
  const QColor panelColor(RedOf(panel), GreenOf(panel), BlueOf(panel));
  const auto& bmp = doc_->BackgroundBitmap;
  if (!doc_->ShowImages || !bmp || bmp->IsEmpty()) {
    p.fillRect(r, panelColor);
    return;
  }
  try {
    QImage tile;
    if (doc_->BackgroundMask) {
      p.fillRect(r, panelColor);
      tile = ToMaskedQImage(*bmp, *doc_->BackgroundMask);
    } else {
      tile = ToQImage(*bmp);
    }
    const int tw = tile.width(), th = tile.height();
    // Tiles stay fixed to the document: they move with both scroll positions.
    int x0 = -(hScroll_->value() % tw);
    while (x0 < r.left()) x0 += tw;
    int y0 = -(vScroll_->Position() % th);
    while (y0 < r.top()) y0 += th;
    for (int y = y0 - th; y < r.bottom() + 1; y += th)
      for (int x = x0 - tw; x < r.right() + 1; x += tw) p.drawImage(x, y, tile);
  } catch (const std::exception&) {
    p.fillRect(r, panelColor);
  }
}

void TDocViewer::DrawDocument(QPainter& painter, const QRect& r) {
  if (layoutBusy_) return;
  UpdateBorder();
  if (r.isEmpty()) return;
  const TPalette* palette = ScreenPalette();
  const bool mapped = palette && palette->Count > 0;
  if (!mapped && zoom_.IsNormal()) {
    // A full-colour display needs no pass over the pixels: the document is
    // painted straight into the window's own buffer, which Qt already keeps
    // off the screen, instead of through a bitmap of the whole area (2 MB
    // for an 800 x 600 view) and a copy of it.
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    PaintBackground(painter, r);
    TQtSurface surface(&painter, r.right() + 1, r.bottom() + 1);
    const TRect clip{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    PaintDocument(*doc_, surface, clip, -hScroll_->value(), 0, layoutWidth_, MaxDocWidth);
    painter.restore();
    PaintFocusRing(painter);
    return;
  }
  // A simulated palette display maps every pixel painted to its nearest
  // colour, and a zoomed page is drawn enlarged from the page's pixels, so
  // the area goes through an off-screen bitmap; a very large area (a huge
  // window painted at once) goes through it in bands, so that the bitmap
  // stays a bounded size.
  constexpr int64_t MaxOffscreenPixels = int64_t(1) << 22;
  const int bandHeight = int(std::clamp<int64_t>(MaxOffscreenPixels / std::max(1, r.width()), 1, r.height()));
  for (int top = r.top(); top <= r.bottom(); top += bandHeight) {
    const QRect band(r.left(), top, r.width(), std::min(bandHeight, r.bottom() + 1 - top));
    QImage offscreen(band.size(), QImage::Format_RGB32);
    if (offscreen.isNull()) throw std::runtime_error("Out of Resources");
    if (!zoom_.IsNormal()) {
      DrawZoomed(offscreen, band);
    } else {
      QPainter p(&offscreen);
      p.translate(-band.left(), -band.top());
      PaintBackground(p, band);
      TQtSurface surface(&p, band.right() + 1, band.bottom() + 1);
      const TRect clip{band.left(), band.top(), band.right() + 1, band.bottom() + 1};
      PaintDocument(*doc_, surface, clip, -hScroll_->value(), 0, layoutWidth_, MaxDocWidth);
    }
    if (mapped) MapToScreenPalette(offscreen);
    painter.drawImage(band.topLeft(), offscreen);
  }
  PaintFocusRing(painter);
}

const TPalette* TDocViewer::ScreenPalette() const { return DisplayPalette(); }

void TDocViewer::MapToScreenPalette(QImage& image) { screenMapper_->Map(image, ScreenPalette()); }

void TDocViewer::UpdateBorder() {
  const bool line = borderStyle_ == THTMLBorderStyle::htSingle ||
                    (borderStyle_ == THTMLBorderStyle::htFocused && hasFocus());
  const QFrame::Shape shape = line ? QFrame::Box : QFrame::NoFrame;
  if (borderPanel_->frameShape() != shape) {
    borderPanel_->setFrameShape(shape);
    borderPanel_->setLineWidth(1);
  }
}

void TDocViewer::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  UpdateBorder();
  // Reached with Tab from outside: on to the page's first link or control
  // (its last with Shift+Tab).
  if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) && focusItem_ < 0) {
    try {
      EnterFocus(event->reason() == Qt::TabFocusReason);
    } catch (const std::exception& e) {
      Report(e);
    }
  }
  if (focusItem_ >= 0) paintPanel_->update();
}

void TDocViewer::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  UpdateBorder();
  // The ring shows only while the viewer has the keyboard.
  if (focusItem_ >= 0) paintPanel_->update();
}

void TDocViewer::Repaint() {
  for (TPlacedControl* c : doc_->FormControlList) c->SetVisible(false);
  borderPanel_->setFrameShape(QFrame::NoFrame);
  update();
  paintPanel_->update();
}

}  // namespace kniga
