// Layout speed: many paragraphs, one very long paragraph, deep nesting and
// many floats.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "layout/Block.h"
#include "base/FixedSurface.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "reader/TokenObj.h"
#include "style/PropStack.h"

namespace kniga {
namespace {

// Member order matters: members are destroyed in reverse, so the stack and the document go before
// the fonts they were built with. The body pointer is borrowed from a block the document owns.
struct TBenchDoc {
  TFixedFontSystem fonts;
  TFixedSurface surface{800, 600};
  std::unique_ptr<TSectionList> doc;
  std::unique_ptr<TPropStack> stack;
  TCellBasic* body = nullptr;

  // The defaults come before the stack starts from the document's styles, and the stack before the
  // body block, which takes its top entry. The body's cell is noted before the block is moved into
  // the document.
  TBenchDoc() {
    doc = std::make_unique<TSectionList>(fonts);
    doc->SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0xFF, 0x800080, 0xFF0000,
                     clBlack, 12);
    stack = std::make_unique<TPropStack>(fonts);
    stack->Start(*doc->Styles);
    auto b = std::make_unique<TBodyBlock>(doc.get(), doc.get(), stack->Last());
    body = b->MyCell.get();
    doc->Add(std::move(b));
  }
  // Builds a section holding the whole text as a single token, each character carrying its index
  // as position, and hands it to the cell.
  void Text(TCellBasic* cell, const std::string& text) {
    auto s = std::make_unique<TSection>(doc.get(), cell, nullptr, stack->Last(), nullptr);
    TokenObj t;
    for (size_t i = 0; i < text.size(); ++i) t.AddChar(uint8_t(text[i]), int(i));
    s->AppendToken(t);
    cell->Add(std::move(s));
  }
  // The tag is popped again before returning, so nested blocks take their properties from the same
  // base level, not from the block around them. The returned pointer is borrowed; the cell owns
  // the block.
  TBlock* Block(TCellBasic* cell, const char* tag) {
    stack->PushProps(tag);
    auto b = std::make_unique<TBlock>(doc.get(), cell, stack->Last());
    TBlock* raw = b.get();
    cell->Add(std::move(b));
    stack->PopProps(tag);
    return raw;
  }
  int LayOut(int width) {
    int maxW = 0, curs = 0;
    return doc->LayOut(surface, 0, width, 600, maxW, curs);
  }
};

// Every third word, starting with the first, is the long one, so three words take 11 + 6 + 6 = 23
// bytes and 60 words take 460.
std::string Words(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i % 3 ? "lorem " : "ipsumdolor ");
  return s;
}

// The document is built once and laid out again in each iteration, so building is not timed, and
// passes after the first work on a document that has been laid out before.
void BM_LayoutParagraphs(benchmark::State& state) {
  TBenchDoc d;
  const std::string text = Words(60);
  for (int i = 0; i < state.range(0); ++i) d.Text(d.Block(d.body, "p")->MyCell.get(), text);
  for (auto _ : state) benchmark::DoNotOptimize(d.LayOut(600));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * int64_t(text.size()));
}
BENCHMARK(BM_LayoutParagraphs)->Arg(100)->Arg(2000);

void BM_LayoutOneLongParagraph(benchmark::State& state) {
  TBenchDoc d;
  const std::string text = Words(int(state.range(0)));
  d.Text(d.body, text);
  for (auto _ : state) benchmark::DoNotOptimize(d.LayOut(600));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LayoutOneLongParagraph)->Arg(10000)->Arg(200000);

// Each level adds a text and a div to the current cell, then moves into that div. The argument is
// therefore the nesting depth; any work that recursed per level would need as many stack frames.
void BM_LayoutNestedBlocks(benchmark::State& state) {
  TBenchDoc d;
  TCellBasic* cell = d.body;
  for (int i = 0; i < state.range(0); ++i) {
    d.Text(cell, "level");
    cell = d.Block(cell, "div")->MyCell.get();
  }
  for (auto _ : state) benchmark::DoNotOptimize(d.LayOut(600));
}
BENCHMARK(BM_LayoutNestedBlocks)->Arg(50)->Arg(250)->Arg(100000);

void BM_LayoutFloatingBlocks(benchmark::State& state) {
  TBenchDoc d;
  // The div stays pushed, and its float and size are set once on the top entry, which all the
  // blocks are then built from.
  d.stack->PushProps("div");
  d.stack->Last().SetPropByName("float", "left");
  d.stack->Last().SetPropByName("width", "5px");
  d.stack->Last().SetPropByName("height", "5px");
  for (int i = 0; i < state.range(0); ++i)
    d.body->Add(std::make_unique<TBlock>(d.doc.get(), d.body, d.stack->Last()));
  for (auto _ : state) benchmark::DoNotOptimize(d.LayOut(600));
}
BENCHMARK(BM_LayoutFloatingBlocks)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace kniga
