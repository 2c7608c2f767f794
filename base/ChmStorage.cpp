#include "base/ChmStorage.h"

#include <csignal>

#include <chm_lib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "base/LateLibrary.h"
#include "base/StringHelpers.h"

namespace kniga {
namespace {

struct TListing {
  std::vector<std::pair<std::string, chmUnitInfo>> Units;
  bool Full = false;
};

int CollectUnit(chmFile*, chmUnitInfo* ui, void* context) {
  auto* listing = static_cast<TListing*>(context);
  if (listing->Units.size() >= kMaxEntries) {
    listing->Full = true;
    return CHM_ENUMERATOR_SUCCESS;
  }
  const size_t len = strnlen(ui->path, CHM_MAX_PATHLEN);
  // Folders are made from their files' names; the format's own files
  // ("/#SYSTEM", "/$FIftiMain", "::DataSpace/...") are no pages.
  if (len == 0 || ui->path[len - 1] == '/' || ui->path[0] != '/' || ui->path[1] == '#' || ui->path[1] == '$')
    return CHM_ENUMERATOR_CONTINUE;
  listing->Units.emplace_back(std::string(ui->path, len), *ui);
  return CHM_ENUMERATOR_CONTINUE;
}

uint32_t Dword(const std::string& s, size_t at);

// What the file's directory holds, read by the layout of the ITSF and ITSP
// headers before chmlib sees the file. chmlib walks the directory by the
// chunk numbers it records, without ever asking whether it has been there
// before: a damaged file whose chain of listing chunks, or tree of index
// chunks, comes back on itself would keep it looping for ever; such a
// directory is refused here. chmlib also lists from the chunk the header
// names as the first, and some compilers (Free Pascal's chmcmd among
// them) record the second there, so a large book's first chunk of names
// would be lost: every listing chunk's names are collected here too.
struct TDirectory {
  bool Sound = true;
  std::vector<std::string> Names;
};

int32_t Int32(const std::string& s, size_t at) { return int32_t(Dword(s, at)); }

TDirectory ReadDirectory(const std::string& file) {
  TDirectory dir;
  std::ifstream in(file, std::ios::binary);
  auto readAt = [&](uint64_t at, size_t len) {
    std::string buf(len, '\0');
    in.clear();
    in.seekg(std::streamoff(at));
    in.read(buf.data(), std::streamsize(len));
    buf.resize(size_t(in.gcount()));
    return buf;
  };
  // A file that is no CHM at all chmlib turns away by its headers alone.
  const std::string itsf = readAt(0, 0x60);
  if (itsf.size() < 0x58 || itsf.compare(0, 4, "ITSF") != 0) return dir;
  const uint64_t dirOffset = Dword(itsf, 0x48) | uint64_t(Dword(itsf, 0x4C)) << 32;
  const std::string itsp = readAt(dirOffset, 0x54);
  if (itsp.size() < 0x54 || itsp.compare(0, 4, "ITSP") != 0) return dir;
  const uint32_t headerLen = Dword(itsp, 0x08), blockLen = Dword(itsp, 0x10), blocks = Dword(itsp, 0x2C);
  const int32_t indexRoot = Int32(itsp, 0x1C), indexHead = Int32(itsp, 0x20);
  if (blockLen < 32 || blockLen > (1u << 20)) return dir;
  // No more chunks than the file holds, whatever the header says.
  in.clear();
  in.seekg(0, std::ios::end);
  const uint64_t size = uint64_t(std::max<std::streamoff>(in.tellg(), 0));
  const uint64_t room = size > dirOffset + headerLen ? (size - dirOffset - headerLen) / blockLen : 0;
  std::map<int64_t, std::string> chunks;
  auto chunk = [&](int64_t b) -> const std::string& {
    static const std::string none;
    if (b < 0 || uint64_t(b) >= room) return none;
    auto it = chunks.find(b);
    if (it == chunks.end()) {
      std::string c = readAt(dirOffset + headerLen + uint64_t(b) * blockLen, blockLen);
      if (c.size() != blockLen) c.clear();
      it = chunks.emplace(b, std::move(c)).first;
    }
    return it->second;
  };
  // Numbers are big-endian groups of seven bits, the high bit saying
  // another group follows.
  auto number = [](const std::string& c, size_t& at, size_t end, uint64_t& value) {
    value = 0;
    for (int i = 0; i < 9 && at < end; ++i) {
      const uint8_t byte = uint8_t(c[at++]);
      value = value << 7 | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    return false;
  };
  // The child chunks an index chunk names.
  auto children = [&](const std::string& c) {
    std::vector<int64_t> out;
    const uint32_t freeSpace = Dword(c, 4);
    if (freeSpace > blockLen - 8) return out;
    const size_t end = blockLen - freeSpace;
    for (size_t at = 8; at < end;) {
      uint64_t len = 0, child = 0;
      if (!number(c, at, end, len) || len > CHM_MAX_PATHLEN || at + len > end) break;
      at += size_t(len);
      if (!number(c, at, end, child)) break;
      out.push_back(int64_t(int32_t(uint32_t(child))));
    }
    return out;
  };
  auto is = [&](int64_t b, const char* kind) {
    const std::string& c = chunk(b);
    return c.size() >= 20 && c.compare(0, 4, kind) == 0;
  };

  // The chain of listing chunks, as chm_enumerate follows it.
  std::set<int64_t> seen;
  for (int64_t b = indexHead; is(b, "PMGL"); b = Int32(chunk(b), 16))
    if (!seen.insert(b).second) {
      dir.Sound = false;
      return dir;
    }
  // The tree of index chunks, as chm_resolve_object descends it.
  if (indexRoot >= 0 && is(indexRoot, "PMGI")) {
    std::map<int64_t, int> state;  // 1 while below it, 2 when done
    std::vector<std::pair<int64_t, size_t>> stack{{indexRoot, 0}};
    state[indexRoot] = 1;
    std::map<int64_t, std::vector<int64_t>> edges;
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (!edges.count(node)) edges[node] = children(chunk(node));
      const std::vector<int64_t>& out = edges[node];
      if (next == out.size()) {
        state[node] = 2;
        stack.pop_back();
        continue;
      }
      const int64_t child = out[next++];
      if (!is(child, "PMGI")) continue;
      if (state[child] == 1) {
        dir.Sound = false;
        return dir;
      }
      if (state[child] == 0) {
        state[child] = 1;
        stack.emplace_back(child, 0);
      }
    }
  }

  for (uint64_t b = 0; b < std::min<uint64_t>(blocks, room) && dir.Names.size() < kMaxEntries; ++b) {
    const std::string c = readAt(dirOffset + headerLen + b * blockLen, blockLen);
    if (c.size() != blockLen || c.compare(0, 4, "PMGL") != 0) continue;
    const uint32_t freeSpace = Dword(c, 4);
    if (freeSpace > blockLen - 20) continue;
    const size_t end = blockLen - freeSpace;
    for (size_t at = 20; at < end;) {
      uint64_t len = 0, space = 0, start = 0, length = 0;
      if (!number(c, at, end, len) || len == 0 || len > CHM_MAX_PATHLEN || at + len > end) break;
      dir.Names.push_back(c.substr(at, size_t(len)));
      at += size_t(len);
      if (!number(c, at, end, space) || !number(c, at, end, start) || !number(c, at, end, length)) break;
    }
  }
  return dir;
}

uint32_t Dword(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

// A record's text: up to its first zero byte.
std::string RecordText(const std::string& s, size_t at, size_t len) {
  const std::string text = s.substr(at, len);
  return text.substr(0, text.find('\0'));
}

}  // namespace

int TChmStorage::CodePageOfLanguage(uint32_t lcid) {
  switch (lcid & 0x3FF) {  // the primary language
    case 0x19: case 0x22: case 0x23: case 0x02: case 0x2F: case 0x3F: case 0x40: case 0x44: case 0x50:
      return 1251;  // Russian, Ukrainian, Belarusian, Bulgarian, Macedonian, Kazakh, Kyrgyz, Tatar, Mongolian
    case 0x1A:  // Serbian in Cyrillic, the rest of the family in Latin letters
      return (lcid == 0x0C1A || lcid == 0x1C1A) ? 1251 : 1250;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24:
      return 1250;  // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian
    case 0x08: return 1253;
    case 0x1F: case 0x2C: case 0x43: return 1254;  // Turkish, Azeri and Uzbek in Latin letters
    case 0x0D: return 1255;
    case 0x01: case 0x20: case 0x29: return 1256;
    case 0x25: case 0x26: case 0x27: return 1257;
    case 0x2A: return 1258;
    case 0x1E: return 874;
    case 0x03: case 0x06: case 0x07: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0F: case 0x10:
    case 0x13: case 0x14: case 0x16: case 0x1D: case 0x2D: case 0x36: case 0x38: case 0x3E: case 0x41:
      return 1252;
    default: return 0;
  }
}

namespace {

// chmlib is loaded at the first compiled help file opened, not with the
// program: most collections are folders, and every start would load it and
// the threads library it brings for nothing.
struct TChmApi {
  decltype(&::chm_open) Open = nullptr;
  decltype(&::chm_close) Close = nullptr;
  decltype(&::chm_resolve_object) Resolve = nullptr;
  decltype(&::chm_retrieve_object) Retrieve = nullptr;
  decltype(&::chm_enumerate) Enumerate = nullptr;
  std::string Error;  // why the library is missing; empty when loaded
};

const TChmApi& ChmApi() {
  static const TChmApi api = [] {
    TChmApi a;
    TLateLibrary library(KNIGA_CHMLIB_SONAME, "compiled help files cannot be read");
    library.Bind("chm_open", a.Open);
    library.Bind("chm_close", a.Close);
    library.Bind("chm_resolve_object", a.Resolve);
    library.Bind("chm_retrieve_object", a.Retrieve);
    library.Bind("chm_enumerate", a.Enumerate);
    a.Error = library.Error();
    return a;
  }();
  return api;
}

// chmlib divides by numbers from the file's own header without checking
// them, so a crafted book stops the whole process inside chm_open (found by
// fuzzing). The file is opened once in a child process first, and refused
// when that child does not come back.
bool ChmOpensSafely(const std::string& file) {
  const pid_t pid = ::fork();
  if (pid < 0) return true;  // no probe possible; open as before
  if (pid == 0) {
    // The child dies of the fault itself: a handler it inherited (a crash
    // reporter, a sanitizer's) would report the parent's program as failed.
    for (int sig : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT}) ::signal(sig, SIG_DFL);
    if (chmFile* h = ChmApi().Open(file.c_str())) ChmApi().Close(h);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return true;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An entry of the uncompressed part, at most `size` bytes; chmlib reads
// those straight from the file, bounded by it.
std::string ReadPlain(chmFile* h, const char* name, size_t size) {
  chmUnitInfo ui{};
  if (ChmApi().Resolve(h, name, &ui) != CHM_RESOLVE_SUCCESS || ui.space != CHM_UNCOMPRESSED) return {};
  std::string data(std::min<size_t>(size, size_t(ui.length)), '\0');
  const LONGINT64 n = ChmApi().Retrieve(h, &ui, reinterpret_cast<unsigned char*>(data.data()), 0, LONGINT64(data.size()));
  data.resize(n > 0 ? size_t(n) : 0);
  return data;
}

uint64_t LittleEndian(const std::string& s, size_t at, size_t bytes) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(s[at + i])) << (8 * i);
  return v;
}

// chmlib sizes its buffers and divides by the numbers of the compressed
// part's reset table and control data as it reads them, unchecked: a
// block length of a few bytes makes it copy past a buffer, a window count
// of nought divide by it (both found by fuzzing). Every compiled help file
// has 32 KB blocks and an LZX window of 32 KB to 2 MB that the reset
// interval divides into; a file without a compressed part needs none.
bool CompressionSound(chmFile* h) {
  constexpr const char* kResetTable =
      "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
  chmUnitInfo ui{};
  if (ChmApi().Resolve(h, "::DataSpace/Storage/MSCompressed/Content", &ui) != CHM_RESOLVE_SUCCESS) return true;
  const std::string reset = ReadPlain(h, kResetTable, 40);
  const std::string control = ReadPlain(h, "::DataSpace/Storage/MSCompressed/ControlData", 28);
  if (reset.size() < 40 || control.size() < 24 || control.compare(4, 4, "LZXC") != 0) return false;
  if (LittleEndian(reset, 32, 8) != 0x8000) return false;
  const uint64_t version = LittleEndian(control, 8, 4);
  uint64_t interval = LittleEndian(control, 12, 4), window = LittleEndian(control, 16, 4);
  const uint64_t perReset = LittleEndian(control, 20, 4);
  if (version == 2) {
    interval *= 0x8000;
    window *= 0x8000;
  }
  const bool windowSound = window >= 0x8000 && window <= 0x200000 && (window & (window - 1)) == 0;
  if (!windowSound || interval == 0 || interval % (window / 2) != 0 || perReset == 0) return false;
  const uint64_t blocksPerReset = interval / (window / 2) * perReset;
  return blocksPerReset >= 1 && blocksPerReset <= 0x10000;
}

}  // namespace

std::unique_ptr<TChmStorage> TChmStorage::Open(const std::string& file, std::string* error) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "cannot open the file";
    return nullptr;
  }
  const TChmApi& api = ChmApi();
  if (!api.Error.empty()) {
    if (error) *error = api.Error;
    return nullptr;
  }
  const TDirectory directory = ReadDirectory(file);
  if (!directory.Sound) {
    if (error) *error = "the compiled help file's directory is damaged (it leads round in a circle)";
    return nullptr;
  }
  if (!ChmOpensSafely(file)) {
    if (error) *error = "the compiled help file's header is damaged";
    return nullptr;
  }
  chmFile* handle = api.Open(file.c_str());
  if (!handle) {
    if (error) *error = "not a compiled help file, or a damaged one";
    return nullptr;
  }
  std::unique_ptr<TChmStorage> chm(new TChmStorage(file, int64_t(st.st_mtime), handle));
  if (!CompressionSound(handle)) {
    if (error) *error = "the compiled help file's compressed part is damaged";
    return nullptr;
  }
  TListing listing;
  api.Enumerate(handle, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectUnit, &listing);
  std::set<std::string> listed;
  for (const auto& unit : listing.Units) listed.insert(unit.first);
  for (const std::string& name : directory.Names) {
    if (listed.count(name) || listing.Units.size() >= kMaxEntries) continue;
    chmUnitInfo ui{};
    if (api.Resolve(handle, name.c_str(), &ui) != CHM_RESOLVE_SUCCESS) continue;
    CollectUnit(handle, &ui, &listing);
    listed.insert(name);
  }
  for (const auto& [name, ui] : listing.Units) {
    TEntry e;
    e.Size = ui.length;
    e.Key = ui.start;
    e.Part = ui.space;
    // A compressed entry's share of the file is unknown; the whole file
    // bounds it.
    e.Compressed = ui.space == CHM_COMPRESSED ? uint64_t(st.st_size) : ui.length;
    chm->AddEntry(std::string_view(name).substr(1), e, 1252);
  }
  if (chm->EntryCount() == 0) {
    if (error) *error = "the compiled help file holds no pages";
    return nullptr;
  }
  chm->ReadSystem();
  return chm;
}

