// Selecting all of a 10 MB page in the viewer and copying it to the
// clipboard: the time of the copy (collecting the text, converting it to
// Unicode, handing it to the clipboard), and of the collection alone.
// Target: the whole copy under a second.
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

// About `bytes` of Windows-1251 text in paragraphs of a few lines, with some
// markup inside, as the collections' pages have.
std::string Page(size_t bytes) {
  const std::string words = kniga::TCodePage::Get(1251).FromUtf8(
      "Маяк стоит на западной скале острова. Белую башню с красными поясами видно с пристани в любую "
      "ясную погоду, а ночью огонь на её вершине светит на двенадцать миль. ");
  std::string html = "<html><body>";
  for (int i = 0; html.size() < bytes; ++i) {
    html += "<p>";
    html += words;
    html += "<b>" + std::to_string(i) + "</b> ";
    html += words;
    html += "</p>\n";
  }
  return html + "</body></html>";
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string html = Page(size_t(10) << 20);
  kniga::TDocViewer viewer;
  viewer.resize(800, 600);
  std::printf("page: %.1f MB\n", double(html.size()) / (1 << 20));
  const double load = Millis([&] { viewer.OpenBuffer(html.data(), int(html.size())); });
  std::printf("load and layout: %.0f ms\n", load);
  viewer.SelectEverything();
  std::vector<double> copy, collect;
  size_t length = 0;
  for (int i = 0; i < 5; ++i) {
    copy.push_back(Millis([&] { viewer.CopySelected(); }));
    collect.push_back(Millis([&] { length = viewer.SelectedText().size(); }));
  }
  std::printf("selected: %zu characters\n", length);
  std::printf("collect the selected text: median %.0f ms\n", Median(collect));
  std::printf("copy to the clipboard: median %.0f ms (target under 1000 ms)\n", Median(copy));
  return Median(copy) < 1000 ? 0 : 1;
}
