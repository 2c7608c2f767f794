/*
 * Turns the raw entry names of a container into a tree of folders and answers lookups from it.
 * AddEntry cleans a name and files it in three tables: entries by canonical path, folded spellings
 * that lead to that path, and folders with the names directly inside them. Find turns a caller's
 * spelling into the canonical path; Read, Stat and List match that path exactly, so a name has to
 * go through Find first. The unpacking itself is left to ReadEntry.
 */
#include "base/ContainerStorage.h"

#include <algorithm>
#include <cstdio>

#include "base/CodePage.h"
#include "base/FileLookup.h"

namespace kniga {
namespace {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = uint8_t(s[i]);
    // The top bits of the lead byte give the length: 0xD0 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 fits no case and gives 0.
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (!len || i + size_t(len) > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
    i += size_t(len);
  }
  return true;
}

// Splits a '/'- or '\'-separated name into its parts, resolving "." and
// ".."; nothing when ".." would climb above the root, or when it appears at
// all and refuseUp is set (an archive's own entry names).
std::optional<std::vector<std::string>> Parts(std::string_view name, bool refuseUp = false) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= name.size()) {
    size_t next = name.find_first_of("/\\", pos);
    if (next == std::string_view::npos) next = name.size();
    const std::string_view part = name.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (refuseUp || parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.emplace_back(part);
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    if (i) s += '/';
    s += parts[i];
  }
  return s;
}

}  // namespace

std::optional<std::string> TContainerStorage::CleanName(std::string_view raw, int legacyCodePage) {
  if (raw.empty() || raw[0] == '/' || raw[0] == '\\') return std::nullopt;
  if (raw.size() >= 2 && raw[1] == ':') return std::nullopt;  // a drive
  for (char c : raw)
    if (uint8_t(c) < 32) return std::nullopt;
  // Archivers of the DOS and Windows years wrote names in the OEM code
  // page; anything that is not UTF-8 is read so.
  const std::string name = ValidUtf8(raw) ? std::string(raw) : TCodePage::Get(legacyCodePage).ToUtf8(raw);
  const auto parts = Parts(name, true);
  if (!parts || parts->empty()) return std::nullopt;
  return Join(*parts, parts->size());
}

void TContainerStorage::AddEntry(std::string_view rawName, const TEntry& entry, int legacyCodePage) {
  std::optional<std::string> name = CleanName(rawName, legacyCodePage);
  if (!name || entries_.size() >= kMaxEntries || folders_.count(*name)) {
    ++skipped_;
    return;
  }
  // Of two entries with the same canonical name the first stays, and the repeat is not counted in
  // skipped_.
  if (!entries_.emplace(*name, entry).second) return;
  folded_.emplace(FoldFileName(*name), *name);
  // Every folder on the way holds the next part.
  size_t end = name->size();
  // Climbs from the entry to the root: "a/b/c.htm" puts "c.htm" into "a/b", "b" into "a" and "a"
  // into "".
  while (true) {
    const size_t slash = name->rfind('/', end - 1);
    const std::string folder = slash == std::string::npos || end == 0 ? "" : name->substr(0, slash);
    const std::string child = name->substr(slash == std::string::npos ? 0 : slash + 1,
                                           end - (slash == std::string::npos ? 0 : slash + 1));
    auto [it, added] = folders_.try_emplace(folder);
    auto& names = it->second;
    if (names.empty() || names.back() != child) {
      // Names come grouped by folder in both formats; a repeat elsewhere is
      // caught when the folder is listed.
      names.push_back(child);
    }
    // A folder that was already there was linked to its parents by an earlier entry, so the climb
    // can stop.
    if (!added || folder.empty()) break;
    folded_.emplace(FoldFileName(folder), folder);
    end = slash;
  }
}

std::optional<std::string> TContainerStorage::Find(std::string_view name) const {
  const auto parts = Parts(name);
  if (!parts) return std::nullopt;
  const std::string path = Join(*parts, parts->size());
  if (path.empty()) return path;
  // The exact spelling goes first, so names that differ only in case can each be reached; folded_
  // keeps just the first one added.
  if (entries_.count(path) || folders_.count(path)) return path;
  auto it = folded_.find(FoldFileName(path));
  if (it == folded_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> TContainerStorage::Read(const std::string& entry, size_t maxBytes) const {
  auto it = entries_.find(entry);
  if (it == entries_.end()) return std::nullopt;
  const TEntry& e = it->second;
  if (e.Size > kMaxEntryBytes || e.Size > maxBytes) return std::nullopt;
  // The division drops the remainder: 200 MiB packed into 1 MiB gives 200 and is refused. An
  // unknown Compressed of 0 skips the test, which also avoids dividing by zero.
  if (e.Size > kRatioFloor && e.Compressed && e.Size / e.Compressed > kMaxExpansion) {
    std::fprintf(stderr, "kniga: %s: \"%s\" expands %llu times; not read\n", Path().c_str(), entry.c_str(),
                 static_cast<unsigned long long>(e.Size / e.Compressed));
    return std::nullopt;
  }
  // Taken only once the limits have passed; the lookup above needs no lock as long as no entries
  // are being added.
  std::lock_guard<std::mutex> hold(lock_);
  return ReadEntry(e, e.Size);
}

std::optional<TFileStat> TContainerStorage::Stat(const std::string& entry) const {
  TFileStat st;
  st.Time = time_;
  // Folders have no time or size of their own: they report the container's time and a size of 0.
  if (entry.empty() || folders_.count(entry)) {
    st.Folder = true;
    return st;
  }
  auto it = entries_.find(entry);
  if (it == entries_.end()) return std::nullopt;
  st.Size = it->second.Size;
  return st;
}

std::vector<std::string> TContainerStorage::List(const std::string& folder) const {
  auto it = folders_.find(folder);
  if (it == folders_.end()) return {};
  std::vector<std::string> names = it->second;
  // Sorting brings repeats together, which std::unique needs, as AddEntry compares a name only
  // with the last one stored.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace kniga
