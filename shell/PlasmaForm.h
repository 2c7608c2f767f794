// The skin's background picture. It is the window's face in the compact
// mode: loading a picture gives the window its size, and dragging the
// picture with the left button moves the window, which has no frame to
// drag by.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace kniga {

class TPlasmaForm : public QWidget {
  Q_OBJECT
 public:
  explicit TPlasmaForm(QWidget* parent);

  // Shows the picture and sizes the window's client area to it.
  void SetBitmap(const QImage& picture);
  const QImage& Bitmap() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
  bool dragging_ = false;
  QPoint grab_;  // the pressed point relative to the window's corner
};

}  // namespace kniga
