// Parse and layout throughput of the document builder on a generated page of
// about 2 MB in the manner of the period: paragraphs of Windows-1251 text
// with phrase and font tags, links, headings, lists, preformatted blocks,
// rules and a style sheet.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "base/FixedSurface.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"

namespace {

using namespace kniga;

// Appends whole blocks until the target is reached, so the page ends a little over the requested
// size. Everything derives from the block number, without random input, so each run gets the same
// bytes.
std::string MakePage(size_t bytes) {
  // "Текст страницы" and friends in Windows-1251.
  static const char* const words[] = {"\xD2\xE5\xEA\xF1\xF2", "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xFB", "the",
                                      "reader", "\xEA\xED\xE8\xE3\xE0", "collection", "&nbsp;", "of",
                                      "\xF1\xEB\xEE\xE2\xE0\xF0\xFC", "pages"};
  std::string s =
      "<html><head><title>Bench</title><meta http-equiv=Content-Type content=\"text/html; "
      "charset=windows-1251\"><style>p.note { color: navy; margin-left: 20px } h2 { font-family: Arial }"
      "</style></head><body bgcolor=white>\n";
  // The slack covers the overshoot of the last block and the closing tags, so the string does not
  // reallocate while it grows.
  s.reserve(bytes + 1024);
  // The step of 7 shares no factor with the 10 words, so every word comes up once before one
  // repeats: seed 0 takes indices 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. The modulus has to match the
  // length of the word array.
  auto sentence = [&](int seed, int n) {
    for (int k = 0; k < n; ++k) {
      s += words[(seed + k * 7) % 10];
      s += ' ';
    }
  };
  for (int i = 0; s.size() < bytes; ++i) {
    // Eight consecutive blocks make one chapter: blocks 0 and 8 are headings, 1 and 2 are
    // paragraphs, and 7 falls to the default as a block quote.
    switch (i % 8) {
      case 0: s += "<h2 align=center>Chapter " + std::to_string(i) + "</h2>\n"; break;
      case 1:
      case 2:
        s += "<p>";
        sentence(i, 30);
        s += "<b>bold <i>both</i></b> <a href=\"page" + std::to_string(i) + ".htm\">link text</a> ";
        sentence(i + 3, 25);
        s += "<font size=+1 color=#800000>larger</font>\n";
        break;
      case 3:
        s += "<p class=note>";
        sentence(i, 40);
        s += "<br>";
        sentence(i + 1, 10);
        s += '\n';
        break;
      case 4:
        s += "<ul><li>";
        sentence(i, 8);
        s += "<li>";
        sentence(i + 2, 8);
        s += "<ol><li>one<li>two</ol></ul>\n";
        break;
      case 5: s += "<pre>  preformatted   line\n  <b>second</b> line &lt;x&gt;\n</pre>\n"; break;
      case 6: s += "<div align=right><a name=n" + std::to_string(i) + ">anchor</a> right</div><hr>\n"; break;
      default:
        s += "<blockquote>";
        sentence(i, 20);
        s += "</blockquote>\n";
    }
  }
  s += "</body></html>\n";
  return s;
}

// Declared outside the timing loops, so the fonts are built once and outlive every document that
// refers to them.
struct Setup {
  TFixedFontSystem Fonts;
  TFixedSurface Surface{800, 600};
};

// Assigning to the pointer frees a document it already held. The defaults are set here, before any
// parsing, so both benchmarks start from the same settings.
void NewDoc(std::unique_ptr<TSectionList>& doc, TFontSystem& fonts) {
  doc = std::make_unique<TSectionList>(fonts);
  doc->SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080, 0xFF0000,
                   clBlack, 12);
}

void BM_BuilderParse(benchmark::State& state) {
  const std::string page = MakePage(size_t(2) << 20);
  Setup setup;
  for (auto _ : state) {
    // The document is created and destroyed inside the loop, so its setup and teardown count in
    // the measured time. The builder is declared after it and therefore goes first, while the
    // document it refers to still exists.
    std::unique_ptr<TSectionList> doc;
    NewDoc(doc, setup.Fonts);
    THtmlBuilder b(*doc);
    b.ParseHtmlString(page.data(), page.size());
    benchmark::DoNotOptimize(doc->Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_BuilderParse)->Unit(benchmark::kMillisecond);

void BM_BuilderParseAndLayout(benchmark::State& state) {
  const std::string page = MakePage(size_t(2) << 20);
  Setup setup;
  for (auto _ : state) {
    std::unique_ptr<TSectionList> doc;
    NewDoc(doc, setup.Fonts);
    THtmlBuilder b(*doc);
    b.ParseHtmlString(page.data(), page.size());
    // Fresh results for each pass, so nothing carries over from the previous document.
    int curs = 0, maxWidth = 0;
    benchmark::DoNotOptimize(doc->LayOut(setup.Surface, 0, 760, 600, maxWidth, curs));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  // The process's peak resident size: the page, one built and laid-out
  // document, and the benchmark's own overhead.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, hence the division by 1024. It is a high-water mark for
  // the whole process and does not fall, so a benchmark that ran earlier in the same process can
  // set it.
  state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_BuilderParseAndLayout)->Unit(benchmark::kMillisecond);

}  // namespace
