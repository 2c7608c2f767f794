// A quick and safe answer to "can this page contain the search text?".
//
// The search proper lays every page out in a hidden viewer and looks for
// the text there, which is slow. Before that, a page is read once into its
// skeleton: the text its tokenizer yields (what the page can show, and a
// little more: titles, scripts), case-folded as the viewer folds it (by the
// code page of the page's character set; a page that names character sets
// gets one skeleton for each), with white space and control characters
// left out, since the viewer collapses, moves and replaces those. A text
// whose skeleton does not occur in any of a page's skeletons cannot be
// found in that page; only pages that pass are laid out. So the skeleton
// only ever skips pages the slow method would reject, and the hits stay
// exactly the same. Pages it cannot judge (frame sets, whose text is in
// other files, and fonts with a character set of their own) always pass.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kniga {

// A text reduced for code page cp: every byte folded to lower case, white
// space and control characters (and whatever folds to them) left out.
std::string SearchSkeleton(std::string_view text, int codePage);

struct TPageSkeleton {
  bool Unsure = false;  // the page always passes
  std::vector<std::pair<int, std::string>> Parts;  // code page, skeleton
  size_t Bytes() const;
};

// The skeleton of a page's bytes. tick is asked now and then; when it
// answers false the reading stops and the result is nothing. bookCodePage
// is the code page of the book file the page lies in (0 for none), which
// the view reads an undeclared page in, as if the page declared it.
std::optional<TPageSkeleton> PageSkeleton(const std::string& bytes, const std::function<bool()>& tick = {},
                                          int bookCodePage = 0);

// Skeletons of page files, kept for the run and read again when a file's
// size or time changes. A page's skeletons are kept only while they are
// smaller than the page, so the cache never holds more than the pages.
class TSkeletonCache {
 public:
  // The text of a search, reduced once for each code page it meets.
  class TQuery {
   public:
    explicit TQuery(std::string text) : text_(std::move(text)) {}
    const std::string& For(int codePage);
    bool Empty() const { return text_.empty(); }

   private:
    std::string text_;
    std::map<int, std::string> byCodePage_;
  };

  // False only when the page cannot contain the text; a page that cannot
  // be read yields true, so that the slow method decides about it as it
  // would without the cache. Nothing when tick asked to stop.
  std::optional<bool> MayContain(const std::string& file, TQuery& query, const std::function<bool()>& tick = {});
  size_t KeptBytes() const { return kept_; }
  void Clear();

 private:
  struct TEntry {
    int64_t Size = -1;
    int64_t MTime = 0;
    TPageSkeleton Skeleton;
  };
  std::unordered_map<std::string, TEntry> entries_;
  size_t kept_ = 0;
};

}  // namespace kniga
