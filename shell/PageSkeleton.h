// A quick and safe answer to "can this page contain the search text?".
//
// The search proper lays every page out in a hidden viewer and looks for
// the text there, which is slow. Before that, a page is read once into its
// skeleton: the text its tokenizer yields (what the page can show, and a
// little more: titles, scripts), with every byte replaced by its class
// under case folding in any code page a page may use, and with white space
// and control characters left out. A text whose skeleton does not occur in
// a page's skeleton cannot be found in that page, whatever its code page,
// letter case or line breaking; only pages that pass are laid out. So the
// skeleton only ever skips pages the slow method would reject, and the
// hits stay exactly the same.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kniga {

// The search class of a byte: bytes that any code page's case folding
// makes equal share a class; 0 for bytes left out (white space, no-break
// space, control characters) together with everything in their classes.
uint8_t SearchClass(uint8_t byte);

// A text reduced to its classes, dropped bytes left out.
std::string SearchSkeleton(std::string_view text);

// The skeleton of a page's bytes: the text of its tokens, reduced. tick is
// asked now and then; when it answers false the reading stops and the
// result is empty.
std::optional<std::string> PageSkeleton(const std::string& bytes, const std::function<bool()>& tick = {});

// Skeletons of page files, kept for the run and read again when a file's
// size or time changes. At most the pages' own size is kept.
class TSkeletonCache {
 public:
  // False only when the page cannot contain the text (given as a
  // skeleton); a page that cannot be read yields true, so that the slow
  // method decides about it as it would without the cache. nullopt when
  // tick asked to stop.
  std::optional<bool> MayContain(const std::string& file, const std::string& textSkeleton,
                                 const std::function<bool()>& tick = {});
  size_t KeptBytes() const { return kept_; }
  void Clear();

 private:
  struct TEntry {
    int64_t Size = -1;
    int64_t MTime = 0;
    std::string Skeleton;
  };
  std::unordered_map<std::string, TEntry> entries_;
  size_t kept_ = 0;
};

}  // namespace kniga
