#include "shell/SearchIndex.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cstdio>
#include <set>

#include "base/FileLookup.h"
#include "shell/PageSkeleton.h"

namespace kniga {
namespace {

// Raised to the schema's number when the tables or what they hold change:
// an older database is then made anew.
constexpr int SchemaVersion = 4;

// A skeleton's trigrams: every three bytes in a row, as one number each,
// each once.
std::vector<uint32_t> Trigrams(const std::string& bytes) {
  std::vector<uint32_t> out;
  if (bytes.size() < 3) return out;
  // One bit for each of the 2^24 trigrams, kept clear between calls.
  thread_local std::vector<uint64_t> seen(size_t(1) << 18);
  for (size_t i = 0; i + 3 <= bytes.size(); ++i) {
    const uint32_t t =
        uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    uint64_t& word = seen[t >> 6];
    const uint64_t bit = uint64_t(1) << (t & 63);
    if (word & bit) continue;
    word |= bit;
    out.push_back(t);
  }
  for (uint32_t t : out) seen[t >> 6] = 0;
  return out;
}

void AppendWord(std::string& out, uint32_t trigram) {
  static const char digits[] = "0123456789abcdef";
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(trigram >> shift) & 15];
}

// What the index stores of a page: which trigrams of its skeleton occur,
// not where or how often (a lookup asks only whether they all do). Each
// trigram is a word of six hexadecimal digits, so the table's tokenizer
// only splits at the blanks, and the bytes keep the skeleton's folding in
// whatever code page it was made.
std::string TrigramWords(const std::string& skeleton) {
  std::string out;
  const std::vector<uint32_t> trigrams = Trigrams(skeleton);
  out.reserve(trigrams.size() * 7);
  for (uint32_t t : trigrams) {
    AppendWord(out, t);
    out += ' ';
  }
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

// Reads pages into skeletons on threads of its own while the caller
// writes the ones read so far: reading is most of the work.
class TPageReader {
 public:
  TPageReader(const std::vector<std::string>& files, const std::function<bool()>& keepGoing)
      : files_(files), keepGoing_(keepGoing) {
    const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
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
  void Work() {
    for (;;) {
      const size_t i = next_.fetch_add(1);
      if (i >= files_.size() || !KeepGoing()) break;
      const std::string& file = files_[i];
      const std::optional<TSearchIndex::TStamp> before = TSearchIndex::StampOf(file);
      if (!before) continue;
      const std::optional<std::string> bytes = ReadWholeFile(file);
      if (!bytes) continue;
      std::optional<TPageSkeleton> skeleton =
          PageSkeleton(*bytes, [this] { return KeepGoing(); }, CollectionCodePage(file));
      if (!skeleton) break;
      const std::optional<TSearchIndex::TStamp> after = TSearchIndex::StampOf(file);
      TReadPage page{file, *before, skeleton->Unsure, {}};
      for (const auto& [cp, text] : skeleton->Parts) page.Words.emplace_back(cp, TrigramWords(text));
      if (!after || !(*after == *before)) page.Stamp.Size = -1;
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return ready_.size() < 64 || stop_; });
      if (stop_) break;
      ready_.push_back(std::move(page));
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
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
  }
  ~TStmt() { sqlite3_finalize(s_); }
  TStmt(const TStmt&) = delete;
  TStmt& operator=(const TStmt&) = delete;
  bool Ok() const { return s_ != nullptr; }
  sqlite3_stmt* operator*() const { return s_; }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void Bind(int i, const std::string& v) { sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_TRANSIENT); }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
  void Reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(s_, col))) : std::string();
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

