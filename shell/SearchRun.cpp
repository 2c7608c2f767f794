#include "shell/SearchRun.h"

#include "base/CodePage.h"
#include "shell/PageFiles.h"
#include "shell/PageMatch.h"
#include "shell/PageSkeleton.h"
#include "shell/SearchIndex.h"
#include "viewer/DocViewer.h"

namespace kniga {
namespace {

QString FromCodePage(const std::string& bytes, int codePage) {
  const std::u16string u = TCodePage::Get(codePage).ToUtf16(bytes);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

QString RelativePath(const std::string& file, const std::string& root) {
  std::string rel = file;
  if (rel.size() > root.size() && rel.compare(0, root.size(), root) == 0 && rel[root.size()] == '/')
    rel.erase(0, root.size() + 1);
  return QString::fromLocal8Bit(rel.data(), qsizetype(rel.size()));
}

}  // namespace

TSearchRun::TSearchRun(TParams params, TSkeletonCache* skeletons, QObject* parent)
    : TWorkerThread(parent), params_(std::move(params)), skeletons_(skeletons) {}

TSearchRun::~TSearchRun() {
  Cancel();
  Join();
}

std::vector<TPageResult> TSearchRun::TakeFound() {
  std::lock_guard<std::mutex> lock(foundMutex_);
  return std::exchange(found_, {});
}

void TSearchRun::Work() {
  // The view's find takes no longer texts; no page can hold one.
  if (params_.Text.size() > TDocViewer::MaxSearchText) {
    emit Progress(1, 1);
    emit Finished(false, false);
    return;
  }
  std::vector<std::string> files;
  if (!CollectPageFiles(params_.Root, files, [this] { return KeepGoing(); })) {
    emit Finished(true, false);
    return;
  }
  const int total = int(files.size());
  emit Progress(0, total);
  // The index names the pages that may hold the text; those unchanged
  // since it read them are matched first, so the likeliest hits show at
  // once. Every other page is then ruled out by the index when it knows
  // the page unchanged, or else skimmed by its skeleton. Either way only
  // pages that may hold the text are read and laid out.
  std::optional<TSearchIndex> index;
  std::optional<TSearchIndex::TAnswer> answer;
  if (!params_.IndexFile.empty()) {
    index.emplace(params_.IndexFile);
    if (index->Open(false)) answer = index->Query(params_.Text);
  }
  bool usedIndex = false;
  int looked = 0;
  const auto keepGoing = [this] { return KeepGoing(); };
  auto lookedAt = [&] {
    ++looked;
    if ((looked & 15) == 0 || looked == total) emit Progress(looked, total);
  };
  auto match = [&](int i) {
    const std::string& file = files[size_t(i)];
    const std::optional<TPageMatches> m = MatchPage(file, params_.Text, params_.MatchCase, params_.Snippets, keepGoing);
    if (!m || m->Hits <= 0) return;
    TPageResult r;
    r.File = file;
    r.Path = RelativePath(file, params_.Root);
    r.Title = FromCodePage(m->Title, m->TitleCodePage).simplified();
    r.Hits = m->Hits;
    r.Order = i;
    for (const TPageHit& h : m->First)
      r.Snippets.push_back({FromCodePage(h.Before, h.CodePage), FromCodePage(h.Match, h.CodePage),
                            FromCodePage(h.After, h.CodePage)});
    {
      std::lock_guard<std::mutex> lock(foundMutex_);
      found_.push_back(std::move(r));
    }
    emit PagesFound();
  };
  std::vector<bool> done(size_t(total), false);
  if (answer && !answer->Candidates.Empty()) {
    for (int i = 0; i < total; ++i) {
      if (!KeepGoing()) {
        emit Finished(true, usedIndex);
        return;
      }
      const std::string& file = files[size_t(i)];
      const TFileStamp* stamp = answer->Candidates.Find(file);
      if (!stamp || !(TSearchIndex::StampOf(file) == *stamp)) continue;
      usedIndex = true;
      done[size_t(i)] = true;
      match(i);
      lookedAt();
    }
  }
  std::optional<TStampTable> indexed;
  if (answer) indexed = index->IndexedStamps();
  index.reset();
  TSkeletonCache::TQuery query(params_.Text);
  for (int i = 0; i < total; ++i) {
    if (done[size_t(i)]) continue;
    if (!KeepGoing()) {
      emit Finished(true, usedIndex);
      return;
    }
    const std::string& file = files[size_t(i)];
    bool may = true;
    bool known = false;
    if (indexed) {
      // Known unchanged, and not named by the query: it cannot hold the text.
      const TFileStamp* stamp = indexed->Find(file);
      if (stamp && TSearchIndex::StampOf(file) == *stamp) {
        known = true;
        usedIndex = true;
        may = false;
      }
    }
    if (!known && skeletons_) {
      const std::optional<bool> skimmed = skeletons_->MayContain(file, query, keepGoing);
      if (!skimmed) continue;  // cancelled; noticed above
      may = *skimmed;
    }
    if (may) match(i);
    lookedAt();
  }
  emit Finished(false, usedIndex);
}

}  // namespace kniga
