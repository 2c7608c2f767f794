// The surface a viewer paints its document on.
#pragma once

#include <QWidget>

namespace kniga {

class TDocViewer;

class TPaintPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintPanel(TDocViewer* viewer);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TDocViewer* viewer_;
};

}  // namespace kniga
