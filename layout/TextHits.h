// Every hit of a text in a document, in the order repeated finds stop at
// them, and the marks that show the hits on the page.
//
// The hits are what TSectionList::FindText answers when each find starts
// where the previous hit ended, found by the same per-section matcher in
// one walk instead of one walk per hit: a page of thousands of hits would
// otherwise walk its sections thousands of times.
#pragma once

#include <functional>
#include <string_view>

#include "base/Surface.h"

namespace kniga {

class TSectionList;

// The state of one walk for every hit; sections keep it up to date as they
// answer (FindAllText).
struct TFindAll {
  std::string_view Text;
  bool MatchCase = false;
  // The cursor the next find starts at: just after the last hit.
  int From = 0;
  // Called with each hit's cursor; answering false ends the walk.
  std::function<bool(int at)> OnHit;
  bool Stopped = false;
};

// Calls onHit with the cursor of each hit of text in the document, in
// order; false when onHit stopped the walk.
bool FindAllText(TSectionList& doc, std::string_view text, bool matchCase, std::function<bool(int at)> onHit);

// A stretch of the document [Start, End) in cursor positions, painted with
// a soft background under its text.
struct TTextMark {
  int Start = 0;
  int End = 0;
};

// The background of marked text in a run of this (resolved) colour: light
// under dark text, dark under light text, so the text stays readable on
// the pages of either kind.
TColor MarkBackground(TColor textColor);

}  // namespace kniga
