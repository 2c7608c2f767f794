// A source of raw single-byte characters with one character of look-ahead.
//
// The style-sheet reader pulls characters through this interface, so the
// same parser reads a STYLE element straight out of the page tokenizer and a
// linked sheet out of a string.
#pragma once

#include <cstdint>

namespace kniga {

constexpr uint8_t EofChar = 26;  // the reader's end-of-input mark

class TCharSource {
 public:
  virtual ~TCharSource() = default;
  // Takes the next character (line ends folded to 13, tabs to spaces) and
  // returns it; EofChar at the end.
  virtual uint8_t GetChar() = 0;
  // The next raw character without taking it; EofChar at the end.
  virtual uint8_t PeekChar() = 0;
  // The character last returned by GetChar.
  virtual uint8_t Current() const = 0;
};

}  // namespace kniga
