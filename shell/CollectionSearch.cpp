#include "shell/CollectionSearch.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "base/FileLookup.h"
#include "frames/FrameNames.h"
#include "shell/PageFiles.h"
#include "shell/PageView.h"
#include "shell/ProgressForm.h"

namespace kniga {

TCollectionSearch::TCollectionSearch(TShellState& state, std::vector<std::string>& list, TPageView& wb,
                                     TPageView& wb2, TForm2& form2)
    : state_(state), list_(list), wb_(wb), wb2_(wb2), form2_(form2) {}

void TCollectionSearch::TextChanged() {
  state_.SearchResumeIndex = 0;
  resumeInShownPage_ = false;
}

void TCollectionSearch::Navigated() {
  // The search's own opening of a hit is no move of the reader's.
  if (running_ || !resumeInShownPage_) return;
  const std::string shown = wb_.CurrentFileName();
  for (size_t i = 0; i < list_.size(); ++i) {
    const std::string name = AbsoluteName(list_[i]);
    if (name == shown || SameNameNoCase(name, shown)) {
      state_.SearchResumeIndex = int(i);
      return;
    }
  }
  TextChanged();
}

bool TCollectionSearch::Tick() {
  // The search runs inside the click; the progress window is kept painted
  // and listening (for Escape) every so often.
  if (!clock_.isValid() || clock_.elapsed() >= 40) {
    QCoreApplication::processEvents();
    clock_.restart();
  }
  return !cancelled_;
}

TCollectionSearch::TOutcome TCollectionSearch::Run(const std::string& text, bool matchCase, TDirection direction) {
  if (running_ || text.empty()) return TOutcome::Nothing;
  running_ = true;
  cancelled_ = false;
  clock_.invalidate();
  struct TDone {
    TCollectionSearch& s;
    ~TDone() {
      s.running_ = false;
      // The window of a finished search stays up, but no longer holds the
      // main window.
      TForm2& f = s.form2_;
      if (f.windowModality() != Qt::NonModal) {
        const bool shown = f.isVisible();
        f.hide();
        f.setWindowModality(Qt::NonModal);
        if (shown) f.show();
      }
    }
  } done{*this};
  form2_.Label1->setText(QCoreApplication::translate("Kniga", "Идет поиск"));
  form2_.ShowEndButtons(false);
  // While the search runs the main window takes no input: a click there
  // would start work in the middle of the search.
  if (form2_.isVisible()) form2_.hide();
  form2_.setWindowModality(Qt::ApplicationModal);
  return Search(text, matchCase, direction);
}

TCollectionSearch::TOutcome TCollectionSearch::Search(const std::string& text, bool matchCase, TDirection direction) {
  if (!state_.SearchListBuilt) {
    form2_.ShowNow();
    list_.clear();
    if (!CollectPageFiles(state_.AppFolder, list_, [this] { return Tick(); })) {
      list_.clear();
      form2_.hide();
      return TOutcome::Cancelled;
    }
    state_.SearchListBuilt = true;
  }
  const int count = int(list_.size());
  form2_.ProgressBar1->setRange(0, std::max(0, count - 1));
  if (form2_.isVisible()) form2_.repaint();
  TSkeletonCache::TQuery query(text);
  const bool forward = direction == TDirection::Forward;
  const int step = forward ? 1 : -1;
  const int first = forward || resumeInShownPage_ ? state_.SearchResumeIndex : count - 1;
  for (int i = first; forward ? i < count : i >= 0; i += step) {
    const std::string& file = list_[size_t(i)];
    form2_.ProgressBar1->setValue(i);
    if (!Tick()) {
      form2_.hide();
      return TOutcome::Cancelled;
    }
    bool found = false;
    if (i == first && resumeInShownPage_) {
      found = forward ? wb_.FindInPage(text, matchCase) : wb_.FindInPageBack(text, matchCase, false);
    } else {
      bool may = true;
      if (FastPath) {
        const std::optional<bool> answer = skeletons_.MayContain(file, query, [this] { return Tick(); });
        if (!answer) {
          form2_.hide();
          return TOutcome::Cancelled;
        }
        may = *answer;
      }
      if (may && TestPage(file, text, matchCase)) {
        form2_.hide();
        wb_.OpenFile(file);
        if (OnHitOpened) OnHitOpened();
        found = forward ? wb_.FindInPage(text, matchCase) : wb_.FindInPageBack(text, matchCase, true);
      }
    }
    if (found) {
      form2_.hide();
      state_.SearchResumeIndex = i;
      resumeInShownPage_ = true;
      return TOutcome::Found;
    }
    if (!form2_.isVisible()) form2_.ShowNow();
  }
  form2_.Label1->setText(QCoreApplication::translate("Kniga", "Поиск завершен"));
  form2_.ShowEndButtons(true);
  form2_.ShowNow();
  state_.SearchResumeIndex = 0;
  resumeInShownPage_ = false;
  return TOutcome::NotFound;
}

bool TCollectionSearch::TestPage(const std::string& file, const std::string& text, bool matchCase) {
  // A page that went away since the list was made, or cannot be read, is
  // passed over; the rest of the collection is still searched.
  if (!FindFile(file)) return false;
  try {
    wb2_.OpenFile(file);
  } catch (const std::exception&) {
    return false;
  }
  return wb2_.FindInPage(text, matchCase);
}

}  // namespace kniga
