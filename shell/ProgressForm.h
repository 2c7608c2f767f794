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

  // Shows the window if it is hidden and paints it now.
  void ShowNow();
  void Button1Click();

  // Raised when the user asks a running search to stop.
  std::function<void()> OnCancel;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

}  // namespace kniga
