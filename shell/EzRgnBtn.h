// An image button painted from skin pictures: one for rest, one for the
// mouse over it, one for pressed and one for disabled. In crop mode its
// outline follows the rest picture, so the corners of a round button are
// neither drawn nor clickable.
#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

#include "shell/ShellState.h"

namespace kniga {

class TEzRgnBtn : public QWidget {
  Q_OBJECT
 public:
  enum TPicSlot { PicIdle, PicUp, PicDown, PicDsbld };

  explicit TEzRgnBtn(QWidget* parent, const QString& name = {});

  void SetPicture(TPicSlot slot, const QImage& picture);
  const QImage& Picture(TPicSlot slot) const { return pics_[slot]; }
  void SetPaintMode(TPaintMode mode);
  TPaintMode PaintMode() const { return mode_; }

  // The picture shown now, after the fallbacks for missing pictures.
  TPicSlot ShownSlot() const;
  // Cuts the outline from the rest picture again (crop mode only).
  void RecomputeOutline();

  // Raised on a click, only while the button is enabled.
  std::function<void(TEzRgnBtn*)> OnClick;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void StateChanged();
  const QImage& Shown() const;
  bool Inside(const QPoint& p) const;

  std::array<QImage, 4> pics_;
  // Pictures of the transparent mode with their key colour taken out.
  std::array<QImage, 4> keyed_;
  TPaintMode mode_ = TPaintMode::pmNormal;
  bool over_ = false;
  bool pressed_ = false;
};

// The pixels of a picture that differ from its top-left pixel.
QRegion OutlineOf(const QImage& picture);

}  // namespace kniga
