// The small window that shows a search's progress, and at the end that the
// search is over. Escape or closing it while a search runs asks the search
// to stop.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kniga {

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Button1 = nullptr;
  // Shown beside "OK" at the end: every hit of the text in one list.
  QPushButton* Button2 = nullptr;

  // Shows the window if it is hidden and paints it now.
  void ShowNow();
  void Button1Click();

  // Raised when the user asks a running search to stop.
  std::function<void()> OnCancel;
  // Raised by Button2.
  std::function<void()> OnShowAll;
  // Shows or hides the two end buttons together.
  void ShowEndButtons(bool show);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

}  // namespace kniga