TChmStorage::TChmStorage(std::string path, int64_t time, chmFile* handle)
    : TContainerStorage(std::move(path), time), handle_(handle) {}

TChmStorage::~TChmStorage() { ChmApi().Close(handle_); }

std::optional<std::string> TChmStorage::ReadEntry(const TEntry& entry, uint64_t bytes) const {
  chmUnitInfo ui{};
  ui.start = entry.Key;
  ui.length = entry.Size;
  ui.space = entry.Part;
  std::string data(size_t(bytes), '\0');
  uint64_t got = 0;
  while (got < bytes) {
    const LONGINT64 n = ChmApi().Retrieve(handle_, &ui, reinterpret_cast<unsigned char*>(data.data()) + got,
                                            got, LONGINT64(bytes - got));
    if (n <= 0) break;
    got += uint64_t(n);
  }
  // A damaged book gives what could be read of the page.
  data.resize(size_t(got));
  if (got == 0 && bytes > 0) return std::nullopt;
  return data;
}

std::optional<std::string> TChmStorage::ReadSpecial(const char* name, uint64_t maxBytes) const {
  chmUnitInfo ui{};
  std::lock_guard<std::mutex> hold(lock_);
  if (ChmApi().Resolve(handle_, name, &ui) != CHM_RESOLVE_SUCCESS || ui.length > maxBytes) return std::nullopt;
  TEntry e;
  e.Size = ui.length;
  e.Key = ui.start;
  e.Part = ui.space;
  return ReadEntry(e, ui.length);
}

