// The collection search against `grep -rli` on one generated collection:
// 2,000 pages of Windows-1251 text with tables, about 37 MB. Times the
// first search of a run (the page list and every page's skeleton are made)
// and a repeated one, both for a word no page holds, so every page is
// looked at; and the memory the skeletons keep.
//
// Usage: bench_search [pages] [folder]   (folder is kept when given)
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Timing.h"
#include "search/CollectionGen.h"
#include "platform/TextConvert.h"
#include "shell/CollectionSearch.h"
#include "shell/FramePageView.h"
#include "shell/ProgressForm.h"
#include "shell/ShellState.h"

using kniga::bench::Cp1251;
using kniga::bench::GrepMillis;
using kniga::bench::Millis;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  const bool keep = argc > 2;
  const std::filesystem::path root =
      keep ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "kniga-bench-search";
  const size_t total = kniga::bench::MakeSearchCollection(root, pages, keep);
  std::printf("collection: %d pages, %.1f MB in %s\n", pages, total / 1e6, root.c_str());

  // A word no page holds: every page is looked at.
  const std::string word = Cp1251(kniga::bench::AbsentWordUtf8);
  GrepMillis(root.string(), word);  // the files in the page cache, as for the search below
  const double grep = GrepMillis(root.string(), word);

  kniga::TShellState state;
  state.AppFolder = root.string();
  std::vector<std::string> list;
  QWidget host;
  kniga::TFramePageView wb(&host, true), wb2(&host, false);
  kniga::TForm2 form2(&host);
  kniga::TCollectionSearch search(state, list, wb, wb2, form2);
  kniga::TCollectionSearch::TOutcome outcome{};
  const double first = Millis([&] { outcome = search.Run(word, false); });
  const bool nothing = outcome == kniga::TCollectionSearch::TOutcome::NotFound;
  const double repeated = Millis([&] { outcome = search.Run(word, false); });
  std::printf("grep -rli:          %8.1f ms\n", grep);
  std::printf("first search:       %8.1f ms  (%.1fx grep; target at most 20x)\n", first, first / grep);
  std::printf("repeated search:    %8.1f ms  (%.1fx grep; target at most 2x)\n", repeated, repeated / grep);
  std::printf("skeletons kept:     %8.1f MB  (%.0f%% of the collection; target at most 100%%)\n",
              search.Skeletons().KeptBytes() / 1e6, 100.0 * double(search.Skeletons().KeptBytes()) / double(total));
  std::printf("pages listed: %zu, nothing found: %s\n", list.size(), nothing ? "yes" : "NO");
  if (!keep) std::filesystem::remove_all(root);
  return nothing ? 0 : 1;
}
