/*
 * Turns mouse events into picture changes and clicks for a button drawn from images. The flags
 * over_ and pressed_, together with the enabled state, pick one of four pictures. Handlers that
 * change a flag call StateChanged, which fits the widget to the picked picture and repaints it.
 * The mask cut in crop mode also takes part in the hit test, so a click needs a left press and
 * then a left release inside the outline while the button is enabled.
 */
#include "shell/EzRgnBtn.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace kniga {

QRegion OutlineOf(const QImage& picture) {
  if (picture.isNull()) return {};
  // RGB32 carries no alpha, so pixels are compared with the corner by colour alone.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  const QImage mask = rgb.createMaskFromColor(rgb.pixel(0, 0), Qt::MaskInColor);
  return QRegion(QBitmap::fromImage(mask));
}

namespace {

// Only exact matches of the corner pixel are cleared, alpha included; a shade one step off stays
// visible.
QImage Keyed(const QImage& picture) {
  if (picture.isNull()) return {};
  QImage out = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = out.pixel(0, 0);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if (row[x] == key) row[x] = 0;
  }
  return out;
}

}  // namespace

TEzRgnBtn::TEzRgnBtn(QWidget* parent, const QString& name) : QWidget(parent) {
  setObjectName(name);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

// The keyed copy follows the current mode. Pictures and mode may be set in either order, because
// SetPaintMode rebuilds all four copies.
void TEzRgnBtn::SetPicture(TPicSlot slot, const QImage& picture) {
  pics_[slot] = picture;
  keyed_[slot] = mode_ == TPaintMode::pmTransparent ? Keyed(picture) : QImage();
  if (slot == PicIdle) RecomputeOutline();
  StateChanged();
}

void TEzRgnBtn::SetPaintMode(TPaintMode mode) {
  mode_ = mode;
  for (int i = 0; i < 4; ++i) keyed_[i] = mode_ == TPaintMode::pmTransparent ? Keyed(pics_[i]) : QImage();
  RecomputeOutline();
  update();
}

void TEzRgnBtn::RecomputeOutline() {
  if (mode_ == TPaintMode::pmCrop && !pics_[PicIdle].isNull())
    setMask(OutlineOf(pics_[PicIdle]));
  else
    clearMask();
}

// A button held down with the pointer moved off shows the rest picture. A missing picture falls
// back to PicIdle, which may itself be null; paintEvent then draws nothing.
TEzRgnBtn::TPicSlot TEzRgnBtn::ShownSlot() const {
  if (!isEnabled()) return pics_[PicDsbld].isNull() ? PicIdle : PicDsbld;
  if (over_ && pressed_) return pics_[PicDown].isNull() ? PicIdle : PicDown;
  if (over_ && !pressed_) return pics_[PicUp].isNull() ? PicIdle : PicUp;
  return PicIdle;
}

const QImage& TEzRgnBtn::Shown() const {
  const TPicSlot slot = ShownSlot();
  return mode_ == TPaintMode::pmTransparent ? keyed_[slot] : pics_[slot];
}

void TEzRgnBtn::StateChanged() {
  const QImage& pic = pics_[ShownSlot()];
  // The picture decides the size, so the width and height given at creation last only until a
  // picture of another size is shown.
  if (!pic.isNull() && pic.size() != size()) resize(pic.size());
  update();
}

bool TEzRgnBtn::Inside(const QPoint& p) const {
  if (!rect().contains(p)) return false;
  // An empty mask stands for no mask, and then the whole rectangle counts.
  return mask().isEmpty() || mask().contains(p);
}

void TEzRgnBtn::paintEvent(QPaintEvent*) {
  const QImage& pic = Shown();
  if (pic.isNull()) return;
  QPainter p(this);
  // Skins are pixel art: a scaled screen doubles pixels instead of blurring.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect(QPoint(0, 0), pic.size()), pic);
}

void TEzRgnBtn::enterEvent(QEnterEvent* event) {
  over_ = Inside(event->position().toPoint());
  StateChanged();
}

void TEzRgnBtn::leaveEvent(QEvent*) {
  over_ = false;
  StateChanged();
}

void TEzRgnBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pressed_ = true;
  over_ = Inside(event->position().toPoint());
  StateChanged();
}

void TEzRgnBtn::mouseMoveEvent(QMouseEvent* event) {
  const bool over = Inside(event->position().toPoint());
  if (over != over_) {
    over_ = over;
    StateChanged();
  }
}

void TEzRgnBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // Worked out before pressed_ is cleared, and raised after the repaint request, so a handler
  // finds the button already released.
  const bool click = pressed_ && Inside(event->position().toPoint()) && isEnabled();
  pressed_ = false;
  StateChanged();
  if (click) {
    emit clicked();
    if (OnClick) OnClick(this);
  }
}

void TEzRgnBtn::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A disabled widget hears no mouse; what it knew may be stale now.
    pressed_ = false;
    over_ = isEnabled() && underMouse();
    StateChanged();
  }
  QWidget::changeEvent(event);
}

}  // namespace kniga
