// Builds and refreshes a collection's search index on a thread of its own,
// so the window and the searches never wait for it.
#pragma once

#include "platform/WorkerThread.h"

#include <atomic>
#include <string>

namespace kniga {

class TIndexBuilder : public TWorkerThread {
  Q_OBJECT
 public:
  TIndexBuilder(std::string collection, std::string database, QObject* parent = nullptr);
  ~TIndexBuilder() override;
  void Cancel() { cancelled_ = true; }

 signals:
  // ok: the index holds every page as it was read.
  void Updated(bool ok);

 protected:
  void Work() override;

 private:
  std::string collection_, database_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace kniga
