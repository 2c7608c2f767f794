#include "shell/PageSkeleton.h"

#include <sys/stat.h>

#include <array>
#include <functional>
#include <numeric>

#include "base/CodePage.h"
#include "base/FileLookup.h"
#include "reader/HtmlReader.h"

namespace kniga {
namespace {

struct TClassTable {
  std::array<uint8_t, 256> cls{};

  TClassTable() {
    // Union-find over every case pair of every code page a page can be
    // shown in: what any of them folds together stays together.
    std::array<int, 256> parent;
    std::iota(parent.begin(), parent.end(), 0);
    std::function<int(int)> root = [&](int b) { return parent[size_t(b)] == b ? b : parent[size_t(b)] = root(parent[size_t(b)]); };
    auto join = [&](int a, int b) { parent[size_t(root(a))] = root(b); };
    const int pages[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 866, 10000, SystemCodePage()};
    for (int cp : pages) {
      const TCodePage& page = TCodePage::Get(cp);
      for (int b = 0; b < 256; ++b) join(b, page.Lower(uint8_t(b)));
    }
    // Bytes a viewer may hold where the source had white space, and
    // control characters, are left out with everything folded with them.
    std::array<bool, 256> dropped{};
    for (int b = 0; b < 32; ++b) dropped[size_t(root(b))] = true;
    dropped[size_t(root(' '))] = true;
    dropped[size_t(root(0xA0))] = true;
    dropped[size_t(root(0x7F))] = true;
    // Class numbers: 0 for dropped, the others counted from 1.
    std::array<int, 256> number{};
    int next = 1;
    for (int b = 0; b < 256; ++b) {
      const int r = root(b);
      if (dropped[size_t(r)]) continue;
      if (number[size_t(r)] == 0) number[size_t(r)] = next++;
      cls[size_t(b)] = uint8_t(number[size_t(r)]);
    }
  }
};

const TClassTable& Classes() {
  static const TClassTable table;
  return table;
}

}  // namespace

uint8_t SearchClass(uint8_t byte) { return Classes().cls[byte]; }

std::string SearchSkeleton(std::string_view text) {
  const auto& cls = Classes().cls;
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (const uint8_t k = cls[uint8_t(c)]) out += char(k);
  return out;
}

std::optional<std::string> PageSkeleton(const std::string& bytes, const std::function<bool()>& tick) {
  THtmlReader reader;
  reader.SetInput(ikString, bytes);
  std::string out;
  out.reserve(bytes.size() / 2);
  const auto& cls = Classes().cls;
  unsigned n = 0;
  try {
    reader.NextChar();
    for (reader.GetSymbol(); reader.Sy != syEof; reader.GetSymbol()) {
      if (reader.Sy == syText)
        for (char c : reader.CurToken.AsString())
          if (const uint8_t k = cls[uint8_t(c)]) out += char(k);
      if (++n % 4096 == 0 && tick && !tick()) return std::nullopt;
    }
  } catch (const std::exception&) {
    // A page that ends inside a comment keeps what came before, as the
    // viewer does.
  }
  out.shrink_to_fit();
  return out;
}

std::optional<bool> TSkeletonCache::MayContain(const std::string& file, const std::string& textSkeleton,
                                               const std::function<bool()>& tick) {
  if (textSkeleton.empty()) return true;
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return true;
  TEntry& e = entries_[file];
  if (e.Size != int64_t(st.st_size) || e.MTime != int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) {
    kept_ -= e.Skeleton.size();
    e = TEntry{};
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
      entries_.erase(file);
      return true;
    }
    std::optional<std::string> skeleton = PageSkeleton(*bytes, tick);
    if (!skeleton) {
      entries_.erase(file);
      return std::nullopt;
    }
    e.Size = int64_t(st.st_size);
    e.MTime = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    e.Skeleton = std::move(*skeleton);
    kept_ += e.Skeleton.size();
  }
  return e.Skeleton.find(textSkeleton) != std::string::npos;
}

void TSkeletonCache::Clear() {
  entries_.clear();
  kept_ = 0;
}

}  // namespace kniga
