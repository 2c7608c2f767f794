// The image cache shared by the documents of a viewer or of a frame viewer:
// picture name to decoded picture, mask, transparency kind, age and users.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "images/ImageTypes.h"

namespace kniga {

// One cache entry. Destroying it frees the picture and the mask.
class TBitmapItem {
 public:
  TBitmapItem(std::unique_ptr<TGraphic> picture, std::unique_ptr<TBitmap> mask, TTransparencyKind transparency)
      : FPicture(std::move(picture)), FMaskBitmap(std::move(mask)), FTransparency(transparency) {}

  int FAge = 0;    // purges since the entry was last handed out
  int FUsers = 0;  // image objects holding the picture
  std::unique_ptr<TGraphic> FPicture;
  std::unique_ptr<TBitmap> FMaskBitmap;
  TTransparencyKind FTransparency;
};

// The key under which a picture name is cached: control characters and
// spaces trimmed from both ends, upper-cased in the system code page.
std::string ImageCacheKey(const std::string& name);

// ImageCacheCount as a viewer accepts it: 0 to 20.
constexpr int ClampImageCacheCount(int n) { return n < 0 ? 0 : n > 20 ? 20 : n; }

class TStringBitmapList {
 public:
  static constexpr int DefaultAgeLimit = 4;

  // The index of the entry named `name` (any letter case), or -1.
  int IndexOf(const std::string& name) const;
  // Inserts in sorted position and counts the caller as a user. A name that
  // is present already is not added twice: answers -1 and leaves `item`
  // with the caller.
  int AddObject(const std::string& name, std::unique_ptr<TBitmapItem>& item);
  // Hands the entry's picture out: age 0, one user more.
  TGraphic* UseEntry(int index);
  void AddUser(const std::string& name);
  void ReleaseUser(const std::string& name);
  // Frees unused entries older than n, then keeps n as the limit.
  void SetAgeLimit(int n);
  // One more document load: every entry ages; unused ones past the limit go.
  void AgeAndPurge();
  void Clear();

  int Count() const { return int(entries_.size()); }
  int AgeLimit() const { return ageLimit_; }
  const std::string& Name(int index) const { return entries_[size_t(index)].first; }
  TBitmapItem& Item(int index) { return *entries_[size_t(index)].second; }
  const TBitmapItem& Item(int index) const { return *entries_[size_t(index)].second; }

 private:
  // Position of the first entry whose key is not below `key`.
  size_t LowerBound(const std::string& key) const;

  std::vector<std::pair<std::string, std::unique_ptr<TBitmapItem>>> entries_;  // sorted by key
  int ageLimit_ = DefaultAgeLimit;
};

}  // namespace kniga
