#include "shell/SearchIndex.h"

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "base/FileLookup.h"
#include "base/LateLibrary.h"
#include "shell/PageSkeleton.h"

namespace kniga {
namespace {

// SQLite is opened at the first index, not with the program: most starts
// never search, and loading it with the program cost every start a
// quarter of a megabyte. Without it the search goes on without an index.
#define KNIGA_SQLITE_FUNCTIONS(X)                                                                                \
  X(bind_blob) X(bind_int64) X(bind_text) X(busy_timeout) X(clear_bindings) X(close_v2) X(column_blob) X(column_bytes) X(column_int64)       \
  X(column_text) X(errcode) X(exec) X(finalize) X(free) X(last_insert_rowid) X(open_v2) X(prepare_v2) X(reset)   \
  X(step)

struct TSqliteApi {
#define KNIGA_SQLITE_POINTER(name) decltype(&::sqlite3_##name) name = nullptr;
  KNIGA_SQLITE_FUNCTIONS(KNIGA_SQLITE_POINTER)
#undef KNIGA_SQLITE_POINTER
  bool Loaded = false;
};

const TSqliteApi& Sql() {
  static const TSqliteApi api = [] {
    TSqliteApi a;
    TLateLibrary library(KNIGA_SQLITE_SONAME, "the search index is off");
#define KNIGA_SQLITE_RESOLVE(name) library.Bind("sqlite3_" #name, a.name);
    KNIGA_SQLITE_FUNCTIONS(KNIGA_SQLITE_RESOLVE)
#undef KNIGA_SQLITE_RESOLVE
    a.Loaded = library.Error().empty();
    if (!a.Loaded) std::fprintf(stderr, "kniga: %s\n", library.Error().c_str());
    return a;
  }();
  return api;
}

// Raised to the schema's number when the tables or what they hold change:
// an older database is then made anew.
constexpr int SchemaVersion = 7;

// A skeleton's row in the text table is its file's id shifted past the
// slot of its code page: the file is known from the row without a lookup.
// A page whose code page finds no slot left is kept as unsure (always a
// candidate).
constexpr int SlotBits = 6;
constexpr int MaxSlots = 1 << SlotBits;
// How a connection that builds the index writes. Readers see each commit
// (WAL). Nothing waits for the disk: the index is a cache of the pages, a
// database that a system crash left damaged is found so (a failing check
// or query) and made anew, and waiting for the disk at every checkpoint
// was a tenth of a build.
constexpr const char* WritingPragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;";
// Up to this many candidates are read from the file table one by one;
// more, and the table is read once in order.
constexpr size_t MaxPointLookups = 4096;

// A skeleton's trigrams: every three bytes in a row, as one number each,
// each once. Seen ones are kept in an open-addressed table sized to the
// text, which stays in the processor's cache (a bit for each of the 2^24
// trigrams did not: a miss for nearly every trigram of a page).
std::vector<uint32_t> Trigrams(const std::string& bytes) {
  std::vector<uint32_t> out;
  if (bytes.size() < 3) return out;
  if (bytes.size() > (size_t(1) << 18)) {
    // A long text: a bit for each possible trigram, which is smaller than
    // a table as long as the text.
    std::vector<uint64_t> seen(size_t(1) << 18);
    for (size_t i = 0; i + 3 <= bytes.size(); ++i) {
      const uint32_t t =
          uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
      uint64_t& word = seen[t >> 6];
      const uint64_t bit = uint64_t(1) << (t & 63);
      if (word & bit) continue;
      word |= bit;
      out.push_back(t);
    }
    return out;
  }
  constexpr uint32_t Free = ~uint32_t(0);
  size_t size = 64;
  while (size < bytes.size() * 2) size *= 2;
  thread_local std::vector<uint32_t> table;
  table.assign(size, Free);
  const size_t mask = size - 1;
  out.reserve(std::min<size_t>(bytes.size(), 4096));
  for (size_t i = 0; i + 3 <= bytes.size(); ++i) {
    const uint32_t t =
        uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    size_t slot = size_t((uint64_t(t) * 0x9E3779B97F4A7C15u) >> 32) & mask;
    while (table[slot] != Free && table[slot] != t) slot = (slot + 1) & mask;
    if (table[slot] == t) continue;
    table[slot] = t;
    out.push_back(t);
  }
  return out;
}

// A trigram as a word of five characters, five bits each from the digits
// and the first lower-case letters: what the table's ASCII tokenizer
// keeps whole and does not fold. Shorter words than six hexadecimal
// digits are less for the tokenizer and the term table to handle.
constexpr int WordChars = 5;

char* PutWord(char* out, uint32_t trigram) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuv";
  for (int i = WordChars - 1; i >= 0; --i) {
    out[i] = digits[trigram & 31];
    trigram >>= 5;
  }
  return out + WordChars;
}

void AppendWord(std::string& out, uint32_t trigram) {
  char word[WordChars];
  PutWord(word, trigram);
  out.append(word, WordChars);
}

// What the index stores of a page: which trigrams of its skeleton occur,
// not where or how often (a lookup asks only whether they all do). Each
// trigram is one word (PutWord), so the table's tokenizer only splits at
// the blanks, and the bytes keep the skeleton's folding in whatever code
// page it was made.
std::string TrigramWords(const std::string& skeleton) {
  const std::vector<uint32_t> trigrams = Trigrams(skeleton);
  std::string out(trigrams.size() * (WordChars + 1), ' ');
  char* at = out.data();
  for (uint32_t t : trigrams) at = PutWord(at, t) + 1;
  return out;
}

// The lookup of a folded text: every trigram of it must be on the page.
// Each is one quoted phrase; the words are digits and letters only, and
// the whole expression is bound as a parameter.
std::string TrigramQuery(const std::string& folded) {
  std::string expression;
  for (uint32_t t : Trigrams(folded)) {
    if (!expression.empty()) expression += " AND ";
    expression += '"';
    AppendWord(expression, t);
    expression += '"';
  }
  return expression;
}

// A page read for the index: its skeleton, and the size and time it had
// (size -1 when it changed while it was read).
struct TReadPage {
  std::string File;
  TSearchIndex::TStamp Stamp;
  bool Unsure = false;
  std::vector<std::pair<int, std::string>> Words;  // code page, trigram words
};

// A page file's bytes with its size and time before they were read, and
// whether those were the same after.
struct TFileRead {
  std::string Bytes;
  TSearchIndex::TStamp Before;
  bool Same = true;
};

TSearchIndex::TStamp StampOfStat(const struct stat& st) {
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Most of building an index is reading small files, so a plain file is
// read with the fewest calls into the system (open, status, read, status,
// close: half of what the general path makes); a page inside a book file,
// or one the plain way cannot open, goes the general way.
std::optional<TFileRead> ReadPageFile(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return std::nullopt;
    }
    TFileRead read;
    read.Before = StampOfStat(st);
    // One byte more than the size: a page that grew is noticed.
    read.Bytes.resize(size_t(st.st_size) + 1);
    size_t got = 0;
    while (got < read.Bytes.size()) {
      const ssize_t n = ::read(fd, read.Bytes.data() + got, read.Bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    struct stat after {};
    read.Same = got == size_t(st.st_size) && ::fstat(fd, &after) == 0 && StampOfStat(after) == read.Before;
    ::close(fd);
    read.Bytes.resize(std::min(got, size_t(st.st_size)));
    return read;
  }
  const std::optional<TSearchIndex::TStamp> before = TSearchIndex::StampOf(file);
  if (!before) return std::nullopt;
  std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) return std::nullopt;
  const std::optional<TSearchIndex::TStamp> after = TSearchIndex::StampOf(file);
  return TFileRead{std::move(*bytes), *before, after && *after == *before};
}

// The processors this process may run on.
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Reads pages into skeletons on threads of its own while the caller
// writes the ones read so far: reading is most of the work. With one
// processor to run on, the caller reads them itself: threads would only
// take turns on it and pay for every hand-over.
class TPageReader {
 public:
  TPageReader(const std::vector<std::string>& files, const std::function<bool()>& keepGoing)
      : files_(files), keepGoing_(keepGoing) {
    const int processors = UsableProcessors();
    const int threads = processors > 1 ? std::min(processors, 2) : 0;
    running_ = threads;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~TPageReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  // The next page read; nothing when all are read or reading stopped.
  std::optional<TReadPage> Next() {
    if (threads_.empty()) {
      for (;;) {
        TRead read = ReadNext();
        if (read.Page || read.End) {
          if (read.End && stopping_) stopped_ = true;
          return std::move(read.Page);
        }
      }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || running_ == 0; });
    if (ready_.empty()) return std::nullopt;
    TReadPage page = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return page;
  }
  bool Stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
  }

