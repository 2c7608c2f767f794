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
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Timing.h"
#include "platform/TextConvert.h"
#include "shell/CollectionSearch.h"
#include "shell/FramePageView.h"
#include "shell/ProgressForm.h"
#include "shell/ShellState.h"

namespace {

using kniga::bench::Millis;

const char* const kWords[] = {
    "маяк",    "берег",   "волна",   "ветер",   "корабль", "парус",   "остров",  "смотритель", "буря",
    "штиль",   "якорь",   "компас",  "карта",   "капитан", "матрос",  "шторм",   "залив",      "мыс",
    "причал",  "лодка",   "сеть",    "рыба",    "чайка",   "небо",    "солнце",  "луна",       "звезда",
    "ночь",    "утро",    "вечер",   "туман",   "огонь",   "свет",    "фонарь",  "лестница",   "башня",
    "камень",  "песок",   "прилив",  "отлив",   "течение", "глубина", "румб",    "курс",       "вахта"};

std::string Cp1251(const char* utf8) { return kniga::FromQString(QString::fromUtf8(utf8), 1251); }

// One page of about `size` bytes: headings, paragraphs and a table.
std::string MakePage(std::mt19937& rng, int n, size_t size) {
  std::vector<std::string> words;
  for (const char* w : kWords) words.push_back(Cp1251(w));
  auto word = [&] { return words[rng() % words.size()]; };
  std::string p = "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">"
                  "<TITLE>" + word() + " " + std::to_string(n) + "</TITLE></HEAD><BODY BGCOLOR=\"#FFFFF0\">\r\n";
  while (p.size() < size) {
    p += "<H2>" + word() + " " + word() + "</H2>\r\n<P>";
    for (int i = 0; i < 60; ++i) p += (i % 9 == 0 ? "<B>" + word() + "</B>" : word()) + (i % 13 == 0 ? ",\r\n" : " ");
    p += "&nbsp;&laquo;" + word() + "&raquo;</P>\r\n<TABLE BORDER=1 CELLPADDING=2><TR><TH>" + word() + "</TH><TH>" +
         word() + "</TH></TR>\r\n";
    for (int r = 0; r < 6; ++r) p += "<TR><TD>" + word() + "</TD><TD>" + word() + " " + word() + "</TD></TR>\r\n";
    p += "</TABLE>\r\n";
  }
  return p + "</BODY></HTML>\r\n";
}

double GrepMillis(const std::string& folder, const std::string& word) {
  const std::string cmd = "LC_ALL=C grep -rli '" + word + "' '" + folder + "' > /dev/null";
  return Millis([&] { [[maybe_unused]] int rc = std::system(cmd.c_str()); });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
  const bool keep = argc > 2;
  const std::filesystem::path root =
      keep ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "kniga-bench-search";
  const size_t pageSize = 37u * 1000 * 1000 / 2000;
  std::mt19937 rng(1251);
  size_t total = 0;
  if (!keep || !std::filesystem::exists(root)) {
    std::filesystem::remove_all(root);
    for (int i = 0; i < pages; ++i) {
      const std::filesystem::path dir = root / ("part" + std::to_string(i / 100)) / (i % 2 ? "a" : "b");
      std::filesystem::create_directories(dir);
      const std::string page = MakePage(rng, i, pageSize);
      std::ofstream(dir / ("page" + std::to_string(i) + ".htm"), std::ios::binary) << page;
    }
  }
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) total += e.file_size();
  std::printf("collection: %d pages, %.1f MB in %s\n", pages, total / 1e6, root.c_str());

  // A word no page holds: every page is looked at.
  const std::string word = Cp1251("кашалот");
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
