#include "base/ZipStorage.h"

#include <sys/stat.h>
#include <zip.h>

namespace kniga {

std::unique_ptr<TZipStorage> TZipStorage::Open(const std::string& file, std::string* error) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "cannot open the file";
    return nullptr;
  }
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    if (error) {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      *error = std::string("not a readable zip archive: ") + zip_error_strerror(&e);
      zip_error_fini(&e);
    }
    return nullptr;
  }
  std::unique_ptr<TZipStorage> zip(new TZipStorage(file, int64_t(st.st_mtime), archive));
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t zs;
    zip_stat_init(&zs);
    if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &zs) != 0 || !zs.name) continue;
    const std::string_view name(zs.name);
    if (name.empty() || name.back() == '/') continue;  // folders come from their files' names
    TEntry e;
    e.Key = zip_uint64_t(i);
    e.Size = (zs.valid & ZIP_STAT_SIZE) ? zs.size : 0;
    e.Compressed = (zs.valid & ZIP_STAT_COMP_SIZE) ? zs.comp_size : 0;
    zip->AddEntry(name, e);
  }
  if (zip->EntryCount() == 0) {
    if (error) *error = "the zip archive holds no files";
    return nullptr;
  }
  return zip;
}

TZipStorage::TZipStorage(std::string path, int64_t time, zip_t* archive)
    : TContainerStorage(std::move(path), time), archive_(archive) {}

TZipStorage::~TZipStorage() { zip_discard(archive_); }

std::optional<std::string> TZipStorage::ReadEntry(const TEntry& entry, uint64_t bytes) const {
  zip_file_t* f = zip_fopen_index(archive_, entry.Key, 0);
  if (!f) return std::nullopt;
  // Never more than the declared size: inflating goes no further however
  // the data was made, and libzip checks the CRC of what it hands out.
  std::string data(size_t(bytes), '\0');
  uint64_t got = 0;
  bool failed = false;
  while (got < bytes) {
    const zip_int64_t n = zip_fread(f, data.data() + got, bytes - got);
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += uint64_t(n);
  }
  zip_fclose(f);
  if (failed && got == 0) return std::nullopt;
  data.resize(size_t(got));
  return data;
}

}  // namespace kniga
