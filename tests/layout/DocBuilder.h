// A small test-side document builder: it makes the same calls into the
// document model as the HTML builder does, driven by a line-oriented
// description, so layout can be tested without the HTML reader.
//
// Description lines (one command each; "#" starts a comment):
//   width N                    layout width (default 400)
//   css TEXT                   style rules added to the document's sheet
//   block TAG [attrs]          a TBlock for TAG (p, div, h1, blockquote...)
//   list TAG [attrs]           ul, ol, dir, menu or dl (start=, type=, plain)
//   li [attrs]                 a list item of the innermost list (or none)
//   end                        closes the innermost block, list or item
//   text STRING                text appended as one token (\n-free)
//   space                      a lone space token
//   br [clear=...]             a line break
//   push TAG [attrs] / pop TAG a phrase element (b, i, font, span...)
//   a URL / enda               link start and end
//   nobr / endnobr             no-break mode
//   hr [attrs]                 a horizontal rule
//   panel [attrs]              a floating panel (align=, width=, height=)
//   page                       a page break
//   flush                      ends the open text section
// Attributes are NAME=VALUE (VALUE may be "quoted") or a bare NAME.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/Block.h"
#include "base/FixedSurface.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "style/PropStack.h"
#include "support/RecordingHost.h"

namespace kniga::test {

// A description line split at blanks; "quoted" parts keep their blanks.
std::vector<std::string> Words(const std::string& line);

class TDocBuilder {
 public:
  TDocBuilder();
  ~TDocBuilder();

  // Runs a whole description and lays the document out.
  void Run(const std::string& description);
  void Command(const std::string& line);
  void Finish();  // flushes the open section
  int LayOut();   // at Width; answers the document height
  std::string Dump() const;

  TFixedFontSystem Fonts;
  TFixedSurface Surface;
  TRecordingHost Host;  // the layout errors are in Host.Errors
  std::unique_ptr<TSectionList> Doc;
  std::unique_ptr<TPropStack> Stack;
  int Width = 400;
  int MaxWidth = 0;

  TCellBasic* Cell() const { return cells_.back(); }
  TSection* Section() const { return section_.get(); }
  void OpenSection(TAttributeList* attrs = nullptr);
  void FlushSection();
  void AppendText(const std::string& text, int pos = -1);

 private:
  struct Open {
    std::string Tag;
    TBlock* Block;
    bool IsList;
    THtmlSymbol ListSym;
    int Number;
    char Type;
    bool Plain;
  };
  TAttributeList ParseAttrs(const std::vector<std::string>& words, size_t from);
  void OpenBlock(const std::string& tag, const std::vector<std::string>& words, bool list);

  std::vector<TCellBasic*> cells_;
  std::vector<Open> open_;
  std::unique_ptr<TSection> section_;
  TUrlTarget link_;
  int level_ = 0;
  int sourcePos_ = 0;
};

}  // namespace kniga::test