 private:
  bool KeepGoing() {
    if (stopping_.load(std::memory_order_relaxed)) return false;
    if (keepGoing_ && !keepGoing_()) {
      stopping_ = true;
      return false;
    }
    return true;
  }
  // The next file's page; neither a page nor the end for a file that
  // cannot be read.
  struct TRead {
    std::optional<TReadPage> Page;
    bool End = false;
  };
  TRead ReadNext() {
    const size_t i = next_.fetch_add(1);
    if (i >= files_.size() || !KeepGoing()) return {std::nullopt, true};
    const std::string& file = files_[i];
    std::optional<TFileRead> read = ReadPageFile(file);
    if (!read) return {};
    std::optional<TPageSkeleton> skeleton =
        PageSkeleton(read->Bytes, [this] { return KeepGoing(); }, CollectionCodePage(file));
    if (!skeleton) return {std::nullopt, true};
    TReadPage page{file, read->Before, skeleton->Unsure, {}};
    for (const auto& [cp, text] : skeleton->Parts) page.Words.emplace_back(cp, TrigramWords(text));
    if (!read->Same) page.Stamp.Size = -1;
    return {std::move(page), false};
  }
  void Work() {
    for (;;) {
      TRead read = ReadNext();
      if (read.End) break;
      if (!read.Page) continue;
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return ready_.size() < 64 || stop_; });
      if (stop_) break;
      ready_.push_back(std::move(*read.Page));
      changed_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) stopped_ = true;
    --running_;
    changed_.notify_all();
  }

  const std::vector<std::string>& files_;
  const std::function<bool()>& keepGoing_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> next_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TReadPage> ready_;
  int running_ = 0;
  bool stop_ = false;
  bool stopped_ = false;
};

