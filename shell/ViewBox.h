// The sunken box in the skin that holds the page view. The view fills its
// inside; a right click on a page that the page itself does not want opens
// the window's context menu.
#pragma once

#include <QFrame>

#include <functional>

namespace kniga {

class TViewBox : public QFrame {
  Q_OBJECT
 public:
  explicit TViewBox(QWidget* parent);

  // The widget shown inside; the box does not own it beyond Qt's parenting.
  void SetView(QWidget* view);
  QWidget* View() const { return view_; }

  std::function<void(const QPoint& globalPos)> OnContextMenu;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QWidget* view_ = nullptr;
};

}  // namespace kniga
