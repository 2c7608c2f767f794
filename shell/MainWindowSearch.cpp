// The search fields and buttons of both window modes.
#include <QLineEdit>

#include "platform/TextConvert.h"
#include "shell/CollectionSearch.h"
#include "shell/FullToolBar.h"
#include "shell/MainWindow.h"

namespace kniga {

void TForm1::Edit1Change() { search_->TextChanged(); }

void TForm1::Edit2KeyPress() {
  Edit1->setText(ToolBar1->Edit2->text());
  find_butClick();
}

void TForm1::SpeedButton4Click() {
  Edit1->setText(ToolBar1->Edit2->text());
  find_butClick();
}

void TForm1::find_butClick() { search_->Run(FromQString(Edit1->text()), state_.MatchCase); }

}  // namespace kniga