// One prepared statement, finalised however the scope ends.
class TStmt {
 public:
  TStmt(sqlite3* db, const char* sql) {
    if (Sql().prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
  }
  ~TStmt() { Sql().finalize(s_); }
  TStmt(const TStmt&) = delete;
  TStmt& operator=(const TStmt&) = delete;
  bool Ok() const { return s_ != nullptr; }
  sqlite3_stmt* operator*() const { return s_; }
  void Bind(int i, int64_t v) { Sql().bind_int64(s_, i, v); }
  void Bind(int i, const std::string& v) { Sql().bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT); }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return s_ ? Sql().step(s_) : SQLITE_ERROR; }
  void Reset() {
    Sql().reset(s_);
    Sql().clear_bindings(s_);
  }
  int64_t Int(int col) const { return Sql().column_int64(s_, col); }
  // Valid until the next step.
  std::string_view View(int col) const {
    const auto* p = reinterpret_cast<const char*>(Sql().column_text(s_, col));
    return p ? std::string_view(p, size_t(Sql().column_bytes(s_, col))) : std::string_view();
  }
  std::string_view Blob(int col) const {
    const auto* p = static_cast<const char*>(Sql().column_blob(s_, col));
    return p ? std::string_view(p, size_t(Sql().column_bytes(s_, col))) : std::string_view();
  }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(Sql().column_text(s_, col));
    return p ? std::string(p, size_t(Sql().column_bytes(s_, col))) : std::string();
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

bool IsDamage(int rc) {
  rc &= 0xFF;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_FORMAT || rc == SQLITE_SCHEMA;
}

void RemoveDatabaseFiles(const std::string& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((file + suffix).c_str());
}

}  // namespace

bool TFileTable::Add(int64_t id, std::string_view path, TFileStamp stamp) {
  if (Paths.size() + path.size() > UINT32_MAX) return false;
  Rows.push_back({id, uint32_t(Paths.size()), uint32_t(path.size()), stamp});
  Paths.append(path);
  return true;
}

