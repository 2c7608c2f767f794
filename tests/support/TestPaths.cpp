/*
 * Gives the tests their folders, fixed at build time, and reads and writes whole files in binary
 * mode, so bytes pass unchanged.
 */
#include "support/TestPaths.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kniga::test {

std::string SourceDir() { return KNIGA_SOURCE_DIR; }
std::string DataDir() { return KNIGA_TEST_DATA; }

std::string ReadFileOrDie(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // Throws, so a missing fixture is not taken for an empty file.
  if (!f) throw std::runtime_error("cannot read " + path);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

}  // namespace kniga::test
