// Collections kept in one file against the same pages in a folder, on the
// generated collection of the search benchmarks (Windows-1251 pages of
// about 18 KB): the time to open a book and show its start page, the time
// to read and show one page, and the first full-text search.
//
// Targets: a 5,000-page book shows its start page in under 300 ms; a page
// read from a book costs at most 1.3x the same page from the folder; the
// first search of a 2,000-page book at most 2x the search of the folder.
//
// Usage: bench_books [pages] [folder]   (default 5000 pages; the search
// runs on the first 2,000 of them; a given folder is kept)
#include <QApplication>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Timing.h"
#include "base/FileLookup.h"
#include "search/CollectionGen.h"
#include "shell/CollectionSearch.h"
#include "shell/FramePageView.h"
#include "shell/ProgressForm.h"
#include "shell/ShellState.h"

namespace fs = std::filesystem;
using kniga::bench::Median;
using kniga::bench::Millis;

namespace {

std::vector<std::string> PagesBelow(const fs::path& root) {
  std::vector<std::string> pages;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".htm") pages.push_back(fs::relative(e.path(), root).string());
  std::sort(pages.begin(), pages.end());
  return pages;
}

bool MakeZip(const fs::path& root, const std::vector<std::string>& pages, const std::string& zip) {
  fs::remove(zip);
  int err = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const std::string& p : pages) {
    zip_source_t* src = zip_source_file(z, (root / p).c_str(), 0, -1);
    if (!src || zip_file_add(z, p.c_str(), src, 0) < 0) return false;
  }
  return zip_close(z) == 0;
}

// The CHM compiler of Free Pascal, when it is installed.
bool MakeChm(const fs::path& root, const std::vector<std::string>& pages, const std::string& chm) {
  if (std::system("command -v chmcmd >/dev/null 2>&1") != 0) return false;
  std::ofstream hhp(root / "book.hhp");
  hhp << "[OPTIONS]\nCompiled file=" << chm << "\nDefault topic=" << pages.front()
      << "\nLanguage=0x419 Russian\n\n[FILES]\n";
  for (const std::string& p : pages) hhp << p << "\n";
  hhp.close();
  const std::string command = "cd '" + root.string() + "' && chmcmd --no-html-scan book.hhp >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && fs::exists(chm);
}

struct TTimes {
  double Open = 0, Page = 0, Read = 0, Search = 0;
};

TTimes Measure(const std::string& root, const std::vector<std::string>& pages, int searchPages) {
  TTimes t;
  QWidget host;
  host.resize(800, 600);
  // Opening: the book's table is read and its start page shown.
  {
    kniga::ClearFileLookupCache();
    kniga::TFramePageView view(&host, true);
    view.Widget()->resize(800, 600);
    t.Open = Millis([&] { view.OpenFile(root + "/" + pages.front()); });
  }
  // One page after another, shown, and read alone.
  std::mt19937 rng(5);
  std::vector<std::string> sample;
  for (int i = 0; i < 60; ++i) sample.push_back(root + "/" + pages[rng() % pages.size()]);
  kniga::TFramePageView view(&host, true);
  view.Widget()->resize(800, 600);
  std::vector<double> shown, read;
  // Once untimed, so that the folder's files are in the page cache as the
  // book file is after its opening.
  for (const std::string& p : sample) (void)kniga::ReadWholeFile(p);
  for (const std::string& p : sample) {
    shown.push_back(Millis([&] { view.OpenFile(p); }));
    read.push_back(Millis([&] { (void)kniga::ReadWholeFile(p); }));
  }
  t.Page = Median(shown);
  t.Read = Median(read);
  // The first search of a run, for a word no page holds.
  if (searchPages > 0) {
    kniga::TShellState state;
    state.AppFolder = root;
    std::vector<std::string> list;
    kniga::TFramePageView wb(&host, true), wb2(&host, false);
    kniga::TForm2 form2(&host);
    kniga::TCollectionSearch search(state, list, wb, wb2, form2);
    const std::string word = kniga::bench::Cp1251(kniga::bench::AbsentWordUtf8);
    t.Search = Millis([&] { search.Run(word, false); });
  }
  return t;
}

void Report(const char* what, const TTimes& book, const TTimes& folder, bool search) {
  std::printf("%s: open and show the start page %7.1f ms (folder %6.1f; target under 300 ms)\n", what, book.Open,
              folder.Open);
  std::printf("%s: show a page                  %7.2f ms (folder %6.2f, %.2fx; target at most 1.3x)\n", what,
              book.Page, folder.Page, book.Page / folder.Page);
  std::printf("%s: read a page's bytes          %7.3f ms (folder %6.3f)\n", what, book.Read, folder.Read);
  if (search)
    std::printf("%s: first search                 %7.0f ms (folder %6.0f, %.2fx; target at most 2x)\n", what,
                book.Search, folder.Search, book.Search / folder.Search);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 5000;
  const bool keep = argc > 2;
  const fs::path base = keep ? fs::path(argv[2]) : fs::temp_directory_path() / "kniga-bench-books";
  const int searchPages = std::min(pages, 2000);
  // The large collection for opening and reading, and the search's own.
  const fs::path big = base / "big", small = base / "small";
  kniga::bench::MakeSearchCollection(big, pages, keep);
  kniga::bench::MakeSearchCollection(small, searchPages, keep);
  const std::vector<std::string> bigPages = PagesBelow(big), smallPages = PagesBelow(small);
  const std::string bigZip = (base / "big.zip").string(), smallZip = (base / "small.zip").string();
  if (!fs::exists(bigZip) && !MakeZip(big, bigPages, bigZip)) return 1;
  if (!fs::exists(smallZip) && !MakeZip(small, smallPages, smallZip)) return 1;
  std::printf("books: %zu and %zu pages, zip %.1f MB\n", bigPages.size(), smallPages.size(),
              double(fs::file_size(bigZip)) / 1e6);

  const TTimes folderBig = Measure(big.string(), bigPages, 0);
  const TTimes folderSmall = Measure(small.string(), smallPages, searchPages);
  const TTimes zipBig = Measure(bigZip, bigPages, 0);
  const TTimes zipSmall = Measure(smallZip, smallPages, searchPages);
  TTimes zip = zipBig;
  zip.Search = zipSmall.Search;
  TTimes folder = folderBig;
  folder.Search = folderSmall.Search;
  Report("zip", zip, folder, true);

  const std::string bigChm = (base / "big.chm").string(), smallChm = (base / "small.chm").string();
  if ((fs::exists(bigChm) || MakeChm(big, bigPages, bigChm)) &&
      (fs::exists(smallChm) || MakeChm(small, smallPages, smallChm))) {
    TTimes chm = Measure(bigChm, bigPages, 0);
    chm.Search = Measure(smallChm, smallPages, searchPages).Search;
    Report("chm", chm, folder, true);
  } else {
    std::printf("chm: no CHM compiler (chmcmd); not measured\n");
  }
  if (!keep) fs::remove_all(base);
  return 0;
}
