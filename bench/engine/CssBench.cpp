// Speed of the CSS reader on a large generated sheet, and of the cascade
// when elements are pushed against it.
#include <benchmark/benchmark.h>

#include <string>

#include "base/FixedSurface.h"
#include "style/CssParser.h"
#include "style/PropStack.h"
#include "style/StyleList.h"

namespace {

using namespace kniga;

// A sheet in the style of hand-written pages: simple, class and contextual
// selectors, shorthands, colours, comments.
std::string MakeSheet(size_t bytes) {
  // The tag index and the rule kind both come from i, so each kind sees just two tags: kind 0 gets
  // p (i = 0) and a (i = 5), kind 1 gets td and h1.
  static const char* const tags[] = {"p", "td", "li", "div", "span", "a", "h1", "h2", "table", "ul"};
  std::string s;
  s.reserve(bytes + 256);
  // The size is checked between rules, so the sheet ends with a complete rule and may pass the
  // target slightly; the 256 spare bytes are there for that.
  for (int i = 0; s.size() < bytes; ++i) {
    const char* t = tags[i % 10];
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0:
        // The sum stays between 100000 and 999998, so the colour has exactly six digits for any i.
        s += std::string(t) + ".c" + n + " { color: #" + std::to_string(100000 + i % 899999) +
             "; font: italic bold 12px/14px \"Times New Roman\", serif }\n";
        break;
      case 1:
        s += "/* section " + n + " */\n" + t + " " + tags[(i + 3) % 10] + " { margin: 5px 10px; padding: 2px }\n";
        break;
      case 2:
        s += std::string(t) + ":hover, #id" + n + " { background: silver url(img/bg" + n +
             ".gif) no-repeat left top; border: 1px solid rgb(10, 20, 30) }\n";
        break;
      case 3:
        s += "." + std::string("k") + n + " { text-align: center; list-style: square; width: 50%; height: 2em }\n";
        break;
      default:
        s += "@import url(x" + n + ".css);\n" + t + " { font-size: 110%; line-height: 1.2; visibility: visible }\n";
        break;
    }
  }
  return s;
}

// The argument is the sheet's size in bytes. The text is generated once, outside the loop, while
// each iteration parses into a new style list so that rules don't pile up from one pass to the
// next.
void BM_ParseStyleSheet(benchmark::State& state) {
  const std::string sheet = MakeSheet(size_t(state.range(0)));
  TFixedFontSystem fonts;
  for (auto _ : state) {
    TStyleList styles(&fonts);
    ParseStyleSheetText(styles, sheet, "/site/");
    benchmark::DoNotOptimize(styles.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sheet.size()));
}
BENCHMARK(BM_ParseStyleSheet)->Arg(64 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// The sheet is parsed once before timing; the loop measures pushing and popping alone.
void BM_PushPropsCascade(benchmark::State& state) {
  TFixedFontSystem fonts;
  TStyleList styles(&fonts);
  styles.Initialize("Times New Roman", "Courier New", 12, 0, 0xFF0000, 0x800080, 0x0000FF, true, 0, 5, 10);
  ParseStyleSheetText(styles, MakeSheet(size_t(state.range(0))), "");
  TPropStack stack(fonts);
  stack.Start(styles);
  static const char* const path[] = {"table", "td", "div", "ul", "li", "p", "span", "a"};
  for (auto _ : state) {
    // In the generated sheet c5 occurs in one selector, a.c5 from i = 5. Of the tags in the path
    // only a begins with that letter, so it alone gets "link".
    for (const char* tag : path) stack.PushProps(tag, "c5", "", nullptr, tag[0] == 'a' ? "link" : "");
    // The count must equal the length of path; otherwise the stack would not return to its
    // starting depth and each iteration would begin from a different one.
    for (int i = 0; i < 8; ++i) stack.PopTop();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 8);
}
BENCHMARK(BM_PushPropsCascade)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
