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

 private:
  TDocViewer* viewer_;
};

}  // namespace kniga
