// Fuzz target for the contents and index sitemaps of compiled help books.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/Sitemap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto entries = kniga::ReadSitemap(std::string_view(reinterpret_cast<const char*>(data), size));
  if (entries.size() > kniga::kMaxSitemapEntries) __builtin_trap();
  for (const auto& e : entries) {
    if (e.Depth < 0 || e.Depth >= kniga::kMaxSitemapDepth) __builtin_trap();
    if (e.Name.size() > size || e.Local.size() > size) __builtin_trap();
  }
  return 0;
}
