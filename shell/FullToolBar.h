// The plain tool bar of the full-window mode: back, forward, back to the
// compact mode, search, the search field, the case check box, the results
// window, the bookmarks and the page saved as PDF.
#pragma once

#include <QWidget>

class QToolButton;
class QLineEdit;
class QCheckBox;
class QFrame;

namespace kniga {

class TFullToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit TFullToolBar(QWidget* parent);

  QToolButton* SpeedButton1 = nullptr;  // "назад"
  QToolButton* SpeedButton2 = nullptr;  // "вперед"
  QToolButton* SpeedButton3 = nullptr;  // "свернуть"
  QToolButton* SpeedButton4 = nullptr;  // "искать"
  QLineEdit* Edit2 = nullptr;
  QFrame* ToolButton1 = nullptr;        // separator
  QCheckBox* CheckBox1 = nullptr;       // "с учетом регистра"
  QToolButton* SpeedButton5 = nullptr;  // every hit in the results window
  QToolButton* SpeedButton6 = nullptr;  // the bookmarks list
  QToolButton* SpeedButton7 = nullptr;  // the page saved as PDF

  static constexpr int BarHeight = 29;
};

}  // namespace kniga
