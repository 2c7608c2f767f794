#include "base/ZipStorage.h"

#include <sys/stat.h>
#include <zip.h>

#include "base/LateLibrary.h"

namespace kniga {
namespace {

// libzip is loaded at the first archive opened, not with the program:
// with it come libcrypto and libbz2, whose loading and relocation would
// cost every start about 1.6 MB and a few milliseconds, for books most
// collections never have.
struct TZipApi {
  decltype(&::zip_open) Open = nullptr;
  decltype(&::zip_error_init_with_code) ErrorInit = nullptr;
  decltype(&::zip_error_strerror) ErrorText = nullptr;
  decltype(&::zip_error_fini) ErrorFini = nullptr;
  decltype(&::zip_get_num_entries) Count = nullptr;
  decltype(&::zip_stat_init) StatInit = nullptr;
  decltype(&::zip_stat_index) Stat = nullptr;
  decltype(&::zip_discard) Discard = nullptr;
  decltype(&::zip_fopen_index) FileOpen = nullptr;
  decltype(&::zip_fread) Read = nullptr;
  decltype(&::zip_fclose) FileClose = nullptr;
  std::string Error;  // why the library is missing; empty when loaded
};

const TZipApi& ZipApi() {
  static const TZipApi api = [] {
    TZipApi a;
    TLateLibrary library(KNIGA_LIBZIP_SONAME, "zip archives cannot be read");
    library.Bind("zip_open", a.Open);
    library.Bind("zip_error_init_with_code", a.ErrorInit);
    library.Bind("zip_error_strerror", a.ErrorText);
    library.Bind("zip_error_fini", a.ErrorFini);
    library.Bind("zip_get_num_entries", a.Count);
    library.Bind("zip_stat_init", a.StatInit);
    library.Bind("zip_stat_index", a.Stat);
    library.Bind("zip_discard", a.Discard);
    library.Bind("zip_fopen_index", a.FileOpen);
    library.Bind("zip_fread", a.Read);
    library.Bind("zip_fclose", a.FileClose);
    a.Error = library.Error();
    return a;
  }();
  return api;
}

}  // namespace

std::unique_ptr<TZipStorage> TZipStorage::Open(const std::string& file, std::string* error) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "cannot open the file";
    return nullptr;
  }
  const TZipApi& zip = ZipApi();
  if (!zip.Error.empty()) {
    if (error) *error = zip.Error;
    return nullptr;
  }
  int code = 0;
  zip_t* archive = zip.Open(file.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    if (error) {
      zip_error_t e;
      zip.ErrorInit(&e, code);
      *error = std::string("not a readable zip archive: ") + zip.ErrorText(&e);
      zip.ErrorFini(&e);
    }
    return nullptr;
  }
  std::unique_ptr<TZipStorage> storage(new TZipStorage(file, int64_t(st.st_mtime), archive));
  const zip_int64_t count = zip.Count(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t zs;
    zip.StatInit(&zs);
    if (zip.Stat(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &zs) != 0 || !zs.name) continue;
    const std::string_view name(zs.name);
    if (name.empty() || name.back() == '/') continue;  // folders come from their files' names
    TEntry e;
    e.Key = zip_uint64_t(i);
    e.Size = (zs.valid & ZIP_STAT_SIZE) ? zs.size : 0;
    e.Compressed = (zs.valid & ZIP_STAT_COMP_SIZE) ? zs.comp_size : 0;
    storage->AddEntry(name, e);
  }
  if (storage->EntryCount() == 0) {
    if (error) *error = "the zip archive holds no files";
    return nullptr;
  }
  return storage;
}

TZipStorage::TZipStorage(std::string path, int64_t time, zip_t* archive)
    : TContainerStorage(std::move(path), time), archive_(archive) {}

TZipStorage::~TZipStorage() { ZipApi().Discard(archive_); }

std::optional<std::string> TZipStorage::ReadEntry(const TEntry& entry, uint64_t bytes) const {
  const TZipApi& zip = ZipApi();
  zip_file_t* f = zip.FileOpen(archive_, entry.Key, 0);
  if (!f) return std::nullopt;
  // Never more than the declared size: inflating goes no further however
  // the data was made, and libzip checks the CRC of what it hands out.
  std::string data(size_t(bytes), '\0');
  uint64_t got = 0;
  bool failed = false;
  while (got < bytes) {
    const zip_int64_t n = zip.Read(f, data.data() + got, bytes - got);
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += uint64_t(n);
  }
  zip.FileClose(f);
  if (failed && got == 0) return std::nullopt;
  data.resize(size_t(got));
  return data;
}

}  // namespace kniga
