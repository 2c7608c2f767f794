// One search for the results window, on a worker thread: the collection's
// page files are listed, pages that cannot hold the text are passed over
// (by the persistent index where it knows the page, else by the page's
// skeleton) and every other page is matched as the page view would match
// it. Results go out through queued signals as they are found; nothing
// else crosses threads.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVector>

#include "platform/WorkerThread.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kniga {

class TSkeletonCache;

struct TResultSnippet {
  QString Before, Match, After;
};

struct TPageResult {
  std::string File;   // full file name
  QString Path;       // relative to the collection
  QString Title;
  int Hits = 0;
  int Order = 0;      // place in the collection's page order
  QVector<TResultSnippet> Snippets;
};

class TSearchRun : public TWorkerThread {
  Q_OBJECT
 public:
  struct TParams {
    std::string Root;       // the collection's folder
    std::string Text;       // system code page bytes
    bool MatchCase = false;
    std::string IndexFile;  // the index database; empty for none
    int Snippets = 3;
  };

  // skeletons is used by this run's thread alone until it finishes.
  TSearchRun(TParams params, TSkeletonCache* skeletons, QObject* parent = nullptr);
  ~TSearchRun() override;

  void Cancel() { cancelled_ = true; }
  const TParams& Params() const { return params_; }
  // The pages found since the last call, in the order they were found.
  std::vector<TPageResult> TakeFound();

 signals:
  // Pages wait in TakeFound(): they cross threads under a lock of ours,
  // not inside a queued signal's copy, which no race checker can follow.
  void PagesFound();
  void Progress(int done, int total);
  // The search ended: every page was looked at unless cancelled. usedIndex
  // tells whether the index answered for some pages.
  void Finished(bool cancelled, bool usedIndex);

 protected:
  void Work() override;

 private:
  bool KeepGoing() const { return !cancelled_.load(std::memory_order_relaxed); }

  TParams params_;
  TSkeletonCache* skeletons_;
  std::atomic<bool> cancelled_{false};
  std::mutex foundMutex_;
  std::vector<TPageResult> found_;
};

}  // namespace kniga