namespace {

// The blob: a mark, the number of rows, then per row its id, size, time
// and path length (eight bytes each, this machine's order: the database
// is a cache of this machine's), then all the paths.
constexpr char BlobMark[8] = {'K', 'F', 'T', 'A', 'B', 'L', 'E', '1'};

void PutInt(std::string& out, int64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

bool GetInt(std::string_view& in, int64_t& v) {
  if (in.size() < sizeof v) return false;
  std::memcpy(&v, in.data(), sizeof v);
  in.remove_prefix(sizeof v);
  return true;
}

}  // namespace

std::string TFileTable::Blob() const {
  std::string out;
  out.reserve(sizeof BlobMark + 8 + Rows.size() * 32 + Paths.size());
  out.append(BlobMark, sizeof BlobMark);
  PutInt(out, int64_t(Rows.size()));
  for (const TRow& r : Rows) {
    PutInt(out, r.Id);
    PutInt(out, r.Stamp.Size);
    PutInt(out, r.Stamp.MTime);
    PutInt(out, r.Length);
  }
  out.append(Paths);
  return out;
}

std::shared_ptr<TFileTable> TFileTable::FromBlob(std::string_view in, int64_t generation) {
  if (in.size() < sizeof BlobMark || std::memcmp(in.data(), BlobMark, sizeof BlobMark) != 0) return nullptr;
  in.remove_prefix(sizeof BlobMark);
  int64_t count = 0;
  if (!GetInt(in, count) || count < 0 || uint64_t(count) > in.size() / 32) return nullptr;
  auto table = std::make_shared<TFileTable>();
  table->Generation = generation;
  table->Rows.reserve(size_t(count));
  uint64_t pathBytes = 0;
  int64_t lastId = INT64_MIN;
  for (int64_t i = 0; i < count; ++i) {
    int64_t id, size, mtime, length;
    if (!GetInt(in, id) || !GetInt(in, size) || !GetInt(in, mtime) || !GetInt(in, length)) return nullptr;
    if (id <= lastId || length < 0 || uint64_t(length) > UINT32_MAX || pathBytes + uint64_t(length) > UINT32_MAX)
      return nullptr;
    table->Rows.push_back({id, uint32_t(pathBytes), uint32_t(length), {size, mtime}});
    pathBytes += uint64_t(length);
    lastId = id;
  }
  // The paths take exactly the rest.
  if (in.size() != pathBytes) return nullptr;
  table->Paths.assign(in);
  return table;
}

void TStampTable::Reserve(size_t pages, size_t pathBytes) {
  entries_.reserve(pages);
  paths_.reserve(pathBytes);
}

void TStampTable::Add(std::string_view path, TFileStamp stamp) {
  // Past 4 GB of paths a page is left out: the caller then reads it
  // itself, as one the index does not know.
  if (paths_.size() + path.size() > UINT32_MAX || entries_.size() >= UINT32_MAX / 4) return;
  entries_.push_back({std::hash<std::string_view>()(path), uint32_t(paths_.size()), uint32_t(path.size()), stamp});
  paths_.append(path);
}

void TStampTable::Seal() {
  size_t size = 16;
  while (size < entries_.size() * 2) size *= 2;
  slots_.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    size_t slot = entries_[i].Hash & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = uint32_t(i + 1);
  }
}

const TFileStamp* TStampTable::Find(std::string_view path) const {
  if (slots_.empty()) return nullptr;
  const uint64_t hash = std::hash<std::string_view>()(path);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const TEntry& e = entries_[slots_[slot] - 1];
    if (e.Hash == hash && std::string_view(paths_).substr(e.Offset, e.Length) == path) return &e.Stamp;
  }
  return nullptr;
}

std::optional<TSearchIndex::TStamp> TSearchIndex::StampOf(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // A page inside a book file carries the book's time.
    const std::optional<TFileStat> inside = ContainerOfPath(file) ? StatFile(file) : std::nullopt;
    if (!inside || inside->Folder) return std::nullopt;
    return TStamp{int64_t(inside->Size), inside->Time * 1000000000};
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return StampOfStat(st);
}

std::string TSearchIndex::CollectionKey(const std::string& collection) {
  const QFileInfo info(QString::fromLocal8Bit(collection.data(), qsizetype(collection.size())));
  QString canonical = info.canonicalFilePath();
  if (canonical.isEmpty()) canonical = info.absoluteFilePath();
  const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return hash.toStdString();
}

std::string TSearchIndex::DatabaseFile(const std::string& collection, const std::string& cacheFolder) {
  return cacheFolder + "/" + CollectionKey(collection) + ".sqlite";
}

TSearchIndex::TSearchIndex(std::string file) : file_(std::move(file)) {}

TSearchIndex::~TSearchIndex() { Close(); }

void TSearchIndex::Close() {
  if (db_) Sql().close_v2(db_);
  db_ = nullptr;
}

bool TSearchIndex::Exec(const char* sql) {
  char* error = nullptr;
  const int rc = Sql().exec(db_, sql, nullptr, nullptr, &error);
  Sql().free(error);
  if (IsDamage(rc)) damaged_ = true;
  return rc == SQLITE_OK;
}

