// A run of single-byte characters that remembers, for every character, the
// offset in the page source it came from.
//
// The reader fills one of these for every text symbol and text sections take
// it over whole; the positions let a selection or a "#name" jump map between
// what is shown and where it stands in the source. Text mostly comes from
// the source byte after byte, so the positions are kept as stretches: only
// where a character does not follow the one before in the source (an entity,
// collapsed white space) does a new stretch begin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kniga {

class TokenObj {
 public:
  // From character Index on, character i came from source offset
  // Pos + (i - Index), up to the next stretch.
  struct Stretch {
    int Index;
    int Pos;
    bool operator==(const Stretch&) const = default;
  };

  TokenObj() = default;

  void AddChar(uint8_t ch, int sourcePos) {
    if (stretches_.empty() || sourcePos != lastPos_ + 1) stretches_.push_back({Count(), sourcePos});
    chars_.push_back(char(ch));
    lastPos_ = sourcePos;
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
  const std::vector<Stretch>& Stretches() const { return stretches_; }
  // Source positions, one per character, indexed from 0.
  std::vector<int> Positions() const;
  // 0-based access to one character and its source position.
  uint8_t CharAt(int index) const { return uint8_t(chars_[size_t(index)]); }
  int PositionAt(int index) const;

 private:
  std::string chars_;
  std::vector<Stretch> stretches_;
  int lastPos_ = 0;  // source position of the last character
};

}  // namespace kniga
