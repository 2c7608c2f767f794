/*
 * Writes trees of windows-1251 HTML pages filled with random words from a fixed list, and times
 * grep over a folder. Both collection makers seed their generator with a constant, build each page
 * as one string and write it in binary mode. They return the total size of the .htm files found on
 * disk, so a reused tree is measured like a new one. Before generating, each removes its whole
 * root folder, so nothing else may be kept there.
 */
#include "search/CollectionGen.h"

#include <QString>

#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "Timing.h"
#include "platform/TextConvert.h"

namespace kniga::bench {
namespace {

const char* const kWords[] = {
    "маяк",    "берег",   "волна",   "ветер",   "корабль", "парус",   "остров",  "смотритель", "буря",
    "штиль",   "якорь",   "компас",  "карта",   "капитан", "матрос",  "шторм",   "залив",      "мыс",
    "причал",  "лодка",   "сеть",    "рыба",    "чайка",   "небо",    "солнце",  "луна",       "звезда",
    "ночь",    "утро",    "вечер",   "туман",   "огонь",   "свет",    "фонарь",  "лестница",   "башня",
    "камень",  "песок",   "прилив",  "отлив",   "течение", "глубина", "румб",    "курс",       "вахта"};

// One page of about `size` bytes: headings, paragraphs and a table.
std::string MakePage(std::mt19937& rng, int n, size_t size) {
  std::vector<std::string> words;
  for (const char* w : kWords) words.push_back(Cp1251(w));
  auto word = [&] { return words[rng() % words.size()]; };
  std::string p = "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">"
                  "<TITLE>" + word() + " " + std::to_string(n) + "</TITLE></HEAD><BODY BGCOLOR=\"#FFFFF0\">\r\n";
  // Pages 50, 150, 250 and so on carry the rare word, so 2000 pages hold 20 of them.
  if (n % 100 == 50) p += "<P>" + Cp1251(RareWordUtf8) + "</P>\r\n";
  // `size` is a floor: whole sections are added until it is reached, so pages run somewhat over.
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

// A small page of about `size` bytes: a title with the common word, a
// heading, paragraphs and now and then a short table.
std::string MakeSmallPage(std::mt19937& rng, const std::vector<std::string>& words, int n, size_t size) {
  auto word = [&] { return words[rng() % words.size()]; };
  std::string p = "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">"
                  "<TITLE>" + Cp1251(CommonWordUtf8) + " " + std::to_string(n) + "</TITLE></HEAD><BODY>\r\n<H3>" +
                  word() + " " + word() + "</H3>\r\n";
  if (n % LargeRareEvery == LargeRareEvery / 2) p += "<P>" + Cp1251(RareWordUtf8) + "</P>\r\n";
  while (p.size() < size) {
    p += "<P>";
    for (int i = 0; i < 30; ++i) p += (i % 7 == 0 ? "<I>" + word() + "</I>" : word()) + (i % 11 == 0 ? ",\r\n" : " ");
    p += "</P>\r\n";
    if (rng() % 4 == 0)
      p += "<TABLE BORDER=1><TR><TD>" + word() + "</TD><TD>" + word() + "</TD></TR></TABLE>\r\n";
  }
  return p + "</BODY></HTML>\r\n";
}

size_t FolderBytes(const std::filesystem::path& root) {
  size_t total = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".htm") total += e.file_size();
  return total;
}

}  // namespace

size_t MakeLargeCollection(const std::filesystem::path& root, int pages) {
  const std::filesystem::path mark = root / ("generated-" + std::to_string(pages) + ".txt");
  // The mark is written last and its name carries the page count, so a tree that was cut short or
  // made with another count is generated anew.
  if (!std::filesystem::exists(mark)) {
    std::filesystem::remove_all(root);
    std::vector<std::string> words;
    for (const char* w : kWords) words.push_back(Cp1251(w));
    std::mt19937 rng(866);
    for (int i = 0; i < pages; ++i) {
      // Page 12345 goes to vol1/part2/ch3. A hundred consecutive pages share a folder, so it is
      // created only at the first of them.
      const std::filesystem::path dir = root / ("vol" + std::to_string(i / 10000)) /
                                        ("part" + std::to_string(i / 1000 % 10)) /
                                        ("ch" + std::to_string(i / 100 % 10));
      if (i % 100 == 0) std::filesystem::create_directories(dir);
      const size_t size = 1000 + rng() % 4000;
      std::ofstream(dir / ("page" + std::to_string(i) + ".htm"), std::ios::binary) << MakeSmallPage(rng, words, i, size);
    }
    std::ofstream(mark) << pages << " pages\n";
  }
  return FolderBytes(root);
}

std::string Cp1251(const char* utf8) { return kniga::FromQString(QString::fromUtf8(utf8), 1251); }

size_t MakeSearchCollection(const std::filesystem::path& root, int pages, bool keep) {
  // This is 18500 bytes, so 2000 pages come to about 37 MB; other counts scale with it.
  const size_t pageSize = 37u * 1000 * 1000 / 2000;
  std::mt19937 rng(1251);
  // With `keep`, an existing folder is used as it stands, and `pages` has no effect.
  if (!keep || !std::filesystem::exists(root)) {
    std::filesystem::remove_all(root);
    for (int i = 0; i < pages; ++i) {
      // Page 250 goes to part2/b and page 251 to part2/a.
      const std::filesystem::path dir = root / ("part" + std::to_string(i / 100)) / (i % 2 ? "a" : "b");
      std::filesystem::create_directories(dir);
      const std::string page = MakePage(rng, i, pageSize);
      std::ofstream(dir / ("page" + std::to_string(i) + ".htm"), std::ios::binary) << page;
    }
  }
  return FolderBytes(root);
}

double GrepMillis(const std::string& folder, const std::string& word) {
  // The C locale makes grep compare bytes, so `word` must already be in the encoding of the pages,
  // and -i folds only ASCII letters. With -l, grep leaves a file at its first match. The time
  // includes starting the shell.
  const std::string cmd = "LC_ALL=C grep -rli '" + word + "' '" + folder + "' > /dev/null";
  return Millis([&] { [[maybe_unused]] int rc = std::system(cmd.c_str()); });
}

}  // namespace kniga::bench
