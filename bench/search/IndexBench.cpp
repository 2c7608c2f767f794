// The search of a large collection: 100,000 generated pages of 1-5 KB in
// nested folders, Windows-1251 (search/CollectionGen.h). Builds the
// persistent index from scratch and compares it with `grep -rli` over the
// same files; times the index's query for a rare, a common and an absent
// word; runs the results window's search for the rare and the common word
// (time to the first pages listed and to the end); times the file list
// the hit-by-hit search makes; and prints the peak memory of all this.
//
// Usage: bench_search_index [pages [folder]]
// The collection is generated once into folder (default
// /tmp/kniga-bench-PAGES) and reused by later runs; the index is built
// afresh every run in a cache folder beside it (with
// KNIGA_BENCH_KEEP_INDEX set, it is kept and a kept one is reused, which
// leaves out the build: for profiling the rest).
#include <QApplication>
#include <QElapsedTimer>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Timing.h"
#include "search/CollectionGen.h"
#include "shell/PageFiles.h"
#include "shell/SearchIndex.h"
#include "shell/SearchResults.h"

using kniga::bench::Cp1251;
using kniga::bench::Median;
using kniga::bench::Millis;

namespace {

size_t DatabaseBytes(const std::string& db) {
  size_t n = 0;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    const auto s = std::filesystem::file_size(db + suffix, ec);
    if (!ec) n += s;
  }
  return n;
}

double CpuMillis() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct TQueryTimes {
  double First = 0, Again = 0;
};

// Opening the index and asking it, as a search does: the first time in
// the process (the file table read from what the build kept), then the
// median of 7 more (the process's copy reused while no build commits).
TQueryTimes QueryMillis(const std::string& db, const std::string& word, size_t& candidates) {
  std::vector<double> times;
  for (int i = 0; i < 8; ++i) {
    times.push_back(Millis([&] {
      kniga::TSearchIndex index(db);
      if (!index.Open(false)) return;
      const auto answer = index.Query(word);
      candidates = answer ? answer->Candidates.Size() : size_t(-1);
    }));
  }
  const double first = times.front();
  times.erase(times.begin());
  return {first, Median(times)};
}

struct TWindowTimes {
  double First = -1, All = -1;
  int Pages = 0;
};

