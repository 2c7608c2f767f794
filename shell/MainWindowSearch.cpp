// The search over every page of the collection.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "base/FileLookup.h"
#include "platform/TextConvert.h"
#include "shell/FullToolBar.h"
#include "shell/MainWindow.h"
#include "shell/PageFiles.h"
#include "shell/PageView.h"
#include "shell/ProgressForm.h"

namespace kniga {

void TForm1::Edit1Change() {
  state_.SearchResumeIndex = 0;
  resumeInShownPage_ = false;
}

void TForm1::Edit2KeyPress() {
  Edit1->setText(ToolBar1->Edit2->text());
  find_butClick();
}

void TForm1::SpeedButton4Click() {
  Edit1->setText(ToolBar1->Edit2->text());
  find_butClick();
}

bool TForm1::SearchTick() {
  // The search runs inside the click; the progress window is kept painted
  // and listening (for Escape) every so often.
  if (!searchClock_.isValid() || searchClock_.elapsed() >= 50) {
    QCoreApplication::processEvents();
    searchClock_.restart();
  }
  return !searchCancelled_;
}

void TForm1::find_butClick() {
  if (searching_) return;
  const std::string text = FromQString(Edit1->text());
  if (text.empty()) return;
  searching_ = true;
  searchCancelled_ = false;
  searchClock_.invalidate();
  struct TDone {
    TForm1* f;
    ~TDone() {
      f->searching_ = false;
      // The finished window stays up, but no longer holds the main window.
      if (f->Form2->windowModality() != Qt::NonModal) {
        const bool shown = f->Form2->isVisible();
        f->Form2->hide();
        f->Form2->setWindowModality(Qt::NonModal);
        if (shown) f->Form2->show();
      }
    }
  } done{this};
  Form2->Label1->setText(QString::fromUtf8("Идет поиск"));
  Form2->Button1->hide();
  // While the search runs the main window takes no input: a click there
  // would start work in the middle of the search.
  if (Form2->isVisible()) Form2->hide();
  Form2->setWindowModality(Qt::ApplicationModal);

  if (!state_.SearchListBuilt) {
    Form2->ShowNow();
    List.clear();
    if (!CollectPageFiles(state_.AppFolder, List, [this] { return SearchTick(); })) {
      List.clear();
      Form2->hide();
      return;
    }
    state_.SearchListBuilt = true;
  }
  const int count = int(List.size());
  Form2->ProgressBar1->setRange(0, std::max(0, count - 1));
  if (Form2->isVisible()) Form2->repaint();
  const bool matchCase = state_.MatchCase;
  for (int i = state_.SearchResumeIndex; i < count; ++i) {
    Form2->ProgressBar1->setValue(i);
    if (!SearchTick()) {
      Form2->hide();
      return;
    }
    bool found = false;
    if (i == state_.SearchResumeIndex && resumeInShownPage_) {
      found = wb->FindInPage(text, matchCase);
    } else if (PageMayContain(List[size_t(i)], text)) {
      found = TestPage(List[size_t(i)], text, matchCase);
      if (found) {
        Form2->hide();
        wb->OpenFile(List[size_t(i)]);
        UpdateSectionButtons();
        found = wb->FindInPage(text, matchCase);
      }
    }
    if (found) {
      Form2->hide();
      state_.SearchResumeIndex = i;
      resumeInShownPage_ = true;
      return;
    }
    if (!Form2->isVisible()) Form2->ShowNow();
  }
  Form2->Label1->setText(QString::fromUtf8("Поиск завершен"));
  Form2->Button1->show();
  Form2->ShowNow();
  state_.SearchResumeIndex = 0;
  resumeInShownPage_ = false;
}

bool TForm1::TestPage(const std::string& file, const std::string& text, bool matchCase) {
  // A page that went away since the list was made, or cannot be read, is
  // passed over; the rest of the collection is still searched.
  if (!FindFile(file)) return false;
  try {
    wb2->OpenFile(file);
  } catch (const std::exception&) {
    return false;
  }
  return wb2->FindInPage(text, matchCase);
}

bool TForm1::PageMayContain(const std::string&, const std::string&) { return true; }

}  // namespace kniga
