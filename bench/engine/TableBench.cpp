// Table layout time: a page of the period built from nested layout tables
// (about 300 KB), and a long flat table, laid out on the fixed surface.
#include <benchmark/benchmark.h>

#include <string>

#include "base/FixedSurface.h"
#include "images/ImageFetcher.h"
#include "images/HeadlessHost.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"

namespace {

using namespace kniga;

// An outer page table with a navigation column and a content column; the
// content holds boxes of nested tables three and four deep.
std::string NestedPage(size_t bytes) {
  std::string s = "<html><body><table width=100% cellspacing=0><tr><td colspan=2 bgcolor=navy>Title</td></tr>";
  s += "<tr><td width=150 valign=top><table width=100%>";
  for (int i = 0; i < 20; ++i) s += "<tr><td><a href=p" + std::to_string(i) + ".htm>Section " + std::to_string(i) + "</a>";
  s += "</table><td valign=top>";
  for (int box = 0; s.size() < bytes; ++box) {
    const std::string n = std::to_string(box);
    s += "<table width=100% border=1 cellpadding=4><tr><th colspan=2>Box " + n + "</th></tr><tr><td width=30%>";
    s += "<table><tr><td>Key " + n + "<td>Value of the key number " + n + "</table>";
    s += "<td><table width=100%><tr><td rowspan=2>Nested text in box " + n +
         " long enough to be wrapped across some lines of its cell<td>a<tr><td>b</table></table>";
  }
  return s + "</td></tr></table></body></html>";
}

std::string FlatTable(int rows) {
  std::string s = "<table border=1>";
  for (int r = 0; r < rows; ++r) s += "<tr><td>" + std::to_string(r) + "<td>some text in the second column<td>x";
  return s + "</table>";
}

void LayOutPage(benchmark::State& state, const std::string& html) {
  TFixedFontSystem fonts;
  TFixedSurface surface(800, 600);
  TSectionList doc(fonts);
  doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080, 0xFF0000,
                  clBlack, 12);
  ParseHtmlString(doc, html);
  for (auto _ : state) {
    int maxW = 0, curs = 0;
    benchmark::DoNotOptimize(doc.LayOut(surface, 0, 780, 600, maxW, curs));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html.size()));
}

// Hostile pages, read and laid out from the text on each iteration:
// 200,000 unclosed nested tables (ten levels are built, the rest become
// rows of the innermost one; target under 2 s) and 100,000 floating
// pictures of one pixel (target under 1 s).
void ReadAndLayOut(benchmark::State& state, const std::string& html) {
  TFixedFontSystem fonts;
  TFixedSurface surface(800, 600);
  for (auto _ : state) {
    TImageFetcher fetcher;
    THeadlessHost host(fetcher);
    TSectionList doc(fonts, &host);
    doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080, 0xFF0000,
                    clBlack, 12);
    ParseHtmlString(doc, html);
    int maxW = 0, curs = 0;
    benchmark::DoNotOptimize(doc.LayOut(surface, 0, 780, 600, maxW, curs));
  }
}

std::string NestedTables(int n) {
  std::string s = "<p>start";
  for (int i = 0; i < n; ++i) s += "<table><tr><td>";
  return s + "x";
}

std::string LeftFloats(int n) {
  std::string s = "<p>";
  for (int i = 0; i < n; ++i) s += "<img align=left width=1 height=1>";
  return s + "end";
}

std::string RightFloats(int n) {
  std::string s = "<p>";
  for (int i = 0; i < n; ++i) s += "<img align=right width=1 height=1>";
  return s + "end";
}

// Floats of many heights one after the other beside text: each ends at its
// own row, and every line of the text asks for the edges again.
std::string FloatsOfManyHeights(int n) {
  std::string s = "<p>";
  for (int i = 0; i < n; ++i)
    s += "<img align=" + std::string(i % 2 ? "right" : "left") + " width=2 height=" + std::to_string(1 + i % 37) +
         ">word ";
  return s;
}

void BM_HostileNestedTables200K(benchmark::State& state) { ReadAndLayOut(state, NestedTables(200000)); }
BENCHMARK(BM_HostileNestedTables200K)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HostileFloats100K(benchmark::State& state) { ReadAndLayOut(state, LeftFloats(100000)); }
BENCHMARK(BM_HostileFloats100K)->Unit(benchmark::kMillisecond)->Iterations(3);

// How the time grows with the size of a hostile page: each fit should come
// out as O(N); a pass that is quadratic in the number of tables or floats
// shows as a time per element that doubles with the size.
void BM_HostileGrowth(benchmark::State& state, std::string (*page)(int)) {
  ReadAndLayOut(state, page(int(state.range(0))));
  state.SetComplexityN(state.range(0));
}
#define KNIGA_GROWTH(name, from, to) \
  BENCHMARK_CAPTURE(BM_HostileGrowth, name, name)->RangeMultiplier(2)->Range(from, to)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
KNIGA_GROWTH(NestedTables, 10000, 80000);
KNIGA_GROWTH(LeftFloats, 10000, 80000);
KNIGA_GROWTH(RightFloats, 10000, 80000);
KNIGA_GROWTH(FloatsOfManyHeights, 5000, 40000);
#undef KNIGA_GROWTH

void BM_TableLayoutNested300K(benchmark::State& state) { LayOutPage(state, NestedPage(300 * 1024)); }
BENCHMARK(BM_TableLayoutNested300K)->Unit(benchmark::kMillisecond);

void BM_TableLayoutFlat(benchmark::State& state) { LayOutPage(state, FlatTable(int(state.range(0)))); }
BENCHMARK(BM_TableLayoutFlat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
