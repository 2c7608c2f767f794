// Every hit of a text in one page file, found as the page view finds them.
//
// The page is read and laid out the way the view does it (the same reader,
// code pages and case folding, a fixed-metric font system instead of the
// screen's, pictures left as placeholders), and the text is looked for
// again and again from after the previous hit, as repeated finds in the
// view go. So the count is the number of times the hit-by-hit search stops
// in the page, and the n-th hit here is its n-th stop. Nothing here touches
// a widget: it runs on any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kniga {

struct TPageHit {
  // Text around the hit and the hit itself, each in CodePage, white space
  // folded to single blanks.
  std::string Before;
  std::string Match;
  std::string After;
  int CodePage = 0;
};

struct TPageMatches {
  std::string Title;  // in TitleCodePage
  int TitleCodePage = 0;
  int Hits = 0;
  std::vector<TPageHit> First;  // snippets of the first hits
};

// Characters of text kept on each side of a hit in its snippet.
inline constexpr int SnippetContext = 48;

// Finds text (system code page bytes) in the page. Frame-set documents hold
// no text of their own and match nothing. Nothing when the file cannot be
// read or keepGoing (asked between hits) answered false.
std::optional<TPageMatches> MatchPage(const std::string& file, const std::string& text, bool matchCase,
                                      int snippets, const std::function<bool()>& keepGoing = {});

}  // namespace kniga
