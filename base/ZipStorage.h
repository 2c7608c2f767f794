// A zip archive as a collection, read through libzip.
#pragma once

#include "base/ContainerStorage.h"

typedef struct zip zip_t;

namespace kniga {

class TZipStorage : public TContainerStorage {
 public:
  // Nothing, with the reason in `error`, when the file is no readable zip.
  static std::unique_ptr<TZipStorage> Open(const std::string& file, std::string* error);
  ~TZipStorage() override;

  TKind Kind() const override { return skZip; }

 private:
  TZipStorage(std::string path, int64_t time, zip_t* archive);
  std::optional<std::string> ReadEntry(const TEntry& entry, uint64_t bytes) const override;

  zip_t* archive_;
};

}  // namespace kniga
