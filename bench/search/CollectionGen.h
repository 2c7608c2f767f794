// The generated collection of the search benchmarks: 2,000 pages of
// Windows-1251 text with headings, paragraphs and tables, about 37 MB. The
// rare word is on every hundredth page (1 % of them); the absent word on
// none.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kniga::bench {

inline constexpr const char* RareWordUtf8 = "альбатрос";
inline constexpr const char* AbsentWordUtf8 = "кашалот";

std::string Cp1251(const char* utf8);
// Writes the collection below root unless keep and it exists; answers its
// size in bytes.
size_t MakeSearchCollection(const std::filesystem::path& root, int pages, bool keep);
// `LC_ALL=C grep -rli word folder` in milliseconds.
double GrepMillis(const std::string& folder, const std::string& word);

}  // namespace kniga::bench