// The results window searching with the index: the time until it lists
// its first page and until the search ends (or, with firstOnly, is
// stopped there, as a reader who found a page would).
TWindowTimes WindowSearch(const std::string& root, const std::string& db, const char* wordUtf8, bool firstOnly) {
  kniga::TSearchResults window;
  window.resize(700, 500);
  window.show();
  kniga::TSearchResults::TRequest request;
  request.Shown = QString::fromUtf8(wordUtf8);
  request.Text = Cp1251(wordUtf8);
  request.Root = root;
  request.IndexFile = db;
  TWindowTimes t;
  QElapsedTimer clock;
  clock.start();
  window.Start(request);
  while (window.Running()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (t.First < 0 && window.Model()->Pages() > 0) {
      t.First = double(clock.nsecsElapsed()) / 1e6;
      if (firstOnly) window.Cancel();
    }
  }
  t.All = double(clock.nsecsElapsed()) / 1e6;
  t.Pages = window.Model()->Pages();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int pages = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;
  const std::filesystem::path root = argc > 2 ? std::filesystem::path(argv[2])
                                              : std::filesystem::temp_directory_path() /
                                                    ("kniga-bench-" + std::to_string(pages));
  const size_t total = kniga::bench::MakeLargeCollection(root, pages);
  std::printf("collection: %d pages, %.1f MB in %s (kept for the next run)\n", pages, total / 1e6, root.c_str());
  const std::filesystem::path cache = root.string() + "-index";
  const bool keepIndex = std::getenv("KNIGA_BENCH_KEEP_INDEX") != nullptr;
  const bool reuse = keepIndex && std::filesystem::exists(cache);
  if (!reuse) std::filesystem::remove_all(cache);
  const std::string db = kniga::TSearchIndex::DatabaseFile(root.string(), cache.string());

  const std::string absent = Cp1251(kniga::bench::AbsentWordUtf8);
  const std::string rare = Cp1251(kniga::bench::RareWordUtf8);
  const std::string common = Cp1251(kniga::bench::CommonWordUtf8);
  kniga::bench::GrepMillis(root.string(), absent);  // the files in the page cache
  std::vector<double> greps;
  for (int i = 0; i < 3; ++i) greps.push_back(kniga::bench::GrepMillis(root.string(), absent));
  const double grep = Median(greps);

  bool built = false;
  int64_t indexed = 0;
  const double cpuBefore = CpuMillis();
  const double build = Millis([&] {
    std::vector<std::string> files;
    kniga::CollectPageFiles(root.string(), files);
    kniga::TSearchIndex index(db);
    built = index.Open(true, true) && index.Update(files);
    indexed = index.IndexedFiles();
  });
  if (reuse) std::printf("(the index was kept from an earlier run: its build time below is an update's)\n");
  const double buildCpu = CpuMillis() - cpuBefore;
  const size_t dbBytes = DatabaseBytes(db);

  size_t rareCandidates = 0, commonCandidates = 0, absentCandidates = 0;
  // Queried as the next run of the program would: without this process's
  // copy of the file table, which the build left.
  kniga::TSearchIndex::ForgetFileTables();
  // The absent word first (its first query loads the database library),
  // then the common word: the first query in the process to name most
  // pages reads the file table.
  const TQueryTimes absentQuery = QueryMillis(db, absent, absentCandidates);
  const TQueryTimes commonQuery = QueryMillis(db, common, commonCandidates);
  const TQueryTimes rareQuery = QueryMillis(db, rare, rareCandidates);

  const TWindowTimes rareWindow = WindowSearch(root.string(), db, kniga::bench::RareWordUtf8, false);
  const TWindowTimes commonWindow = WindowSearch(root.string(), db, kniga::bench::CommonWordUtf8, true);

  // The hit-by-hit search lists the pages inside the click, keeping its
  // progress window painted every 40 ms.
  std::vector<double> lists;
  size_t listed = 0;
  for (int i = 0; i < 3; ++i) {
    lists.push_back(Millis([&] {
      std::vector<std::string> files;
      QElapsedTimer tick;
      tick.start();
      kniga::CollectPageFiles(root.string(), files, [&] {
        if (tick.elapsed() >= 40) {
          QCoreApplication::processEvents();
          tick.restart();
        }
        return true;
      });
      listed = files.size();
    }));
  }

  const int rareExpected = (pages + kniga::bench::LargeRareEvery / 2) / kniga::bench::LargeRareEvery;
  std::printf("grep -rli:                %8.1f ms\n", grep);
  std::printf("index built from scratch: %8.1f ms  (%.1fx grep; target at most 15x)  %lld pages\n", build,
              build / grep, static_cast<long long>(indexed));
  std::printf("  processor time:         %8.1f ms  (all threads; for information)\n", buildCpu);
  std::printf("database:                 %8.1f MB  (%.2fx the collection)\n", dbBytes / 1e6,
              double(dbBytes) / double(total));
  std::printf("query, rare word:         %8.2f ms  (target under 50 ms; again %.2f)  %zu candidates\n",
              rareQuery.First, rareQuery.Again, rareCandidates);
  std::printf("query, common word:       %8.2f ms  (target under 50 ms; again %.2f)  %zu candidates\n",
              commonQuery.First, commonQuery.Again, commonCandidates);
  std::printf("query, absent word:       %8.2f ms  (target under 50 ms; again %.2f)  %zu candidates\n",
              absentQuery.First, absentQuery.Again, absentCandidates);
  std::printf("results window, rare:     %8.1f ms to the first page (target under 300), %.1f ms to all %d "
              "(target under 1,000)\n",
              rareWindow.First, rareWindow.All, rareWindow.Pages);
  std::printf("results window, common:   %8.1f ms to the first page (target under 300)\n", commonWindow.First);
  std::printf("hit-by-hit file list:     %8.1f ms  (target under 1,000)  %zu pages\n", Median(lists), listed);
  std::printf("peak memory:              %8.1f MB  (target under 300)\n", double(PeakKb()) / 1024.0);
  if (!keepIndex) std::filesystem::remove_all(cache);
  const bool ok = built && indexed == pages && rareCandidates == size_t(rareExpected) &&
                  commonCandidates == size_t(pages) && absentCandidates == 0 && rareWindow.Pages == rareExpected &&
                  commonWindow.First >= 0 && listed == size_t(pages);
  if (!ok)
    std::printf("UNEXPECTED: built %d, indexed %lld, candidates %zu/%zu/%zu, listed %d, files %zu\n", built,
                static_cast<long long>(indexed), rareCandidates, commonCandidates, absentCandidates,
                rareWindow.Pages, listed);
  return ok ? 0 : 1;
}
