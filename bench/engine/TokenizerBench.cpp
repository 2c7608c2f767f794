// Tokenizing speed on a large generated page, in bytes per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "reader/HtmlReader.h"

namespace {

// A page shaped like the collections the reader shows: Windows-1251 prose
// in paragraphs, phrase markup, links, tables with attributes, references
// and comments.
std::string MakePage(size_t targetBytes, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, so the page is the same in every
  // run and results can be compared.
  std::mt19937 rng(seed);
  auto word = [&](std::string& out) {
    // Words have 2 to 10 letters.
    const int len = 2 + int(rng() % 9);
    for (int i = 0; i < len; ++i) out += char(0xE0 + rng() % 32);  // Cyrillic lower case
  };
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<html><head>"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
      "<title>\xCA\xED\xE8\xE3\xE0</title></head>\r\n<body bgcolor=#FFFFFF text=black>\r\n";
  // The length is checked between blocks, so no element is cut off and the page ends slightly over
  // the target.
  while (page.size() < targetBytes) {
    // One block in six is a table and one a comment on average; the other four values give
    // paragraphs.
    switch (rng() % 6) {
      case 0:
        page += "<table border=1 cellpadding=\"4\" width=\"90%\"><tr>";
        for (int c = 0; c < 4; ++c) {
          page += "<td align=center valign=top nowrap>";
          word(page);
          page += "</td>";
        }
        page += "</tr></table>\r\n";
        break;
      case 1:
        page += "<!-- ";
        word(page);
        page += " -->\r\n";
        break;
      default: {
        page += "<p class=Text>";
        // A paragraph has 20 to 79 items. About 13 in 16 are plain words; the rest are bold words,
        // links or a run of character references.
        const int words = 20 + int(rng() % 60);
        for (int w = 0; w < words; ++w) {
          switch (rng() % 16) {
            case 0: page += "<b>"; word(page); page += "</b>"; break;
            case 1: page += "<a href=\"page" + std::to_string(rng() % 100) + ".htm#n\">"; word(page); page += "</a>"; break;
            case 2: page += "&nbsp;&mdash;&#1047;"; break;
            default: word(page);
          }
          page += (rng() % 12 == 0) ? "\r\n" : " ";
        }
        page += "</p>\r\n";
      }
    }
  }
  page += "</body></html>\r\n";
  return page;
}

void BM_TokenizePage(benchmark::State& state) {
  const std::string page = MakePage(size_t(state.range(0)), 7);
  // Adds up over all iterations and is divided by their number at the end. The end symbol is not
  // counted.
  size_t symbols = 0;
  for (auto _ : state) {
    kniga::THtmlReader reader;
    reader.SetInput(kniga::ikString, page);
    // The reader works one character ahead: the first must be loaded before GetSymbol is called,
    // and the first symbol before the loop tests Sy.
    reader.NextChar();
    reader.GetSymbol();
    while (reader.Sy != kniga::syEof) {
      ++symbols;
      reader.GetSymbol();
    }
    benchmark::DoNotOptimize(reader.Sy);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
  state.counters["symbols/page"] = double(symbols) / double(state.iterations());
}
// 4 << 20 is 4,194,304 bytes.
BENCHMARK(BM_TokenizePage)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// Preformatted text: every character is taken one by one, as in PRE.
void BM_TokenizePreformatted(benchmark::State& state) {
  // Only bytes 0xC0 to 0xFF and line breaks are produced, so the text has no tags or references. A
  // break follows one character in 60 on average.
  std::string text;
  std::mt19937 rng(3);
  while (text.size() < (4u << 20)) {
    text += char(0xC0 + rng() % 64);
    if (rng() % 60 == 0) text += "\r\n";
  }
  for (auto _ : state) {
    kniga::THtmlReader reader;
    reader.SetInput(kniga::ikString, text);
    // Set before the first character is loaded, so the whole text is read in this mode.
    reader.InPre = true;
    reader.NextChar();
    reader.GetSymbol();
    while (reader.Sy != kniga::syEof) reader.GetSymbol();
    benchmark::DoNotOptimize(reader.Sy);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TokenizePreformatted)->Unit(benchmark::kMillisecond);

}  // namespace
