// The search over every page of the collection: the page-file list, the
// place where the next search resumes, the hidden viewer that tries each
// page, and the progress window.
#pragma once

#include <QElapsedTimer>

#include <functional>
#include <string>
#include <vector>

#include "shell/PageSkeleton.h"
#include "shell/ShellState.h"

namespace kniga {

class TPageView;
class TForm2;

class TCollectionSearch {
 public:
  // The list is the window's; the state holds SearchListBuilt and
  // SearchResumeIndex. wb shows the hits, wb2 tries the pages.
  TCollectionSearch(TShellState& state, std::vector<std::string>& list, TPageView& wb, TPageView& wb2,
                    TForm2& form2);

  enum class TOutcome { Nothing, Found, NotFound, Cancelled };
  // Forward walks the pages in the list's order and each page's hits from
  // its first; Backward is the same walk in reverse, from a page's last hit
  // to its first and on to the pages before it. A fresh backward search
  // starts at the last page.
  enum class TDirection { Forward, Backward };
  // Searches for text (system code page bytes) from the resume point on.
  TOutcome Run(const std::string& text, bool matchCase, TDirection direction = TDirection::Forward);
  // The search text changed: the next search starts afresh.
  void TextChanged();
  // The reader moved (a link, a history step, a section, another page's
  // hit): after a hit, the next search goes on in the page now shown and
  // then in the files after it, not after the old hit's file. A page that
  // is not in the list leaves no place to go on from: the next search
  // starts afresh.
  void Navigated();
  // Asks a running search to stop at the next file.
  void Cancel() { cancelled_ = true; }
  bool Running() const { return running_; }

  // Called after a hit was opened in wb (the window marks its section).
  std::function<void()> OnHitOpened;
  // Skips pages whose skeleton shows they cannot hold the text; off, every
  // page is laid out and tried. The hits are the same either way.
  bool FastPath = true;
  const TSkeletonCache& Skeletons() const { return skeletons_; }

 private:
  bool Tick();
  bool TestPage(const std::string& file, const std::string& text, bool matchCase);
  TOutcome Search(const std::string& text, bool matchCase, TDirection direction);

  TShellState& state_;
  std::vector<std::string>& list_;
  TPageView& wb_;
  TPageView& wb2_;
  TForm2& form2_;
  TSkeletonCache skeletons_;
  // The next search goes on in the page shown, after its last hit.
  bool resumeInShownPage_ = false;
  bool running_ = false;
  bool cancelled_ = false;
  QElapsedTimer clock_;
};

}  // namespace kniga
