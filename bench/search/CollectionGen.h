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

// A large collection: pages of 1-5 KB in folders nested three deep (100
// pages to a folder), Windows-1251. The common word is on every page, the
// rare word on every thousandth, the absent word on none. Written once: a
// finished collection leaves a mark naming its page count, and one with
// that mark is used as it is (generating 100,000 pages takes a while).
inline constexpr const char* CommonWordUtf8 = "маяк";
inline constexpr int LargeRareEvery = 1000;
size_t MakeLargeCollection(const std::filesystem::path& root, int pages);
// `LC_ALL=C grep -rli word folder` in milliseconds.
double GrepMillis(const std::string& folder, const std::string& word);

}  // namespace kniga::bench
