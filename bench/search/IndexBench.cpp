// The persistent search index on the generated collection (2,000 pages,
// about 37 MB of Windows-1251): building it from scratch against
// `grep -rli` over the same files, a query for a word on 1 % of the pages
// and for a word on none, and the database's size against the
// collection's. Also, for information, a whole results search for the
// rare word with the index.
//
// Usage: bench_search_index [pages] [folder]   (folder is kept when given)
#include <QCoreApplication>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Timing.h"
#include "search/CollectionGen.h"
#include "base/FileLookup.h"
#include "shell/PageFiles.h"
#include "shell/PageSkeleton.h"
#include "shell/SearchIndex.h"
#include "shell/SearchRun.h"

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

double QueryMillis(const std::string& db, const std::string& word, size_t& candidates) {
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    times.push_back(Millis([&] {
      kniga::TSearchIndex index(db);
      if (!index.Open(false)) return;
      const auto answer = index.Query(word);
      candidates = answer ? answer->Candidates.size() : size_t(-1);
    }));
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  const bool keep = argc > 2;
  const std::filesystem::path root =
      keep ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "kniga-bench-index";
  const size_t total = kniga::bench::MakeSearchCollection(root, pages, keep);
  std::printf("collection: %d pages, %.1f MB in %s\n", pages, total / 1e6, root.c_str());
  const std::filesystem::path cache = std::filesystem::temp_directory_path() / "kniga-bench-index-cache";
  std::filesystem::remove_all(cache);
  const std::string db = kniga::TSearchIndex::DatabaseFile(root.string(), cache.string());

  const std::string absent = Cp1251(kniga::bench::AbsentWordUtf8);
  const std::string rare = Cp1251(kniga::bench::RareWordUtf8);
  kniga::bench::GrepMillis(root.string(), absent);  // the files in the page cache
  const double grep = kniga::bench::GrepMillis(root.string(), absent);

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
  const double buildCpu = CpuMillis() - cpuBefore;
  const size_t dbBytes = DatabaseBytes(db);
  // The share of the build that reads pages into skeletons, on one thread.
  const double skeletons = Millis([&] {
    std::vector<std::string> files;
    kniga::CollectPageFiles(root.string(), files);
    for (const std::string& f : files)
      if (const auto bytes = kniga::ReadWholeFile(f)) kniga::PageSkeleton(*bytes);
  });

  size_t rareCandidates = 0, absentCandidates = 0;
  const double rareQuery = QueryMillis(db, rare, rareCandidates);
  const double absentQuery = QueryMillis(db, absent, absentCandidates);

  // A whole search of the results window for the rare word, with the index.
  int found = 0;
  const double search = Millis([&] {
    kniga::TSearchRun::TParams params;
    params.Root = root.string();
    params.Text = rare;
    params.IndexFile = db;
    kniga::TSearchRun run(params, nullptr);
    run.start();
    run.Join();
    found = int(run.TakeFound().size());
  });

  std::printf("grep -rli:                %8.1f ms\n", grep);
  std::printf("index built from scratch: %8.1f ms  (%.1fx grep; target at most 15x)  %lld pages\n", build,
              build / grep, static_cast<long long>(indexed));
  std::printf("  processor time:         %8.1f ms  (all threads; for information)\n", buildCpu);
  std::printf("  of which skeletons:     %8.1f ms  (read on one thread; for information)\n", skeletons);
  std::printf("query, word on 1%% pages:  %8.2f ms  (target under 50 ms)  %zu candidates\n", rareQuery,
              rareCandidates);
  std::printf("query, absent word:       %8.2f ms  (target under 50 ms)  %zu candidates\n", absentQuery,
              absentCandidates);
  std::printf("database:                 %8.1f MB  (%.2fx the collection; target at most 1x)\n", dbBytes / 1e6,
              double(dbBytes) / double(total));
  std::printf("results search, 1%% word:  %8.1f ms  (%d pages listed; for information)\n", search, found);
  if (!keep) std::filesystem::remove_all(root);
  std::filesystem::remove_all(cache);
  const bool ok = built && rareCandidates == size_t(pages / 100) && absentCandidates == 0 && found == pages / 100;
  if (!ok) std::printf("UNEXPECTED: built %d, candidates %zu/%zu, listed %d\n", built, rareCandidates,
                       absentCandidates, found);
  return ok ? 0 : 1;
}
