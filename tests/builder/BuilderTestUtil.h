// A page read by the real builder into a document on the deterministic
// surface, with helpers to look at what was built.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/Block.h"
#include "base/FixedSurface.h"
#include "layout/LayoutDump.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"

namespace kniga::test {

class TBuiltPage {
 public:
  explicit TBuiltPage(const std::string& html = {}, TBuilderHooks hooks = {}) : Surface(800, 600) {
    Doc = std::make_unique<TSectionList>(Fonts);
    Doc->SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080,
                     0xFF0000, clBlack, 12);
    Builder = std::make_unique<THtmlBuilder>(*Doc, std::move(hooks));
    if (!html.empty()) Parse(html);
  }

  void Parse(const std::string& html) {
    Builder->ParseHtmlString(html.data(), html.size());
    Results = Builder->Results();
  }

  int LayOut(int width = 400) {
    int curs = 0, maxWidth = 0;
    return Doc->LayOut(Surface, 0, width, 600, maxWidth, curs);
  }

  std::string Dump(int width = 400) {
    LayOut(width);
    return DumpLayout(*Doc);
  }

  // Every text section of the document in order.
  std::vector<TSection*> Sections() const {
    std::vector<TSection*> out;
    Collect(*Doc, out);
    return out;
  }

  // The texts of the sections, control and marker characters left out.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (TSection* s : Sections()) {
      std::string t;
      for (char c : s->Buff)
        if (uint8_t(c) >= 32) t += c;
      out.push_back(t);
    }
    return out;
  }

  // The run that holds buffer index `i` of the first section whose text
  // contains `text` (at the start of that text).
  const TFontObj* RunAt(const std::string& text) const {
    for (TSection* s : Sections()) {
      const size_t at = s->Buff.find(text);
      if (at == std::string::npos) continue;
      const TFontObj* run = nullptr;
      for (const auto& f : s->Fonts.Items())
        if (f->Pos <= int(at)) run = f.get();
      return run;
    }
    return nullptr;
  }

  TFixedFontSystem Fonts;
  TFixedSurface Surface;
  std::unique_ptr<TSectionList> Doc;
  std::unique_ptr<THtmlBuilder> Builder;
  TParseResults Results;

 private:
  static void Collect(TCellBasic& cell, std::vector<TSection*>& out) {
    for (auto& item : cell.Items()) {
      if (auto* s = dynamic_cast<TSection*>(item.get()))
        out.push_back(s);
      else if (auto* b = dynamic_cast<TBlock*>(item.get()))
        Collect(*b->MyCell, out);
    }
  }
};

}  // namespace kniga::test
