// What the main window does when the user acts: sections, history, the
// case flag, the two window modes, the context menu and the keys.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include "platform/QtFormWidgets.h"
#include "shell/CollectionSearch.h"
#include "shell/ContentsPanel.h"
#include "shell/EzRgnBtn.h"
#include "shell/FullToolBar.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/PlasmaForm.h"
#include "shell/Skin.h"
#include "shell/ViewBox.h"

namespace kniga {

void TForm1::buttonsclick(TEzRgnBtn* sender) {
  if (!sender || !sender->isEnabled()) return;
  int section = -1;
  for (int i = 0; i < 4; ++i) {
    if (but[i]->objectName() == sender->objectName()) section = i;
    else but[i]->setEnabled(true);
  }
  if (section < 0) return;
  wb->OpenFile(state_.AppFolder + "/" + state_.SectionFile[size_t(section)]);
  sender->setEnabled(false);
}

void TForm1::UpdateSectionButtons() {
  if (fullMode_) return;
  const int section = SectionOfPage(wb->CurrentFileName(), state_.AppFolder, state_.SectionDir);
  if (section < 0) return;
  for (int i = 0; i < 4; ++i) but[i]->setEnabled(i != section);
}

void TForm1::back_butClick() { KeepPageFocus([this] { wb->StepBack(); }); }
void TForm1::forw_butClick() { KeepPageFocus([this] { wb->StepForward(); }); }

void TForm1::KeepPageFocus(const std::function<void()>& step) {
  // A history step makes the page's viewers anew; a page that had the keys
  // keeps them, instead of their falling to the search field.
  QWidget* page = wb->Widget();
  QWidget* focus = QApplication::focusWidget();
  const bool hadFocus = focus && (focus == page || page->isAncestorOf(focus));
  step();
  focus = QApplication::focusWidget();
  if (hadFocus && !(focus && (focus == page || page->isAncestorOf(focus)))) page->setFocus(Qt::OtherFocusReason);
}

void TForm1::wbHistoryChange() {
  forw_but->setEnabled(wb->FwdButtonEnabled());
  ToolBar1->SpeedButton2->setEnabled(wb->FwdButtonEnabled());
  back_but->setEnabled(wb->BackButtonEnabled());
  ToolBar1->SpeedButton1->setEnabled(wb->BackButtonEnabled());
  UpdateSectionButtons();
  search_->Navigated();
  if (Contents) Contents->ShowPage(wb->CurrentFileName());
}

void TForm1::FormActivate() {
  // The same question as after a history change: a step back or forward
  // exists at either level, the frames' as well as the top documents'.
  // Asking the top level alone disabled Back after a link in a frame,
  // although Back still went back.
  forw_but->setEnabled(wb->FwdButtonEnabled());
  back_but->setEnabled(wb->BackButtonEnabled());
}

void TForm1::LoadFlagPicture() {
  flag_but->SetPicture(TEzRgnBtn::PicIdle,
                       LoadSkinPicture(SkinPath(state_.MatchCase ? "fl_dn.bmp" : "fl_up.bmp"),
                                       PlasmaForm1->Bitmap().size()));
}

void TForm1::flag_butClick() {
  state_.MatchCase = !state_.MatchCase;
  LoadFlagPicture();
}

void TForm1::CheckBox1Click() { state_.MatchCase = ToolBar1->CheckBox1->isChecked(); }

std::vector<TEzRgnBtn*> TForm1::CompactButtons() const {
  return {but[0], but[1], but[2], but[3], min_but, max_but, close_but, find_but, forw_but, back_but};
}

void TForm1::max_butClick() {
  if (fullMode_ || loose_) return;
  compactPos_ = pos();
  fullMode_ = true;
  PlasmaForm1->hide();
  setWindowFlags(Qt::Window);
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  ToolBar1->show();
  ToolBar1->raise();
  state_.SavedViewBounds = {ScrollBox1->x(), ScrollBox1->y(), ScrollBox1->width(), ScrollBox1->height()};
  for (TEzRgnBtn* b : CompactButtons()) b->hide();
  Edit1->hide();
  flag_but->hide();
  ToolBar1->CheckBox1->setChecked(state_.MatchCase);
  ToolBar1->Edit2->setText(Edit1->text());
  // Without a window manager nobody maximises; the available screen is the
  // size a maximised window would get.
  if (QScreen* s = screen()) setGeometry(s->availableGeometry());
  LayOutFullMode();
  showMaximized();
}

void TForm1::LayOutFullMode() {
  ToolBar1->setGeometry(0, 0, width(), TFullToolBar::BarHeight);
  int top = TFullToolBar::BarHeight;
  if (LooseNote) {
    LooseNote->setGeometry(0, top, width(), 24);
    top += 24;
  }
  if (ContentsButton && ToolBar1->SpeedButton7) {
    const QRect last = ToolBar1->SpeedButton7->geometry();
    ContentsButton->setGeometry(last.right() + 12, last.top(), 110, last.height());
  }
  if (Split)
    Split->setGeometry(0, top, width(), std::max(0, height() - top));
  else
    ScrollBox1->setGeometry(0, top, width(), std::max(0, height() - top));
}

void TForm1::SpeedButton3Click() {
  if (!fullMode_ || loose_) return;
  showNormal();
  ToolBar1->hide();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  fullMode_ = false;
  if (!PlasmaForm1->Bitmap().isNull()) setFixedSize(PlasmaForm1->Bitmap().size());
  const auto& b = state_.SavedViewBounds;
  ScrollBox1->setGeometry(b.Left, b.Top, b.Width, b.Height);
  PlasmaForm1->show();
  for (TEzRgnBtn* button : CompactButtons()) {
    button->show();
    if (button->PaintMode() == TPaintMode::pmCrop) button->RecomputeOutline();
  }
  Edit1->show();
  flag_but->show();
  LoadFlagPicture();
  Edit1->setText(ToolBar1->Edit2->text());
  UpdateSectionButtons();
  move(compactPos_);
  show();
}

void TForm1::min_butClick() { showMinimized(); }
void TForm1::close_butClick() {
  SaveLastPlace();
  QApplication::quit();
}

void TForm1::N1Click() { wb->SelectAllInPage(); }
void TForm1::N2Click() { CopyPage(); }

void TForm1::CopyPage() { wb->CopyFromPage(); }

void TForm1::FocusSearchField() {
  QLineEdit* field = fullMode_ ? ToolBar1->Edit2 : Edit1;
  field->setFocus(Qt::ShortcutFocusReason);
  field->selectAll();
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  QWidget::changeEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fullMode_) LayOutFullMode();
}

