/*
 * Builds the search window at fixed pixel positions and passes the user's choices on through two
 * callbacks. Whether Button1 is visible is the only record of the search's state here: while it is
 * hidden, Escape and closing raise OnCancel; once it is shown, they just put the window away.
 * ShowEndButtons must therefore be called with false before a new search and with true at its end.
 */
#include "shell/ProgressForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kniga {

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("Form2");
  setWindowTitle("    ");
  QFont font("MS Sans Serif");
  font.setPixelSize(13);
  setFont(font);
  setFixedSize(310, 126);
  move(379, 237);

  Label1 = new QLabel(tr("Идет поиск"), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 16, 281, 25);
  Label1->setAlignment(Qt::AlignCenter);
  QFont big = font;
  big.setPixelSize(20);
  Label1->setFont(big);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, 56, 297, 25);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);

  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(16, 96, 130, 25);
  Button1->hide();
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  Button2 = new QPushButton(tr("Все совпадения"), this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(164, 96, 130, 25);
  Button2->hide();
  connect(Button2, &QPushButton::clicked, this, [this] {
    // Hidden first, so hideEvent has already activated the owner when the callback runs.
    hide();
    if (OnShowAll) OnShowAll();
  });
}

void TForm2::ShowNow() {
  if (!isVisible()) show();
  raise();
  // Painted at once rather than at the next turn of the event loop, which a busy search may not
  // reach soon.
  repaint();
}

void TForm2::Button1Click() { hide(); }

void TForm2::ShowEndButtons(bool show) {
  Button1->setVisible(show);
  Button2->setVisible(show);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (Button1->isVisible()) hide();
    else if (OnCancel) OnCancel();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm2::closeEvent(QCloseEvent* event) {
  // The close event comes before the window is hidden, so the button's visibility still tells
  // whether the search was over.
  if (!Button1->isVisible() && OnCancel) OnCancel();
  QWidget::closeEvent(event);
}

void TForm2::hideEvent(QHideEvent* event) {
  // The keys go back to the main window, so Enter or F3 there goes on.
  if (QWidget* owner = parentWidget()) owner->activateWindow();
  QWidget::hideEvent(event);
}

}  // namespace kniga
