// Where the pages of a printed document end. Printing lays a page out at
// the width of the paper and cuts it into page-high slices; the cuts are
// chosen here, on the laid-out document alone, so that no text line is cut
// through and a table row, a picture or a floating box that fits on one
// page is never split between two.
#pragma once

#include <vector>

namespace kniga {

class TSectionList;

struct TPageSpan {
  int Top, Bottom;
};

// What a cut should not pass through, gathered from a laid-out document in
// document pixels.
class TPageKeeps {
 public:
  // A text line, which is cut only when nothing else is possible.
  void KeepLine(int top, int bottom);
  // A table row, a picture, a float or a rule: kept whole when it fits.
  void KeepWhole(int top, int bottom);
  // A page-break tag: the next page starts here.
  void ForceBreak(int y) { forced_.push_back(y); }

  // The Y at which each page after the first starts, for a document
  // docHeight high printed on pages pageHeight high. Cuts fall where no
  // line or whole item is cut when such a place exists on the page; else
  // where no line is; else at the page's foot.
  std::vector<int> Breaks(int docHeight, int pageHeight) const;

 private:
  std::vector<TPageSpan> lines_;
  std::vector<TPageSpan> wholes_;
  std::vector<int> forced_;
};

// The keeps of every section of a laid-out document.
TPageKeeps CollectPageKeeps(const TSectionList& doc);
// The starts of the pages after the first (see TPageKeeps::Breaks).
std::vector<int> PageBreaks(const TSectionList& doc, int docHeight, int pageHeight);

}  // namespace kniga
