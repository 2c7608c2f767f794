/*
 * Keeps pictures in a vector sorted by normalised key, so a lookup is a binary search and an
 * insertion must go in at the position found. Ages and user counts work together: handing an entry
 * out resets its age and adds a user, while a purge erases just those entries that are both past
 * the age limit and without users. Clear drops entries regardless of either.
 */
#include "images/ImageCache.h"

#include <algorithm>

#include "base/CodePage.h"

namespace kniga {

std::string ImageCacheKey(const std::string& name) {
  size_t b = 0, e = name.size();
  while (b < e && uint8_t(name[b]) <= 32) ++b;
  while (e > b && uint8_t(name[e - 1]) <= 32) --e;
  const TCodePage& cp = TCodePage::Get(SystemCodePage());
  std::string key(name, b, e - b);
  for (char& c : key) c = char(cp.Upper(uint8_t(c)));
  return key;
}

size_t TStringBitmapList::LowerBound(const std::string& key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const auto& entry, const std::string& k) { return entry.first < k; });
  return size_t(it - entries_.begin());
}

int TStringBitmapList::IndexOf(const std::string& name) const {
  const std::string key = ImageCacheKey(name);
  const size_t i = LowerBound(key);
  return i < entries_.size() && entries_[i].first == key ? int(i) : -1;
}

int TStringBitmapList::AddObject(const std::string& name, std::unique_ptr<TBitmapItem>& item) {
  const std::string key = ImageCacheKey(name);
  const size_t i = LowerBound(key);
  // A key already present can only sit at the insertion point, so one comparison finds a
  // duplicate.
  if (!item || (i < entries_.size() && entries_[i].first == key)) return -1;
  ++item->FUsers;
  entries_.emplace(entries_.begin() + std::ptrdiff_t(i), key, std::move(item));
  return int(i);
}

TGraphic* TStringBitmapList::UseEntry(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  TBitmapItem& item = Item(index);
  item.FAge = 0;
  ++item.FUsers;
  return item.FPicture.get();
}

void TStringBitmapList::AddUser(const std::string& name) {
  const int i = IndexOf(name);
  if (i >= 0) ++Item(i).FUsers;
}

void TStringBitmapList::ReleaseUser(const std::string& name) {
  const int i = IndexOf(name);
  if (i >= 0) --Item(i).FUsers;
}

void TStringBitmapList::SetAgeLimit(int n) {
  // Runs backwards so that an erase shifts only entries already checked.
  for (int i = Count() - 1; i >= 0; --i) {
    const TBitmapItem& item = Item(i);
    if (n < item.FAge && item.FUsers <= 0) entries_.erase(entries_.begin() + i);
  }
  ageLimit_ = n;
}

void TStringBitmapList::AgeAndPurge() {
  for (int i = Count() - 1; i >= 0; --i) {
    TBitmapItem& item = Item(i);
    // Ageing comes before the test: with limit 4, an unused entry at age 0 survives four calls and
    // goes on the fifth, at age 5.
    ++item.FAge;
    if (item.FAge > ageLimit_ && item.FUsers <= 0) entries_.erase(entries_.begin() + i);
  }
}

void TStringBitmapList::Clear() { entries_.clear(); }

}  // namespace kniga
