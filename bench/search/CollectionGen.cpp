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
  if (n % 100 == 50) p += "<P>" + Cp1251(RareWordUtf8) + "</P>\r\n";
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

}  // namespace

std::string Cp1251(const char* utf8) { return kniga::FromQString(QString::fromUtf8(utf8), 1251); }

size_t MakeSearchCollection(const std::filesystem::path& root, int pages, bool keep) {
  const size_t pageSize = 37u * 1000 * 1000 / 2000;
  std::mt19937 rng(1251);
  if (!keep || !std::filesystem::exists(root)) {
    std::filesystem::remove_all(root);
    for (int i = 0; i < pages; ++i) {
      const std::filesystem::path dir = root / ("part" + std::to_string(i / 100)) / (i % 2 ? "a" : "b");
      std::filesystem::create_directories(dir);
      const std::string page = MakePage(rng, i, pageSize);
      std::ofstream(dir / ("page" + std::to_string(i) + ".htm"), std::ios::binary) << page;
    }
  }
  size_t total = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

double GrepMillis(const std::string& folder, const std::string& word) {
  const std::string cmd = "LC_ALL=C grep -rli '" + word + "' '" + folder + "' > /dev/null";
  return Millis([&] { [[maybe_unused]] int rc = std::system(cmd.c_str()); });
}

}  // namespace kniga::bench
