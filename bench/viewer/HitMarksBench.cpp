// Marking every hit of a search text in a 2 MB page shown in the viewer:
// the time from asking for the marks to having them, for texts with very
// many, some, one and no hits. The one walk for every hit is set against
// finds repeated from after each hit, the way the hits were counted
// before. Target: under 50 ms for each text.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "bench/Timing.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"

namespace {

using kniga::bench::Median;
using kniga::bench::Millis;

std::string Cp(const char* utf8) { return kniga::TCodePage::Get(1251).FromUtf8(utf8); }

// About `bytes` of Windows-1251 text in paragraphs and table cells, with
// markup inside words, as the collections' pages have.
std::string Page(size_t bytes) {
  const std::string words = Cp(
      "Маяк стоит на западной скале острова. Белую башню с красными поясами видно с пристани в любую "
      "ясную погоду, а ночью огонь на её вершине светит на двенадцать миль. ");
  const std::string split = Cp("ма<b>я</b>к");
  std::string html = "<html><body>";
  for (int i = 0; html.size() < bytes; ++i) {
    if (i % 10 == 9) {
      html += "<table border=1><tr><td>" + words + "</td><td>" + split + " " + std::to_string(i) +
              "</td></tr></table>\n";
      continue;
    }
    html += "<p>" + words + "<b>" + std::to_string(i) + "</b> " + split + " " + words + "</p>\n";
  }
  return html + "</body></html>";
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string html = Page(size_t(2) << 20);
  kniga::TDocViewer viewer;
  viewer.resize(800, 600);
  std::printf("page: %.1f MB\n", double(html.size()) / (1 << 20));
  const double load = Millis([&] { viewer.OpenBuffer(html.data(), int(html.size())); });
  std::printf("load and layout: %.0f ms\n", load);
  struct Query {
    const char* name;
    std::string text;
  } queries[] = {{"\"а\" (very many hits)", Cp("а")},
                 {"\"маяк\"", Cp("маяк")},
                 {"\"5000\" (one hit)", "5000"},
                 {"\"жираф\" (no hit)", Cp("жираф")}};
  bool met = true;
  for (const Query& q : queries) {
    std::vector<double> times;
    int count = 0;
    for (int i = 0; i < 7; ++i) {
      viewer.SetHitMarks({}, false);
      times.push_back(Millis([&] { viewer.SetHitMarks(q.text, false); }));
      count = viewer.HitMarkCount();
    }
    const double median = Median(times);
    met = met && median < 50;
    std::printf("mark %-24s %7d hits: median %6.1f ms (target under 50 ms)\n", q.name, count, median);
  }
  // The hits counted by finds from the document's start again after each
  // hit: every find walks the sections before the hit once more.
  kniga::TSectionList& doc = viewer.Document();
  const std::string text = Cp("маяк");
  int repeated = 0;
  const double slow = Millis([&] {
    for (int from = 0, at; (at = doc.FindText(from, text, false)) >= 0; from = at + int(text.size())) ++repeated;
  });
  std::printf("repeated finds for \"маяк\":     %7d hits: %.0f ms\n", repeated, slow);
  return met ? 0 : 1;
}