bool TForm1::HandleKey(QWidget* receiver, QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  const int k = key->key();
  // In a page's form control selecting all and copying are the control's
  // own, as in any text field: the page neither selects nor takes the focus.
  if (mods == Qt::ControlModifier && (k == Qt::Key_A || k == Qt::Key_C) && IsPageFormControl(receiver)) return false;
  if (mods == Qt::ControlModifier && k == Qt::Key_A) {
    wb->Widget()->setFocus(Qt::ShortcutFocusReason);
    wb->SelectAllInPage();
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_C) {
    CopyPage();
    return false;  // a search field with a selection copies its own text after
  }
  if ((k == Qt::Key_Return || k == Qt::Key_Enter) && (mods & ~Qt::ShiftModifier) == 0) {
    if (receiver == Edit1) {
      find_butClick();
      return true;
    }
    if (receiver == ToolBar1->Edit2) {
      Edit2KeyPress();
      return true;
    }
    return false;
  }
  if (HandleZoomKey(key)) return true;
  if (mods == Qt::AltModifier && (k == Qt::Key_Left || k == Qt::Key_Right)) {
    if (k == Qt::Key_Left) back_butClick();
    else forw_butClick();
    return true;
  }
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && k == Qt::Key_F) {
    ShowSearchResults();
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_F) {
    FocusSearchField();
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_D) {
    AddBookmark();
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_B) {
    ShowBookmarks();
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_P) {
    PrintPage();
    return true;
  }
  if ((mods == 0 || mods == Qt::ShiftModifier) && k == Qt::Key_F3) {
    if (fullMode_) Edit1->setText(ToolBar1->Edit2->text());
    if (mods == 0) find_butClick();
    else FindPreviousHit();
    return true;
  }
  if (mods == 0 && k == Qt::Key_Escape) {
    // The key still goes on to whatever has the focus.
    ClearHitMarks();
    return false;
  }
  return HandleWindowKey(mods, k);
}

bool TForm1::HandleWindowKey(Qt::KeyboardModifiers mods, int k) {
  // What the skin's buttons and the tool bar do, for the keyboard.
  if (mods == Qt::AltModifier && k >= Qt::Key_1 && k <= Qt::Key_4) {
    const int i = k - Qt::Key_1;
    if (!state_.SectionFile[size_t(i)].empty()) buttonsclick(but[i]);
    return true;
  }
  if (mods == Qt::AltModifier && k == Qt::Key_C) {
    if (fullMode_) {
      ToolBar1->CheckBox1->toggle();
      CheckBox1Click();
    } else {
      flag_butClick();
    }
    return true;
  }
  if (mods == 0 && k == Qt::Key_F11) {
    if (!fullMode_) max_butClick();
    else if (ToolBar1->SpeedButton3->isEnabled()) SpeedButton3Click();
    return true;
  }
  if (mods == 0 && k == Qt::Key_F9 && ContentsButton) {
    ContentsButton->toggle();
    return true;
  }
  if (mods == 0 && k == Qt::Key_F6) {
    // Round the window's parts: the page, the search field, the contents.
    QLineEdit* field = fullMode_ ? ToolBar1->Edit2 : Edit1;
    QWidget* page = wb->Widget();
    const QWidget* at = focusWidget();
    if (page->isAncestorOf(at) || page == at)
      FocusSearchField();
    else if ((at == field) && Contents && Contents->isVisible())
      Contents->currentWidget()->setFocus(Qt::ShortcutFocusReason);
    else
      page->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_M) {
    min_butClick();
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_Q) {
    close_butClick();
    return true;
  }
  return false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (w->window() != this) return false;
  if (event->type() == QEvent::KeyPress) {
    // Key events climb from the focused widget to its parents; the window
    // sees each key once, at the widget it was typed in.
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (w != first) return false;
    return HandleKey(w, static_cast<QKeyEvent*>(event));
  }
  if (event->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(event);
    if (m->button() != Qt::BackButton && m->button() != Qt::ForwardButton) return false;
    m->accept();  // taken here, so it does not climb to the parents
    if (m->button() == Qt::BackButton) back_butClick();
    else forw_butClick();
    return true;
  }
  return false;
}

}  // namespace kniga