std::optional<TSearchIndex::TStamp> TSearchIndex::StampOf(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    // A page inside a book file carries the book's time.
    const std::optional<TFileStat> inside = ContainerOfPath(file) ? StatFile(file) : std::nullopt;
    if (!inside || inside->Folder) return std::nullopt;
    return TStamp{int64_t(inside->Size), inside->Time * 1000000000};
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return TStamp{int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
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
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool TSearchIndex::Exec(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  sqlite3_free(error);
  if (IsDamage(rc)) damaged_ = true;
  return rc == SQLITE_OK;
}

bool TSearchIndex::CreateSchema() {
  const std::string sql =
      "BEGIN;"
      "CREATE TABLE IF NOT EXISTS files(id INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL,"
      " size INTEGER NOT NULL, mtime INTEGER NOT NULL, unsure INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS parts(id INTEGER PRIMARY KEY, file INTEGER NOT NULL, cp INTEGER NOT NULL);"
      "CREATE INDEX IF NOT EXISTS parts_file ON parts(file);"
      "CREATE INDEX IF NOT EXISTS parts_cp ON parts(cp);"
      // Trigram words (see TrigramWords). Without content: the
      // pages themselves are the content; without positions: a page
      // either holds a trigram or not.
      "CREATE VIRTUAL TABLE IF NOT EXISTS body USING fts5(text, content='', detail=none,"
      " tokenize='ascii');"
      // Segments are merged only when many pile up (crisismerge),
      // not a little at every insert: a fifth less work to build,
      // and lookups of a few trigrams stay quick either way.
      "INSERT INTO body(body, rank) VALUES('automerge', 0);"
      "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER);"
      "INSERT OR IGNORE INTO meta VALUES('orphans', 0);"
      "PRAGMA user_version = " +
      std::to_string(SchemaVersion) + ";COMMIT;";
  return Exec(sql.c_str());
}

bool TSearchIndex::Reset() {
  Close();
  RemoveDatabaseFiles(file_);
  damaged_ = false;
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  if (!CreateSchema()) {
    Close();
    return false;
  }
  return true;
}

bool TSearchIndex::Open(bool create, bool check) {
  Close();
  damaged_ = false;
  if (create) {
    const QString folder = QFileInfo(QString::fromLocal8Bit(file_.data(), qsizetype(file_.size()))).absolutePath();
    if (!QDir().mkpath(folder)) return false;
  }
  const int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // A database of another kind or version, or one that fails its check, is
  // of no use; only the builder (create) may replace it.
  bool sound = false;
  {
    TStmt version(db_, "PRAGMA user_version");
    if (version.Ok() && version.Step() == SQLITE_ROW) {
      const int64_t v = version.Int(0);
      TStmt tables(db_, "SELECT count(*) FROM sqlite_master WHERE name IN ('files','parts','body','meta')");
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
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    if (!CreateSchema()) return Reset();
  }
  return true;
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
      bool Seen = false;
    };
    std::unordered_map<std::string, TKnown> known;
    {
      TStmt all(db_, "SELECT id, path, size, mtime FROM files");
      int rc;
      while ((rc = all.Step()) == SQLITE_ROW) known[all.Text(1)] = {all.Int(0), {all.Int(2), all.Int(3)}};
      if (rc != SQLITE_DONE) {
        if (!Reset()) return false;
        continue;
      }
    }
    // Many deleted parts leave their trigrams behind in a table without
    // content; past a point the index is made anew instead.
    int64_t orphans = 0, parts = 0;
    {
      TStmt o(db_, "SELECT value FROM meta WHERE key='orphans'");
      if (o.Ok() && o.Step() == SQLITE_ROW) orphans = o.Int(0);
      TStmt p(db_, "SELECT count(*) FROM parts");
      if (p.Ok() && p.Step() == SQLITE_ROW) parts = p.Int(0);
    }
    if (orphans > parts + 1000) {
      if (!Reset()) return false;
      known.clear();
    }

    TStmt insertFile(db_, "INSERT INTO files(path, size, mtime, unsure) VALUES(?1, ?2, ?3, ?4)");
    TStmt updateFile(db_, "UPDATE files SET size=?2, mtime=?3, unsure=?4 WHERE id=?1");
    TStmt dropParts(db_, "DELETE FROM parts WHERE file=?1");
    TStmt countParts(db_, "SELECT count(*) FROM parts WHERE file=?1");
    TStmt insertPart(db_, "INSERT INTO parts(file, cp) VALUES(?1, ?2)");
    TStmt insertBody(db_, "INSERT INTO body(rowid, text) VALUES(?1, ?2)");
    TStmt dropFile(db_, "DELETE FROM files WHERE id=?1");
    TStmt addOrphans(db_, "UPDATE meta SET value = value + ?1 WHERE key='orphans'");
    if (!insertFile.Ok() || !updateFile.Ok() || !dropParts.Ok() || !countParts.Ok() || !insertPart.Ok() ||
        !insertBody.Ok() || !dropFile.Ok() || !addOrphans.Ok()) {
      if (!Reset()) return false;
      continue;
    }
    auto forget = [&](int64_t id) {
      countParts.Bind(1, id);
      const int64_t n = countParts.Step() == SQLITE_ROW ? countParts.Int(0) : 0;
      countParts.Reset();
      dropParts.Bind(1, id);
      bool ok = dropParts.Step() == SQLITE_DONE;
      dropParts.Reset();
      addOrphans.Bind(1, n);
      ok = addOrphans.Step() == SQLITE_DONE && ok;
      addOrphans.Reset();
      return ok;
    };

    // The pages to read: new ones and those whose size or time changed.
    std::vector<std::string> toRead;
    for (const std::string& file : files) {
      const std::optional<TStamp> stamp = StampOf(file);
      if (!stamp) continue;
      auto found = known.find(file);
      if (found != known.end()) {
        found->second.Seen = true;
        if (found->second.Stamp == *stamp) continue;
      }
      toRead.push_back(file);
    }
    bool failed = false, stopped = false;
    auto lastCommit = std::chrono::steady_clock::now();
    if (!Exec("BEGIN")) failed = true;
    TPageReader reader(toRead, keepGoing);
    while (!failed) {
      std::optional<TReadPage> read = reader.Next();
      if (!read) break;
      const std::string& file = read->File;
      const TStamp stamp = read->Stamp;
      auto found = known.find(file);
      int64_t id;
      if (found != known.end()) {
        id = found->second.Id;
        failed = !forget(id);
        updateFile.Bind(1, id);
        updateFile.Bind(2, stamp.Size);
        updateFile.Bind(3, stamp.MTime);
        updateFile.Bind(4, read->Unsure ? 1 : 0);
        failed = updateFile.Step() != SQLITE_DONE || failed;
        updateFile.Reset();
      } else {
        insertFile.Bind(1, file);
        insertFile.Bind(2, stamp.Size);
        insertFile.Bind(3, stamp.MTime);
        insertFile.Bind(4, read->Unsure ? 1 : 0);
        failed = insertFile.Step() != SQLITE_DONE;
        insertFile.Reset();
        id = sqlite3_last_insert_rowid(db_);
        known[file] = {id, stamp, true};
      }
      for (const auto& [cp, words] : read->Words) {
        if (failed) break;
        insertPart.Bind(1, id);
        insertPart.Bind(2, cp);
        failed = insertPart.Step() != SQLITE_DONE;
        insertPart.Reset();
        const int64_t part = sqlite3_last_insert_rowid(db_);
        insertBody.Bind(1, part);
        insertBody.Bind(2, words);
        failed = failed || insertBody.Step() != SQLITE_DONE;
        insertBody.Reset();
      }
      const auto now = std::chrono::steady_clock::now();
      if (now - lastCommit > std::chrono::milliseconds(500)) {
        failed = failed || !Exec("COMMIT") || !Exec("BEGIN");
        lastCommit = now;
      }
    }
    stopped = reader.Stopped();
    if (!failed && !stopped) {
      // Pages gone from the collection leave the index.
      for (const auto& [path, k] : known) {
        if (k.Seen || failed) continue;
        failed = !forget(k.Id);
        dropFile.Bind(1, k.Id);
        failed = dropFile.Step() != SQLITE_DONE || failed;
        dropFile.Reset();
      }
    }
    if (failed) {
      const bool damaged = damaged_ || IsDamage(sqlite3_errcode(db_));
      Exec("ROLLBACK");
      if (!damaged || !Reset()) return false;
      continue;
    }
    if (!Exec("COMMIT")) return false;
    return !stopped;
  }
  return false;
}

std::optional<TSearchIndex::TAnswer> TSearchIndex::Query(const std::string& text) {
  if (!db_ || text.empty()) return std::nullopt;
  TAnswer answer;
  std::vector<int64_t> codePages;
  {
    TStmt cps(db_, "SELECT DISTINCT cp FROM parts");
    int rc;
    while ((rc = cps.Step()) == SQLITE_ROW) codePages.push_back(cps.Int(0));
    if (rc != SQLITE_DONE) return std::nullopt;
  }
  // Every code page the pages were folded in must give the index enough
  // text to look up, or the index cannot rule pages out.
  std::vector<std::pair<int64_t, std::string>> queries;
  for (int64_t cp : codePages) {
    std::string folded = SearchSkeleton(text, int(cp));
    if (int(folded.size()) < MinQueryChars) return std::nullopt;
    // Any part of the text narrows as well as the whole, and a long text
    // would make a long query: its start is enough.
    if (folded.size() > 64) folded.resize(64);
    queries.emplace_back(cp, TrigramQuery(folded));
  }
  {
    TStmt all(db_, "SELECT path, size, mtime, unsure FROM files WHERE size >= 0");
    int rc;
    while ((rc = all.Step()) == SQLITE_ROW) {
      std::string path = all.Text(0);
      if (all.Int(3)) answer.Candidates.insert(path);
      answer.Indexed.emplace(std::move(path), TStamp{all.Int(1), all.Int(2)});
    }
    if (rc != SQLITE_DONE) return std::nullopt;
  }
  // The rows of the text table first, then their pages one by one: the
  // full-text lookup is the narrow side.
  TStmt match(db_, "SELECT rowid FROM body WHERE body MATCH ?1");
  TStmt page(db_, "SELECT f.path FROM parts p JOIN files f ON f.id = p.file WHERE p.id = ?1 AND p.cp = ?2");
  if (!match.Ok() || !page.Ok()) return std::nullopt;
  for (const auto& [cp, expression] : queries) {
    match.Bind(1, expression);
    std::vector<int64_t> rows;
    int rc;
    while ((rc = match.Step()) == SQLITE_ROW) rows.push_back(match.Int(0));
    match.Reset();
    if (rc != SQLITE_DONE) return std::nullopt;
    for (int64_t row : rows) {
      page.Bind(1, row);
      page.Bind(2, cp);
      while ((rc = page.Step()) == SQLITE_ROW) answer.Candidates.insert(page.Text(0));
      page.Reset();
      if (rc != SQLITE_DONE) return std::nullopt;
    }
  }
  return answer;
}

}  // namespace kniga
