// Zip archives made by the tests from their own bytes (through libzip).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kniga::test {

// Writes `entries` (name, data) into a new archive at `path`, deflated.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

// Where the books compiled at build time (tools/make-book-fixtures.sh) are.
std::string BooksDir();

}  // namespace kniga::test
