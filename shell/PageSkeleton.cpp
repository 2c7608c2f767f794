#include "shell/PageSkeleton.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "base/CodePage.h"
#include "base/FileLookup.h"
#include "shell/ShellState.h"
#include "reader/HtmlReader.h"

namespace kniga {
namespace {

// For one code page: each byte's lower case, 0 for bytes left out.
struct TFold {
  std::array<uint8_t, 256> to{};

  explicit TFold(int codePage) {
    const TCodePage& page = TCodePage::Get(codePage);
    std::array<bool, 256> dropped{};
    for (int b = 0; b < 32; ++b) dropped[page.Lower(uint8_t(b))] = true;
    for (int b : {0x20, 0x7F, 0xA0}) dropped[page.Lower(uint8_t(b))] = true;
    for (int b = 0; b < 256; ++b) {
      const uint8_t lower = page.Lower(uint8_t(b));
      // A byte left out takes its whole case pair with it, and a lower
      // case byte of 0 would be indistinguishable from "left out".
      to[size_t(b)] = dropped[lower] || lower == 0 ? 0 : lower;
    }
  }
};

const TFold& FoldFor(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<TFold>> folds;
  std::lock_guard<std::mutex> lock(mutex);
  auto& f = folds[codePage];
  if (!f) f = std::make_unique<TFold>(codePage);
  return *f;
}

void AppendFolded(std::string& out, std::string_view text, const TFold& fold) {
  // Written in place and cut to what was kept: a page's text goes through
  // here once for every code page it may be in.
  const size_t start = out.size();
  out.resize(start + text.size());
  char* at = out.data() + start;
  for (char c : text) {
    const uint8_t k = fold.to[uint8_t(c)];
    *at = char(k);
    at += k != 0;
  }
  out.resize(size_t(at - out.data()));
}

}  // namespace

std::string SearchSkeleton(std::string_view text, int codePage) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(out, text, FoldFor(codePage));
  return out;
}

size_t TPageSkeleton::Bytes() const {
  size_t n = 0;
  for (const auto& p : Parts) n += p.second.size();
  return n;
}

std::optional<TPageSkeleton> PageSkeleton(const std::string& bytes, const std::function<bool()>& tick,
                                          int bookCodePage) {
  THtmlReader reader;
  reader.SetInput(ikString, bytes);
  // The text, unfolded; folded below once the page's code pages are known.
  std::string text;
  text.reserve(bytes.size() / 2);
  std::vector<int> codePages{SystemCodePage()};
  if (bookCodePage) codePages.push_back(bookCodePage);
  TPageSkeleton result;
  unsigned n = 0;
  try {
    reader.NextChar();
    for (reader.GetSymbol(); reader.Sy != syEof; reader.GetSymbol()) {
      switch (reader.Sy) {
        case syText:
          text += reader.CurToken.AsString();
          break;
        case syFrameset:
        case syFrame:
          // A frame set shows other files.
          result.Unsure = true;
          break;
        case syMeta: {
          const TAttribute* equiv = reader.Attributes.Find(syHttpEquiv);
          const TAttribute* content = reader.Attributes.Find(syContent);
          if (equiv && content && UpperAscii(equiv->StrValue) == "CONTENT-TYPE") {
            const int charset = CharsetFromName(-1, content->StrValue);
            if (charset >= 0) codePages.push_back(CodePageOfCharset(charset));
          }
          break;
        }
        default:
          if (reader.Attributes.Find(syCharset)) result.Unsure = true;
          break;
      }
      if (++n % 4096 == 0 && tick && !tick()) return std::nullopt;
    }
  } catch (const std::exception&) {
    // A page that ends inside a comment keeps what came before, as the
    // viewer does.
  }
  if (result.Unsure) return result;
  std::sort(codePages.begin(), codePages.end());
  codePages.erase(std::unique(codePages.begin(), codePages.end()), codePages.end());
  for (int cp : codePages) {
    std::string folded;
    folded.reserve(text.size());
    AppendFolded(folded, text, FoldFor(cp));
    result.Parts.emplace_back(cp, std::move(folded));
  }
  return result;
}

const std::string& TSkeletonCache::TQuery::For(int codePage) {
  auto it = byCodePage_.find(codePage);
  if (it == byCodePage_.end()) it = byCodePage_.emplace(codePage, SearchSkeleton(text_, codePage)).first;
  return it->second;
}

std::optional<bool> TSkeletonCache::MayContain(const std::string& file, TQuery& query,
                                               const std::function<bool()>& tick) {
  if (query.Empty()) return true;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // A page inside a book file carries the book's time.
    const std::optional<TFileStat> inside = ContainerOfPath(file) ? StatFile(file) : std::nullopt;
    if (!inside || inside->Folder) return true;
    st = {};
    st.st_size = off_t(inside->Size);
    st.st_mtim.tv_sec = time_t(inside->Time);
  }
  const int64_t mtime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto found = entries_.find(file);
  if (found == entries_.end() || found->second.Size != int64_t(st.st_size) || found->second.MTime != mtime) {
    if (found != entries_.end()) {
      kept_ -= found->second.Skeleton.Bytes();
      entries_.erase(found);
    }
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return true;
    std::optional<TPageSkeleton> skeleton = PageSkeleton(*bytes, tick, CollectionCodePage(file));
    if (!skeleton) return std::nullopt;
    TEntry e;
    e.Size = int64_t(st.st_size);
    e.MTime = mtime;
    e.Skeleton = std::move(*skeleton);
    if (e.Skeleton.Bytes() > bytes->size()) {
      // More skeletons than page: the page is left to the slow method.
      e.Skeleton.Parts.clear();
      e.Skeleton.Unsure = true;
    }
    kept_ += e.Skeleton.Bytes();
    found = entries_.emplace(file, std::move(e)).first;
  }
  const TPageSkeleton& s = found->second.Skeleton;
  if (s.Unsure) return true;
  for (const auto& part : s.Parts) {
    const std::string& text = query.For(part.first);
    // A text that is all white space can be anywhere a space is.
    if (text.empty() || part.second.find(text) != std::string::npos) return true;
  }
  return false;
}

void TSkeletonCache::Clear() {
  entries_.clear();
  kept_ = 0;
}

}  // namespace kniga
