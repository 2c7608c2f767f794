#include "reader/TokenObj.h"

namespace kniga {

namespace {
// Most text symbols are at most 100 characters and preformatted runs are
// flushed at 200, so this covers nearly every token without regrowth.
constexpr size_t kInitialCapacity = 300;
}  // namespace

TokenObj::TokenObj() {
  chars_.reserve(kInitialCapacity);
  positions_.reserve(kInitialCapacity);
}

void TokenObj::AddChar(uint8_t ch, int sourcePos) {
  chars_.push_back(char(ch));
  positions_.push_back(sourcePos);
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