bool TSearchIndex::CreateSchema() {
  const std::string sql =
      "BEGIN;"
      // Ids are never handed out twice, so rows a forgotten file left in
      // the text table never name another file.
      "CREATE TABLE IF NOT EXISTS files(id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT UNIQUE NOT NULL,"
      " size INTEGER NOT NULL, mtime INTEGER NOT NULL, unsure INTEGER NOT NULL, slots INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS files_unsure ON files(unsure) WHERE unsure = 1;"
      "CREATE TABLE IF NOT EXISTS codepages(slot INTEGER PRIMARY KEY, cp INTEGER UNIQUE NOT NULL);"
      // Trigram words (see TrigramWords). Without content: the
      // pages themselves are the content; without positions: a page
      // either holds a trigram or not.
      // No sizes of the rows either: nothing ranks the pages.
      "CREATE VIRTUAL TABLE IF NOT EXISTS body USING fts5(text, content='', detail=none, columnsize=0,"
      " tokenize='ascii');"
      // Segments are merged only when many pile up (crisismerge),
      // not a little at every insert: a fifth less work to build,
      // and lookups of a few trigrams stay quick either way.
      "INSERT INTO body(body, rank) VALUES('automerge', 0);"
      // Terms are gathered in memory up to this before they are written
      // as a segment: a build writes fewer, larger segments and merges
      // less.
      "INSERT INTO body(body, rank) VALUES('hashsize', 16777216);"
      // And when they pile up, twice as many are let gather before they
      // are merged: a build merges less (a tenth of its time on a hundred
      // thousand pages), a lookup reads a few more segments.
      "INSERT INTO body(body, rank) VALUES('crisismerge', 32);"
      "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER);"
      // The file table as of the generation a build ended at, in one
      // blob (TFileTable::Blob): the first query of a run reads it
      // instead of every row of the file table.
      "CREATE TABLE IF NOT EXISTS snapshot(generation INTEGER NOT NULL, rows BLOB NOT NULL);"
      "INSERT OR IGNORE INTO meta VALUES('orphans', 0);"
      // Changed by every commit of a build; starts anywhere, so a database
      // made anew does not take up an old one's numbers (and at most
      // half way to the integers' end, which no number of commits
      // reaches).
      "INSERT OR IGNORE INTO meta VALUES('generation', random() / 2);"
      "PRAGMA user_version = " +
      std::to_string(SchemaVersion) + ";COMMIT;";
  return Exec(sql.c_str());
}

bool TSearchIndex::Reset() {
  Close();
  if (!Sql().Loaded) return false;
  RemoveDatabaseFiles(file_);
  damaged_ = false;
  if (Sql().open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    Close();
    return false;
  }
  Sql().busy_timeout(db_, 2000);
  Exec(WritingPragmas);
  if (!CreateSchema()) {
    Close();
    return false;
  }
  return true;
}

