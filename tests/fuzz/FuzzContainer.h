// What the container fuzz targets share: the input written to a scratch
// file of the right extension (both libraries open files by name), opened,
// and every entry listed and read.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CollectionStorage.h"

namespace kniga::fuzz {

inline void ReadWholeBook(const TCollectionStorage& book, const std::string& folder, int depth) {
  if (depth > 64) __builtin_trap();  // names come from the table, one part per level
  for (const std::string& name : book.List(folder)) {
    const std::string entry = folder.empty() ? name : folder + "/" + name;
    if (name.empty() || name == ".." || name == "." || name.find('/') != std::string::npos) __builtin_trap();
    const auto st = book.Stat(entry);
    if (!st) __builtin_trap();
    if (st->Folder) {
      ReadWholeBook(book, entry, depth + 1);
    } else {
      if (book.Find(entry) != entry) __builtin_trap();
      if (auto data = book.Read(entry, size_t(1) << 24))
        if (data->size() > st->Size) __builtin_trap();
    }
  }
}

inline void FuzzContainerFile(const uint8_t* data, size_t size, const char* extension) {
  static const std::string file = [extension] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/kniga-fuzz-" + std::to_string(::getpid()) + extension;
  }();
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  if (std::unique_ptr<TCollectionStorage> book = OpenContainer(file, &error)) {
    ReadWholeBook(*book, "", 0);
    (void)book->StartPage().size();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  std::remove(file.c_str());
}

}  // namespace kniga::fuzz
