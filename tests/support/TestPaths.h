// Where the tests find their data, and small file helpers.
#pragma once

#include <string>

namespace kniga::test {

std::string SourceDir();
std::string DataDir();
std::string ReadFileOrDie(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

}  // namespace kniga::test