bool TSearchIndex::Open(bool create, bool check) {
  Close();
  if (!Sql().Loaded) return false;
  damaged_ = false;
  if (create) {
    const QString folder = QFileInfo(QString::fromLocal8Bit(file_.data(), qsizetype(file_.size()))).absolutePath();
    if (!QDir().mkpath(folder)) return false;
  }
  // One connection is used by one thread at a time: no locking on every
  // call (a tenth of a query that names every page).
  const int flags =
      (create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (Sql().open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    Close();
    return false;
  }
  Sql().busy_timeout(db_, 2000);
  // A database of another kind or version, or one that fails its check, is
  // of no use; only the builder (create) may replace it.
  bool sound = false;
  {
    TStmt version(db_, "PRAGMA user_version");
    if (version.Ok() && version.Step() == SQLITE_ROW) {
      const int64_t v = version.Int(0);
      TStmt tables(db_, "SELECT count(*) FROM sqlite_master WHERE name IN ('files','codepages','body','meta')");
      const int64_t n = tables.Ok() && tables.Step() == SQLITE_ROW ? tables.Int(0) : -1;
      sound = (v == SchemaVersion && n == 4) || (create && v == 0 && n == 0);
    }
  }
  if (sound && check) {
    TStmt quick(db_, "PRAGMA quick_check");
    sound = quick.Ok() && quick.Step() == SQLITE_ROW && quick.Text(0) == "ok";
  }
  if (!sound) {
    if (!create) {
      Close();
      return false;
    }
    return Reset();
  }
  if (create) {
    Exec(WritingPragmas);
    if (!CreateSchema()) return Reset();
  }
  return true;
}

bool TSearchIndex::NextGeneration() { return Exec("UPDATE meta SET value = value + 1 WHERE key='generation'"); }

namespace {

// The file tables this process read last, one per database: a query that
// names most pages, and the stamps of every indexed page, are answered
// from them while no build has committed since, instead of reading a
// hundred thousand rows again (a search asks for both, and a reader
// searches more than once).
struct TFileTables {
  std::mutex Mutex;
  // By database file; a few collections at most in one run.
  std::map<std::string, std::shared_ptr<const TFileTable>> ByDatabase;
};

TFileTables& FileTables() {
  static TFileTables tables;
  return tables;
}

}  // namespace

void TSearchIndex::ForgetFileTables() {
  TFileTables& tables = FileTables();
  std::lock_guard<std::mutex> lock(tables.Mutex);
  tables.ByDatabase.clear();
}

std::optional<int64_t> TSearchIndex::Generation() {
  TStmt g(db_, "SELECT value FROM meta WHERE key='generation'");
  if (g.Ok() && g.Step() == SQLITE_ROW) return g.Int(0);
  return std::nullopt;
}

std::shared_ptr<TFileTable> TSearchIndex::ReadFileRows(int64_t generation) {
  auto table = std::make_shared<TFileTable>();
  table->Generation = generation;
  TStmt all(db_, "SELECT id, path, size, mtime FROM files WHERE size >= 0 ORDER BY id");
  int rc;
  while ((rc = all.Step()) == SQLITE_ROW)
    if (!table->Add(all.Int(0), all.View(1), {all.Int(2), all.Int(3)})) break;
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return nullptr;
  return table;
}

bool TSearchIndex::WriteSnapshot() {
  const std::optional<int64_t> generation = Generation();
  if (!generation) return true;  // an index without generations keeps none
  std::shared_ptr<TFileTable> table = ReadFileRows(*generation);
  if (!table) return false;
  TStmt drop(db_, "DELETE FROM snapshot");
  TStmt put(db_, "INSERT INTO snapshot(generation, rows) VALUES(?1, ?2)");
  if (!drop.Ok() || !put.Ok() || drop.Step() != SQLITE_DONE) return false;
  const std::string blob = table->Blob();
  put.Bind(1, *generation);
  Sql().bind_blob(*put, 2, blob.data(), int(blob.size()), SQLITE_STATIC);
  if (put.Step() != SQLITE_DONE) return false;
  // This run's searches need not read it back.
  TFileTables& tables = FileTables();
  std::lock_guard<std::mutex> lock(tables.Mutex);
  tables.ByDatabase[file_] = std::move(table);
  return true;
}

std::shared_ptr<const TFileTable> TSearchIndex::FileTable() {
  // One snapshot of the database for the generation and the rows.
  if (!Exec("BEGIN")) return nullptr;
  const std::optional<int64_t> generation = Generation();
  TFileTables& tables = FileTables();
  if (generation) {
    std::lock_guard<std::mutex> lock(tables.Mutex);
    const auto found = tables.ByDatabase.find(file_);
    if (found != tables.ByDatabase.end() && found->second->Generation == *generation) {
      Exec("COMMIT");
      return found->second;
    }
  }
  std::shared_ptr<TFileTable> table;
  if (generation) {
    // What the last build left, when no commit came after it.
    TStmt kept(db_, "SELECT rows FROM snapshot WHERE generation = ?1");
    if (kept.Ok()) {
      kept.Bind(1, *generation);
      if (kept.Step() == SQLITE_ROW) table = TFileTable::FromBlob(kept.Blob(0), *generation);
    }
  }
  if (!table) table = ReadFileRows(generation.value_or(0));
  Exec("COMMIT");
  if (!table) return nullptr;
  // Without a generation the table cannot be told current later: not kept.
  if (generation) {
    std::lock_guard<std::mutex> lock(tables.Mutex);
    tables.ByDatabase[file_] = table;
  }
  return table;
}

int64_t TSearchIndex::IndexedFiles() {
  if (!db_) return 0;
  TStmt s(db_, "SELECT count(*) FROM files");
  return s.Ok() && s.Step() == SQLITE_ROW ? s.Int(0) : 0;
}

bool TSearchIndex::Update(const std::vector<std::string>& files, const std::function<bool()>& keepGoing) {
  if (!db_ && !Open(true)) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    damaged_ = false;
    struct TKnown {
      int64_t Id;
      TStamp Stamp;
      int64_t Slots;
      bool Seen = false;
    };
    std::unordered_map<std::string, TKnown> known;
    {
      TStmt all(db_, "SELECT id, path, size, mtime, slots FROM files");
      int rc;
      while ((rc = all.Step()) == SQLITE_ROW)
        known[all.Text(1)] = {all.Int(0), {all.Int(2), all.Int(3)}, all.Int(4)};
      if (rc != SQLITE_DONE) {
        if (!Reset()) return false;
        continue;
      }
    }
    // The text of a forgotten file stays behind in a table without
    // content; past a point the index is made anew instead.
    int64_t orphans = 0;
    {
      TStmt o(db_, "SELECT value FROM meta WHERE key='orphans'");
      if (o.Ok() && o.Step() == SQLITE_ROW) orphans = o.Int(0);
    }
    if (orphans > int64_t(known.size()) + 1000) {
      if (!Reset()) return false;
      known.clear();
    }
    std::map<int64_t, int> slotOfCp;
    {
      TStmt all(db_, "SELECT slot, cp FROM codepages");
      while (all.Step() == SQLITE_ROW) slotOfCp[all.Int(1)] = int(all.Int(0));
    }

    TStmt insertFile(db_, "INSERT INTO files(path, size, mtime, unsure, slots) VALUES(?1, ?2, ?3, ?4, ?5)");
    TStmt insertSlot(db_, "INSERT INTO codepages(slot, cp) VALUES(?1, ?2)");
    TStmt insertBody(db_, "INSERT INTO body(rowid, text) VALUES(?1, ?2)");
    TStmt dropFile(db_, "DELETE FROM files WHERE id=?1");
    TStmt addOrphans(db_, "UPDATE meta SET value = value + ?1 WHERE key='orphans'");
    if (!insertFile.Ok() || !insertSlot.Ok() || !insertBody.Ok() || !dropFile.Ok() || !addOrphans.Ok()) {
      if (!Reset()) return false;
      continue;
    }
    // A changed page is forgotten and added again under a new id.
    auto forget = [&](const TKnown& k) {
      dropFile.Bind(1, k.Id);
      bool ok = dropFile.Step() == SQLITE_DONE;
      dropFile.Reset();
      addOrphans.Bind(1, int64_t(__builtin_popcountll(uint64_t(k.Slots))));
      ok = addOrphans.Step() == SQLITE_DONE && ok;
      addOrphans.Reset();
      return ok;
    };
    // The slot of a code page, made at its first page; -1 when all are
    // taken.
    auto slotOf = [&](int cp) {
      const auto found = slotOfCp.find(cp);
      if (found != slotOfCp.end()) return found->second;
      const int slot = int(slotOfCp.size());
      if (slot >= MaxSlots) return -1;
      insertSlot.Bind(1, slot);
      insertSlot.Bind(2, cp);
      const bool ok = insertSlot.Step() == SQLITE_DONE;
      insertSlot.Reset();
      if (!ok) return -2;
      slotOfCp[cp] = slot;
      return slot;
    };

    // The pages to read: new ones and those whose size or time changed.
    // A page the index does not know is read without asking its size and
    // time first: reading it tells them (and passes over what is no page
    // file), and a first build would otherwise ask for every page twice.
    std::vector<std::string> toRead;
    for (const std::string& file : files) {
      auto found = known.find(file);
      if (found != known.end()) {
        const std::optional<TStamp> stamp = StampOf(file);
        if (!stamp) continue;
        found->second.Seen = true;
        if (found->second.Stamp == *stamp) continue;
      }
      toRead.push_back(file);
    }
    bool failed = false, stopped = false, wrote = false;
    auto lastCommit = std::chrono::steady_clock::now();
    if (!Exec("BEGIN")) failed = true;
    TPageReader reader(toRead, keepGoing);
    while (!failed) {
      std::optional<TReadPage> read = reader.Next();
      if (!read) break;
      const std::string& file = read->File;
      auto found = known.find(file);
      if (found != known.end()) {
        failed = !forget(found->second);
        wrote = true;
        known.erase(found);
      }
      // A page's parts by slot; parts of one code page are one text.
      bool unsure = read->Unsure;
      std::map<int, std::string> bySlot;
      for (auto& [cp, words] : read->Words) {
        if (unsure) break;
        const int slot = slotOf(cp);
        if (slot == -2) failed = true;
        if (slot < 0) {
          unsure = true;
          break;
        }
        std::string& text = bySlot[slot];
        text += words;
      }
      if (unsure) bySlot.clear();
      uint64_t mask = 0;
      for (const auto& part : bySlot) mask |= uint64_t(1) << part.first;
      insertFile.Bind(1, file);
      insertFile.Bind(2, read->Stamp.Size);
      insertFile.Bind(3, read->Stamp.MTime);
      insertFile.Bind(4, unsure ? 1 : 0);
      insertFile.Bind(5, int64_t(mask));
      failed = insertFile.Step() != SQLITE_DONE || failed;
      wrote = true;
      insertFile.Reset();
      const int64_t id = Sql().last_insert_rowid(db_);
      known[file] = {id, read->Stamp, int64_t(mask), true};
      for (const auto& [slot, words] : bySlot) {
        if (failed) break;
        insertBody.Bind(1, id << SlotBits | slot);
        insertBody.Bind(2, words);
        failed = insertBody.Step() != SQLITE_DONE;
        insertBody.Reset();
      }
      const auto now = std::chrono::steady_clock::now();
      if (now - lastCommit > std::chrono::milliseconds(500)) {
        failed = failed || (wrote && !NextGeneration()) || !Exec("COMMIT") || !Exec("BEGIN");
        lastCommit = now;
      }
    }
    stopped = reader.Stopped();
    if (!failed && !stopped) {
      // Pages gone from the collection leave the index.
      for (const auto& [path, k] : known) {
        if (k.Seen || failed) continue;
        failed = !forget(k);
        wrote = true;
      }
    }
    if (failed) {
      const bool damaged = damaged_ || IsDamage(Sql().errcode(db_));
      Exec("ROLLBACK");
      if (!damaged || !Reset()) return false;
      continue;
    }
    // A build that changed the index leaves its file table for the
    // next run's searches.
    // (Without it they read the file table itself.)
    if (wrote && !NextGeneration()) {
      Exec("ROLLBACK");
      return false;
    }
    if (wrote) WriteSnapshot();
    if (!Exec("COMMIT")) return false;
    return !stopped;
  }
  return false;
}

