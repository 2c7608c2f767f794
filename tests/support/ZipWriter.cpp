/*
 * Packs named byte strings into a new zip archive, replacing a file already at the path.
 */
#include "support/ZipWriter.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>

namespace kniga::test {

void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::remove(path.c_str());
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_NE(z, nullptr) << path;
  for (const auto& [name, data] : entries) {
    // The final 0 leaves the buffer with the caller, so entries must outlive zip_close.
    zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
    ASSERT_NE(src, nullptr);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW), 0) << name;
  }
  // libzip reads the buffers when it writes the archive, here.
  ASSERT_EQ(zip_close(z), 0) << path;
}

std::string BooksDir() { return KNIGA_BOOKS_DIR; }

}  // namespace kniga::test
