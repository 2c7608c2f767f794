#include "shell/IndexBuilder.h"

#include "shell/PageFiles.h"
#include "shell/SearchIndex.h"

namespace kniga {

TIndexBuilder::TIndexBuilder(std::string collection, std::string database, QObject* parent)
    : TWorkerThread(parent), collection_(std::move(collection)), database_(std::move(database)) {}

TIndexBuilder::~TIndexBuilder() {
  Cancel();
  Join();
}

void TIndexBuilder::Work() {
  const auto keepGoing = [this] { return !cancelled_.load(std::memory_order_relaxed); };
  std::vector<std::string> files;
  if (!CollectPageFiles(collection_, files, keepGoing)) return;
  TSearchIndex index(database_);
  // The builder is the one that may replace a damaged database, and it
  // runs aside, so it checks the whole file first.
  if (!index.Open(true, true)) {
    emit Updated(false);
    return;
  }
  emit Updated(index.Update(files, keepGoing));
}

}  // namespace kniga
