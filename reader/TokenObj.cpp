/*
 * Keeps characters and source positions in step: a new stretch begins only where a position is not
 * lastPos_ + 1, and lookups count on from a stretch's start.
 */
#include "reader/TokenObj.h"

#include <algorithm>

namespace kniga {

void TokenObj::AddRun(const char* chars, size_t n, int firstPos) {
  // An empty run must stop here, or it would add a stretch without characters and set lastPos_ to
  // firstPos - 1.
  if (n == 0) return;
  if (stretches_.empty() || firstPos != lastPos_ + 1) stretches_.push_back({Count(), firstPos});
  chars_.append(chars, n);
  lastPos_ = firstPos + int(n) - 1;
}

void TokenObj::Clear() {
  chars_.clear();
  stretches_.clear();
  lastPos_ = 0;
}

void TokenObj::Append(const TokenObj& other) {
  if (other.Empty()) return;
  const int offset = Count();
  for (const Stretch& s : other.stretches_) {
    // The first stretch may simply continue this token's last one.
    if (&s == &other.stretches_.front() && !stretches_.empty() && s.Pos == lastPos_ + 1) continue;
    stretches_.push_back({s.Index + offset, s.Pos});
  }
  chars_.append(other.chars_);
  lastPos_ = other.lastPos_;
}

std::vector<int> TokenObj::Positions() const {
  std::vector<int> out(chars_.size());
  for (size_t k = 0; k < stretches_.size(); ++k) {
    const int end = k + 1 < stretches_.size() ? stretches_[k + 1].Index : Count();
    for (int i = stretches_[k].Index; i < end; ++i) out[size_t(i)] = stretches_[k].Pos + (i - stretches_[k].Index);
  }
  return out;
}

// Finds the last stretch starting at or before index. With stretches {0,10} and {3,20}, index 4
// gives 20 + (4 - 3) = 21.
int TokenObj::PositionAt(int index) const {
  auto it = std::upper_bound(stretches_.begin(), stretches_.end(), index,
                             [](int i, const Stretch& s) { return i < s.Index; });
  if (it == stretches_.begin()) return 0;
  --it;
  return it->Pos + (index - it->Index);
}

// Rebuilds the whole token, since a removal can split a stretch: positions 5, 6, 7 without the
// middle one become two stretches.
void TokenObj::Delete(int i) {
  if (i < 1 || i > Count()) return;
  std::vector<int> pos = Positions();
  pos.erase(pos.begin() + (i - 1));
  std::string chars = std::move(chars_);
  chars.erase(size_t(i - 1), 1);
  Clear();
  for (size_t k = 0; k < chars.size(); ++k) AddChar(uint8_t(chars[k]), pos[k]);
}

void TokenObj::Replace(int i, uint8_t ch) {
  if (i < 1 || i > Count()) return;
  chars_[size_t(i - 1)] = char(ch);
}

}  // namespace kniga
