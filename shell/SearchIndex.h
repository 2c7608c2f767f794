// The persistent full-text index of a collection: for every page file its
// size, modification time and the trigrams of its skeleton text (the
// page's text folded as the view folds it, white space left out; see
// PageSkeleton.h), in an SQLite FTS5 table. A skeleton's row number in
// that table is its file's number and its code page's, so a query finds
// the records of the pages that match and reads no others. It lives in the user's cache
// folder, one database per collection, never in the collection's folder.
//
// The index only narrows the search: a page it does not list for a text
// cannot hold the text, and the pages it lists are matched as the view
// matches them. It keeps no positions, only which trigrams each page
// holds: a page is listed when it holds every trigram of the text. It answers only for pages whose size and time it has
// recorded unchanged; the caller reads every other page itself, so a query
// never waits for the index to catch up.
//
// One object is one connection; use one per thread. A damaged database is
// removed and made anew by Open(true); a folder that cannot be written
// leaves the search without an index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kniga {

// A file's size and modification time (nanoseconds).
struct TFileStamp {
  int64_t Size = -1;
  int64_t MTime = 0;
  bool operator==(const TFileStamp&) const = default;
};

// Page files with their stamps, as the index answers them: a hundred
// thousand pages in one open-addressed table of path hashes and one
// buffer of paths, a few allocations instead of two a page. Filled,
// sealed, then looked up.
class TStampTable {
 public:
  void Reserve(size_t pages, size_t pathBytes);
  // Each path once.
  void Add(std::string_view path, TFileStamp stamp);
  void Seal();
  // The stamp of a path; null when the table does not hold it.
  const TFileStamp* Find(std::string_view path) const;
  bool Holds(std::string_view path) const { return Find(path) != nullptr; }
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

 private:
  struct TEntry {
    uint64_t Hash;
    uint32_t Offset, Length;
    TFileStamp Stamp;
  };
  std::vector<TEntry> entries_;
  std::vector<uint32_t> slots_;  // entry number + 1, 0 for none; a power of two
  std::string paths_;
};

// The indexed page files in id order with their stamps: what a query
// that names most pages, and the stamps of every page, are read from.
struct TFileTable {
  struct TRow {
    int64_t Id;
    uint32_t Offset, Length;  // the path's, in Paths
    TFileStamp Stamp;
  };
  int64_t Generation = 0;  // of the database it was read from
  std::vector<TRow> Rows;
  std::string Paths;

  std::string_view Path(const TRow& r) const { return std::string_view(Paths).substr(r.Offset, r.Length); }
  // A row after the last (ids rising); false, and nothing added, past
  // 4 GB of paths (the caller then reads those pages itself, as ones the
  // index does not know).
  bool Add(int64_t id, std::string_view path, TFileStamp stamp);
  // The table as one blob, as the database keeps it between runs; and
  // back, nothing when the blob is damaged in any way.
  std::string Blob() const;
  static std::shared_ptr<TFileTable> FromBlob(std::string_view blob, int64_t generation);
};

class TSearchIndex {
 public:
  using TStamp = TFileStamp;
  // A file's size and time, nothing when it cannot be read.
  static std::optional<TStamp> StampOf(const std::string& file);
  // A collection's key: a hash of its folder's (or book file's) canonical
  // path. It names the collection's index here and its remembered place
  // and bookmarks elsewhere, so one collection is one name everywhere.
  static std::string CollectionKey(const std::string& collection);
  // The database for a collection folder: named by its key, in cacheFolder.
  static std::string DatabaseFile(const std::string& collection, const std::string& cacheFolder);
  // Texts of fewer characters (after folding) than a trigram are not
  // looked up; the caller reads the pages.
  static constexpr int MinQueryChars = 3;

  explicit TSearchIndex(std::string file);
  ~TSearchIndex();
  TSearchIndex(const TSearchIndex&) = delete;
  TSearchIndex& operator=(const TSearchIndex&) = delete;

  // Opens the database. With create, a missing one is made and a damaged
  // or foreign one is replaced (with check, its pages are verified first);
  // without, only a sound existing one opens. False: no index.
  bool Open(bool create, bool check = false);
  bool IsOpen() const { return db_ != nullptr; }

  // Brings the index in line with the page files: new and changed ones are
  // read, vanished ones dropped. Progress is committed every so often, so
  // queries see it. Pages are read on threads of their own, which ask
  // keepGoing (so it must be safe to call from any thread). False when
  // stopped or when the database failed (it is then made anew at the next
  // Open).
  bool Update(const std::vector<std::string>& files, const std::function<bool()>& keepGoing = {});

  struct TAnswer {
    // The pages that may hold the text, with the size and time the index
    // read them at: a page whose size or time differs now is not vouched
    // for either way.
    TStampTable Candidates;
  };
  // Nothing when the index cannot answer (a text too short for trigrams,
  // or a failing database).
  std::optional<TAnswer> Query(const std::string& text);
  // Every page the index knows, with the size and time it read them at;
  // what rules out the pages a query did not name. Nothing when the
  // database fails.
  std::optional<TStampTable> IndexedStamps();

  // For tests and the benchmark.
  int64_t IndexedFiles();
  // Drops this process's copies of file tables, as a new run starts
  // without them.
  static void ForgetFileTables();

 private:
  bool CreateSchema();
  bool Reset();
  void Close();
  bool Exec(const char* sql);
  bool IndexFile(const std::string& file, int64_t id, bool& changed);
  // Marks a commit of a build, so readers know their file tables old.
  bool NextGeneration();
  // The indexed files in id order, from this process's copy while it is
  // current; null when the database fails.
  std::shared_ptr<const TFileTable> FileTable();
  std::optional<int64_t> Generation();
  std::shared_ptr<TFileTable> ReadFileRows(int64_t generation);
  // Keeps the file table as it is now, for the next run.
  bool WriteSnapshot();

  std::string file_;
  sqlite3* db_ = nullptr;
  bool damaged_ = false;
};

}  // namespace kniga
