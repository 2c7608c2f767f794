#include "reader/TokenObj.h"

namespace kniga {

void TokenObj::AddRun(const char* chars, size_t n, int firstPos) {
  chars_.append(chars, n);
  const size_t at = positions_.size();
  positions_.resize(at + n);
  for (size_t i = 0; i < n; ++i) positions_[at + i] = firstPos + int(i);
}

void TokenObj::Clear() {
  chars_.clear();
  positions_.clear();
}

void TokenObj::Append(const TokenObj& other) {
  chars_.append(other.chars_);
  positions_.insert(positions_.end(), other.positions_.begin(), other.positions_.end());
}

void TokenObj::Delete(int i) {
  if (i < 1 || i > Count()) return;
  chars_.erase(size_t(i - 1), 1);
  positions_.erase(positions_.begin() + (i - 1));
}

void TokenObj::Replace(int i, uint8_t ch) {
  if (i < 1 || i > Count()) return;
  chars_[size_t(i - 1)] = char(ch);
}

}  // namespace kniga