std::string TChmStorage::EntryNamed(const std::string& name) const {
  if (name.empty()) return {};
  std::string n = name;
  if (n[0] == '/') n.erase(0, 1);
  const size_t hash = n.find('#');
  const std::string anchor = hash == std::string::npos ? "" : n.substr(hash);
  auto found = Find(n.substr(0, hash));
  return found ? *found + anchor : std::string();
}

void TChmStorage::ReadSystem() {
  const auto system = ReadSpecial("/#SYSTEM", 1 << 20);
  std::string start, contents, index;
  if (system && system->size() >= 4) {
    // A version, then records of a 16-bit code, a 16-bit length and data.
    for (size_t at = 4; at + 4 <= system->size();) {
      const unsigned code = uint8_t((*system)[at]) | unsigned(uint8_t((*system)[at + 1])) << 8;
      const size_t len = uint8_t((*system)[at + 2]) | size_t(uint8_t((*system)[at + 3])) << 8;
      at += 4;
      if (at + len > system->size()) break;
      switch (code) {
        case 0: contents = RecordText(*system, at, len); break;
        case 1: index = RecordText(*system, at, len); break;
        case 2: start = RecordText(*system, at, len); break;
        case 3: title_ = RecordText(*system, at, len); break;
        case 4:
          if (len >= 4) codePage_ = CodePageOfLanguage(Dword(*system, at));
          break;
        default: break;
      }
      at += len;
    }
  }
  startPage_ = EntryNamed(start);
  contents_ = EntryNamed(contents);
  index_ = EntryNamed(index);
  // Books compiled without these records still hold the usual files.
  if (contents_.empty() || index_.empty() || startPage_.empty()) {
    for (const std::string& name : List("")) {
      const std::string lower = LowerAscii(name);
      if (contents_.empty() && lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".hhc") == 0) contents_ = name;
      if (index_.empty() && lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".hhk") == 0) index_ = name;
    }
    for (const char* guess : {"index.htm", "index.html", "default.htm", "default.html", "main.htm"})
      if (startPage_.empty()) startPage_ = EntryNamed(guess);
    for (const std::string& name : List(""))
      if (startPage_.empty() && (LowerAscii(name).ends_with(".htm") || LowerAscii(name).ends_with(".html")))
        startPage_ = name;
  }
}

}  // namespace kniga
