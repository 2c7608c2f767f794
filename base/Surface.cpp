#include "base/Surface.h"

#include <algorithm>

namespace kniga {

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
