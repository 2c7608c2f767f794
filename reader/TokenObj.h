// A run of single-byte characters that remembers, for every character, the
// offset in the page source it came from.
//
// The reader fills one of these for every text symbol and text sections take
// it over whole; the positions let a selection or a "#name" jump map between
// what is shown and where it stands in the source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kniga {

class TokenObj {
 public:
  TokenObj() = default;

  void AddChar(uint8_t ch, int sourcePos) {
    chars_.push_back(char(ch));
    positions_.push_back(sourcePos);
  }
  // Adds `n` characters that stand one after another in the source from
  // `firstPos` on.
  void AddRun(const char* chars, size_t n, int firstPos);
  void Clear();
  void Append(const TokenObj& other);
  // `i` counts from 1, as the text sections count their characters; an index
  // outside 1..Count() is ignored.
  void Delete(int i);
  void Replace(int i, uint8_t ch);

  int Count() const { return int(chars_.size()); }
  bool Empty() const { return chars_.empty(); }
  // The characters as one string (page bytes, not UTF-8).
  const std::string& AsString() const { return chars_; }
  // Source positions, one per character, indexed from 0.
  const std::vector<int>& Positions() const { return positions_; }
  // 0-based access to one character and its source position.
  uint8_t CharAt(int index) const { return uint8_t(chars_[size_t(index)]); }
  int PositionAt(int index) const { return positions_[size_t(index)]; }

 private:
  std::string chars_;
  std::vector<int> positions_;
};

}  // namespace kniga
