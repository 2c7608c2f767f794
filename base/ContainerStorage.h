// What the two container formats share: the table of entries read once at
// open, case-blind lookup in it, folders made from the entries' names, and
// the limits that keep a damaged or hostile container from exhausting
// memory. The formats themselves only list and read entries.
#pragma once

#include <map>
#include <mutex>
#include <unordered_map>

#include "base/CollectionStorage.h"

namespace kniga {

// No entry is read larger than this, whatever the container declares.
constexpr uint64_t kMaxEntryBytes = uint64_t(256) << 20;
// An entry above kRatioFloor bytes may be at most this many times its
// compressed size. Below it, anything goes: a flat-coloured skin picture
// deflates six hundred times, and reading it costs little; a bomb's
// entries are far larger.
constexpr uint64_t kMaxExpansion = 100;
constexpr uint64_t kRatioFloor = uint64_t(16) << 20;
// Entries beyond this many are left out of the book.
constexpr size_t kMaxEntries = 1000000;

class TContainerStorage : public TCollectionStorage {
 public:
  std::optional<std::string> Find(std::string_view name) const override;
  std::optional<std::string> Read(const std::string& entry, size_t maxBytes) const override;
  std::optional<TFileStat> Stat(const std::string& entry) const override;
  std::vector<std::string> List(const std::string& folder) const override;

  size_t EntryCount() const { return entries_.size(); }
  // Entries left out for unsafe names or past kMaxEntries.
  size_t Skipped() const { return skipped_; }

 protected:
  struct TEntry {
    uint64_t Size = 0;        // as declared
    uint64_t Compressed = 0;  // 0 when unknown
    uint64_t Key = 0;         // the format's own handle (an index, an offset)
    int Part = 0;             // the format's own part (a CHM's section)
  };

  TContainerStorage(std::string path, int64_t time) : TCollectionStorage(std::move(path)), time_(time) {}

  // Adds an entry by its name in the container ('/' or '\' separated, UTF-8
  // or, failing that, `legacyCodePage`); names that are absolute, hold "..",
  // or are empty are left out, as is everything past kMaxEntries.
  void AddEntry(std::string_view rawName, const TEntry& entry, int legacyCodePage = 866);
  // Reads at most `bytes` of an entry; the caller holds the lock.
  virtual std::optional<std::string> ReadEntry(const TEntry& entry, uint64_t bytes) const = 0;
  // The name of an entry as a canonical relative path, or nothing.
  static std::optional<std::string> CleanName(std::string_view raw, int legacyCodePage);

  mutable std::mutex lock_;  // the formats' handles serve one read at a time

 private:
  std::map<std::string, TEntry> entries_;                    // by canonical name
  std::unordered_map<std::string, std::string> folded_;       // folded name -> canonical
  std::map<std::string, std::vector<std::string>> folders_;  // folder -> its names
  int64_t time_ = 0;
  size_t skipped_ = 0;
};

}  // namespace kniga