std::optional<TSearchIndex::TAnswer> TSearchIndex::Query(const std::string& text) {
  if (!db_ || text.empty()) return std::nullopt;
  // Every code page the pages were folded in must give the index enough
  // text to look up, or the index cannot rule pages out.
  struct TLookup {
    int64_t Slot;
    std::string Expression;
  };
  std::vector<TLookup> lookups;
  {
    TStmt all(db_, "SELECT slot, cp FROM codepages");
    int rc;
    while ((rc = all.Step()) == SQLITE_ROW) {
      std::string folded = SearchSkeleton(text, int(all.Int(1)));
      if (int(folded.size()) < MinQueryChars) return std::nullopt;
      // Any part of the text narrows as well as the whole, and a long text
      // would make a long query: its start is enough.
      if (folded.size() > 64) folded.resize(64);
      lookups.push_back({all.Int(0), TrigramQuery(folded)});
    }
    if (rc != SQLITE_DONE) return std::nullopt;
  }
  // The ids of the pages that may hold the text: those whose skeleton in
  // some code page holds all its trigrams, and the unsure ones.
  std::vector<int64_t> ids;
  {
    TStmt match(db_, "SELECT rowid FROM body WHERE body MATCH ?1");
    if (!match.Ok()) return std::nullopt;
    int rc;
    for (const TLookup& l : lookups) {
      match.Bind(1, l.Expression);
      while ((rc = match.Step()) == SQLITE_ROW) {
        const int64_t row = match.Int(0);
        if ((row & (MaxSlots - 1)) == l.Slot) ids.push_back(row >> SlotBits);
      }
      match.Reset();
      if (rc != SQLITE_DONE) return std::nullopt;
    }
    TStmt unsure(db_, "SELECT id FROM files WHERE unsure = 1");
    while ((rc = unsure.Step()) == SQLITE_ROW) ids.push_back(unsure.Int(0));
    if (rc != SQLITE_DONE) return std::nullopt;
  }
  // The text table answers in row order, so one code page's ids come
  // sorted already.
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

  // Their records; an id without one is a forgotten file's.
  TAnswer answer;
  answer.Candidates.Reserve(ids.size(), ids.size() * 48);
  int rc = SQLITE_DONE;
  if (ids.size() <= MaxPointLookups) {
    TStmt record(db_, "SELECT path, size, mtime FROM files WHERE id = ?1 AND size >= 0");
    if (!record.Ok()) return std::nullopt;
    for (int64_t id : ids) {
      record.Bind(1, id);
      if ((rc = record.Step()) == SQLITE_ROW) {
        answer.Candidates.Add(record.View(0), TStamp{record.Int(1), record.Int(2)});
        rc = SQLITE_DONE;
      }
      record.Reset();
      if (rc != SQLITE_DONE) return std::nullopt;
    }
  } else {
    // Both in id order: one walk side by side.
    const std::shared_ptr<const TFileTable> table = FileTable();
    if (!table) return std::nullopt;
    auto next = ids.begin();
    for (const TFileTable::TRow& row : table->Rows) {
      while (next != ids.end() && *next < row.Id) ++next;
      if (next == ids.end()) break;
      if (*next == row.Id) answer.Candidates.Add(table->Path(row), row.Stamp);
    }
  }
  answer.Candidates.Seal();
  return answer;
}

std::optional<TStampTable> TSearchIndex::IndexedStamps() {
  if (!db_) return std::nullopt;
  const std::shared_ptr<const TFileTable> table = FileTable();
  if (!table) return std::nullopt;
  TStampTable stamps;
  stamps.Reserve(table->Rows.size(), table->Paths.size());
  for (const TFileTable::TRow& row : table->Rows) stamps.Add(table->Path(row), row.Stamp);
  stamps.Seal();
  return stamps;
}

}  // namespace kniga
