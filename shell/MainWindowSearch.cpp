// The search fields and buttons of both window modes, and the results
// window that lists every hit at once.
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>

#include "platform/TextConvert.h"
#include "shell/CollectionSearch.h"
#include "shell/FullToolBar.h"
#include "shell/IndexBuilder.h"
#include "shell/SearchIndex.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/SearchResults.h"

namespace kniga {

void TForm1::Edit1Change() {
  search_->TextChanged();
  if ((fullMode_ ? ToolBar1->Edit2 : Edit1)->text().isEmpty()) ClearHitMarks();
}

void TForm1::Edit2KeyPress() {
  Edit1->setText(ToolBar1->Edit2->text());
  find_butClick();
}

void TForm1::SpeedButton4Click() {
  Edit1->setText(ToolBar1->Edit2->text());
  find_butClick();
}

void TForm1::find_butClick() { FindHit(false); }

void TForm1::FindPreviousHit() { FindHit(true); }

void TForm1::FindHit(bool backward) {
  using TDirection = TCollectionSearch::TDirection;
  const TDirection direction = backward ? TDirection::Backward : TDirection::Forward;
  if (!Edit1->text().isEmpty()) UpdateIndex();
  const std::string text = FromQString(Edit1->text());
  const bool matchCase = state_.MatchCase;
  if (search_->Run(text, matchCase, direction) == TCollectionSearch::TOutcome::Found)
    wb->SetHitMarks(text, matchCase);
}

void TForm1::ClearHitMarks() { wb->SetHitMarks({}, false); }

std::string TForm1::IndexFile() const {
  if (IndexFolder.isEmpty() || state_.AppFolder.empty()) return {};
  return TSearchIndex::DatabaseFile(state_.AppFolder, IndexFolder.toLocal8Bit().toStdString());
}

void TForm1::UpdateIndex() {
  const std::string database = IndexFile();
  if (database.empty() || (indexBuilder_ && indexBuilder_->isRunning())) return;
  delete indexBuilder_;
  indexBuilder_ = new TIndexBuilder(state_.AppFolder, database, this);
  indexBuilder_->start(QThread::LowestPriority);
}

void TForm1::ShowSearchResults() { ShowSearchResults(fullMode_ ? ToolBar1->Edit2->text() : Edit1->text()); }

void TForm1::ShowSearchResults(const QString& text) {
  if (!SearchResults) {
    SearchResults = new TSearchResults(this);
    SearchResults->OnOpenHit = [this](const std::string& file, int hit, const std::string& t, bool matchCase) {
      OpenSearchHit(file, hit, t, matchCase);
    };
    SearchResults->OnSearchAgain = [this](const QString& t) { ShowSearchResults(t); };
    // Beside the main window where the screen has room, else at the
    // screen's right edge.
    if (QScreen* s = screen()) {
      const QRect avail = s->availableGeometry();
      const QRect me = frameGeometry();
      const int w = SearchResults->width(), h = std::min(SearchResults->height(), avail.height());
      int x = me.right() + 8;
      if (x + w > avail.right()) x = std::max(avail.left(), avail.right() - w);
      SearchResults->setGeometry(x, std::max(avail.top(), std::min(me.top(), avail.bottom() - h)), w, h);
    }
  }
  TSearchResults::TRequest request;
  request.Shown = text;
  request.Text = FromQString(text);
  request.MatchCase = state_.MatchCase;
  request.Root = state_.AppFolder;
  request.IndexFile = IndexFile();
  // Nothing new to do for the same search that is shown or running.
  const TSearchResults::TRequest& last = SearchResults->Request();
  const bool same = SearchResults->isVisible() && last.Text == request.Text && last.MatchCase == request.MatchCase &&
                    last.Root == request.Root && SearchResults->Model()->Pages() + SearchResults->Running() > 0;
  if (!same) {
    // The index is made on the first search and refreshed on later ones;
    // this search does not wait for it.
    if (!request.Text.empty()) UpdateIndex();
    SearchResults->Start(request);
  }
  SearchResults->show();
  SearchResults->raise();
  SearchResults->activateWindow();
  // The list takes the keys, and its first row is current as soon as it
  // comes; without a text the field waits for one.
  QWidget* focus = request.Text.empty() ? static_cast<QWidget*>(SearchResults->QueryField())
                                        : static_cast<QWidget*>(SearchResults->List());
  focus->setFocus(Qt::OtherFocusReason);
}

void TForm1::OpenSearchHit(const std::string& file, int hit, const std::string& text, bool matchCase) {
  try {
    wb->OpenFile(file);
  } catch (const std::exception& e) {
    // A page gone since the search: nothing to show.
    std::fprintf(stderr, "kniga: %s\n", e.what());
    return;
  }
  UpdateSectionButtons();
  wb->SetHitMarks(text, matchCase);
  // The n-th stop of the page's find is the n-th hit of the list.
  for (int i = 0; i <= hit; ++i)
    if (!wb->FindInPage(text, matchCase)) break;
}

}  // namespace kniga
