// Drives the document model with a byte stream: each byte is one builder
// call (text, blocks with styles, list items, breaks, floats, no-break
// text, rules), then the document is laid out at two widths, painted,
// measured and queried.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/Block.h"
#include "layout/BlockLI.h"
#include "base/FixedSurface.h"
#include "layout/HorzLine.h"
#include "layout/Panel.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "reader/TokenObj.h"
#include "style/PropStack.h"

using namespace kniga;

namespace {

// Each entry is a list of "name: value" declarations split by ";", with exactly one space after
// each colon. The splitting loop below depends on that spacing.
const char* const kStyles[] = {
    "float: left; width: 30px", "float: right; width: 40%", "margin-left: auto; margin-right: auto; width: 50px",
    "margin-top: -20px", "position: relative; top: 5px; left: -3px", "position: absolute; top: 10px",
    "border: 3px solid; padding: 2px", "clear: both", "line-height: 40px", "text-align: center",
    "width: 100000px", "margin-left: -500px", "list-style-type: upper-roman", "height: 70%"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFixedFontSystem fonts;
  TFixedSurface surface(300, 200);
  TSectionList doc(fonts);
  doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, true, clWhite, 0xFF, 0x800080, 0xFF0000,
                  clBlack, 12);
  TPropStack stack(fonts);
  stack.Start(*doc.Styles);
  auto body = std::make_unique<TBodyBlock>(&doc, &doc, stack.Last());
  // The cells now open, innermost last; new content goes to the back. These are plain pointers,
  // since the document tree owns the blocks, so each is taken before its block is moved into the
  // tree. The first two entries, the document and the body's cell, are never popped.
  std::vector<TCellBasic*> cells{&doc, body->MyCell.get()};
  doc.Add(std::move(body));
  std::unique_ptr<TSection> section;
  int pos = 0;
  // Moving the section out leaves the pointer null, so the next open() starts a fresh one. This
  // has to run before cells changes, or text begun in one cell would land in another.
  auto flush = [&] {
    if (section) cells.back()->Add(std::move(section));
  };
  auto open = [&] {
    if (!section) section = std::make_unique<TSection>(&doc, cells.back(), nullptr, stack.Last(), nullptr);
  };
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    // A look ahead that consumes nothing: except for the styled blocks, the argument byte is also
    // run as the next call. The last byte gets 0.
    const uint8_t arg = i + 1 < size ? data[i + 1] : 0;
    switch (b % 12) {
      case 0:
      case 1: {
        open();
        TokenObj t;
        // From 1 to 12 characters: spaces when b % 12 is 0, letters when it is 1. With b = 13 and
        // arg = 2 the token is "nop".
        for (int k = 0; k < 1 + arg % 12; ++k) t.AddChar(uint8_t(b % 3 == 0 ? ' ' : 'a' + (b + k) % 26), pos++);
        section->AppendToken(t);
        break;
      }
      case 2:
        open();
        section->AppendChar(char(arg % 3 == 0 ? ch::Break : arg % 3 == 1 ? ch::NoBrSpace : ' '), pos++);
        break;
      case 3:
      case 4: {
        flush();
        stack.PushProps(b % 2 ? "div" : "p");
        stack.Last().SetPropByName("", "");
        const std::string style = kStyles[arg % (sizeof kStyles / sizeof *kStyles)];
        size_t start = 0;
        while (start < style.size()) {
          size_t end = style.find(';', start);
          if (end == std::string::npos) end = style.size();
          const std::string decl = style.substr(start, end - start);
          const size_t colon = decl.find(':');
          std::string name = decl.substr(0, colon);
          while (!name.empty() && name[0] == ' ') name.erase(0, 1);
          // The +2 steps over the colon and its space: in " width: 30px" the colon is at 6, so the
          // value starts at 8.
          if (colon != std::string::npos) stack.Last().SetPropByName(name, decl.substr(colon + 2));
          start = end + 1;
        }
        // Built only after the declarations are set, because the block takes its style from the
        // top of the stack.
        auto block = std::make_unique<TBlock>(&doc, cells.back(), stack.Last());
        block->IsListBlock = arg & 1;
        TCellBasic* inner = block->MyCell.get();
        cells.back()->Add(std::move(block));
        cells.push_back(inner);
        // The style byte is used up here and does not run as a call of its own.
        ++i;
        break;
      }
      case 5: {
        flush();
        stack.PushProps("li");
        const THtmlSymbol syms[] = {syOl, syUl, syDl, syListNone};
        // The third argument runs from -100 to 155, so negative numbers and zero are tried too.
        auto item = std::make_unique<TBlockLI>(&doc, arg % 5, arg - 100, "1AaIi"[arg % 5], arg & 8, syms[arg % 4],
                                               cells.back(), stack.Last());
        TCellBasic* inner = item->MyCell.get();
        cells.back()->Add(std::move(item));
        cells.push_back(inner);
        break;
      }
      case 6:
        // Every cell above the first two came with one PushProps, so cells and styles are popped
        // together.
        if (cells.size() > 2) {
          flush();
          ZeroLastDefaultMargin(*cells.back());
          cells.pop_back();
          stack.PopTop();
        }
        break;
      case 7: {
        open();
        TAttributeList attrs;
        attrs.Add({syAlign, 0, arg % 3 == 0 ? "left" : arg % 3 == 1 ? "right" : "middle"});
        attrs.Add({syWidth, arg % 90, ""});
        attrs.Add({syHeight, (arg * 7) % 60, ""});
        section->AddPanel(attrs, pos++);
        break;
      }
      case 8:
        doc.NoBreak = !doc.NoBreak;
        break;
      case 9: {
        flush();
        TAttributeList attrs;
        attrs.Add({sySize, arg % 30, ""});
        attrs.Add({syWidth, arg, arg & 1 ? "%" : ""});
        stack.PushProps("hr");
        auto line = std::make_unique<THorzLine>(&doc, stack.Last(), attrs);
        // The block needs the rule's address, so it is built before the rule is moved into its
        // cell.
        auto block = std::make_unique<THRBlock>(&doc, cells.back(), stack.Last(), line.get());
        block->MyCell->Add(std::move(line));
        cells.back()->Add(std::move(block));
        // A rule opens no cell, so its style level is dropped at once.
        stack.PopTop();
        break;
      }
      case 10:
        flush();
        cells.back()->Add(std::make_unique<TPage>(&doc));
        break;
      default:
        flush();
        break;
    }
  }
  // Without this, text after the last structural call would never reach the layout.
  flush();
  // The second pass reuses a document already laid out, painted and scrolled, now at a width
  // narrower than most of the styled boxes.
  for (int width : {250, 7}) {
    int maxW = 0, curs = 0;
    const int h = doc.LayOut(surface, 0, width, 200, maxW, curs);
    doc.DoRender(surface, {0, 0, 300, 200}, 0, 0, 0, 0, width, width);
    doc.SetScrollOffset(h / 2);
    doc.DoRender(surface, {0, 0, 300, 200}, 0, 0, 0, 0, width, width);
    doc.HideUnpaintedControls();
    surface.ClearCalls();
    int mn = 0, mx = 0;
    doc.MinMaxWidth(surface, mn, mx);
    // Starts one before the first position and keeps the probes few: with curs = 100 the step is
    // 7, giving 15 probes from -1 to 97.
    for (int c = -1; c <= curs; c += 1 + curs / 16) {
      char chr = 0;
      TSectionBase* owner = nullptr;
      doc.CharAtCursor(c, chr, owner);
      doc.SourceToCursor(doc.CursorToSource(c), c & 1);
    }
    TSectionBase* sec = nullptr;
    int y = 0, index = 0;
    doc.SectionAtY(h / 3, sec, y, index);
  }
  return 0;
}
