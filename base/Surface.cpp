#include "base/Surface.h"

#include <algorithm>
#include <mutex>

namespace kniga {

namespace {
char LowerAsciiChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

void TFontFace::MeasureNow() const {
  // One lock for every face: it is taken only by the first measure of each.
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  if (measured_.load(std::memory_order_relaxed)) return;
  Measure(advances_, metrics_);
  measured_.store(true, std::memory_order_release);
}

const std::string* TFontSystem::InstalledFamily(std::string_view name) {
  const std::vector<std::string>& families = InstalledFamilies();
  if (indexedList_ != &families || indexedCount_ != families.size()) {
    familyIndex_.clear();
    for (size_t i = 0; i < families.size(); ++i) {
      std::string key = families[i];
      for (char& c : key) c = LowerAsciiChar(c);
      familyIndex_.emplace(std::move(key), i);  // the first of equal names wins
    }
    indexedList_ = &families;
    indexedCount_ = families.size();
    hasLast_ = false;
  }
  if (hasLast_ && name == lastName_) return lastFound_;
  lookupKey_.assign(name);
  for (char& c : lookupKey_) c = LowerAsciiChar(c);
  const auto it = familyIndex_.find(lookupKey_);
  lastName_.assign(name);
  lastFound_ = it == familyIndex_.end() ? nullptr : &families[it->second];
  hasLast_ = true;
  return lastFound_;
}

TRect TRect::Intersected(const TRect& r) const {
  TRect out{std::max(Left, r.Left), std::max(Top, r.Top), std::min(Right, r.Right),
            std::min(Bottom, r.Bottom)};
  if (out.IsEmpty()) return {};
  return out;
}

TRegion::TRegion(const TRect& r) {
  if (!r.IsEmpty()) rects_.push_back(r);
}

void TRegion::Subtract(const TRect& cut) {
  if (cut.IsEmpty()) return;
  std::vector<TRect> out;
  out.reserve(rects_.size() + 4);
  for (const TRect& r : rects_) {
    if (!r.Intersects(cut)) {
      out.push_back(r);
      continue;
    }
    // Up to four pieces remain: the bands above and below the cut, and the
    // parts left and right of it within the cut's rows.
    if (r.Top < cut.Top) out.push_back({r.Left, r.Top, r.Right, cut.Top});
    if (cut.Bottom < r.Bottom) out.push_back({r.Left, cut.Bottom, r.Right, r.Bottom});
    int top = std::max(r.Top, cut.Top), bottom = std::min(r.Bottom, cut.Bottom);
    if (r.Left < cut.Left) out.push_back({r.Left, top, cut.Left, bottom});
    if (cut.Right < r.Right) out.push_back({cut.Right, top, r.Right, bottom});
  }
  rects_ = std::move(out);
}

void TRegion::Subtract(const TRegion& other) {
  for (const TRect& r : other.rects_) Subtract(r);
}

}  // namespace kniga
