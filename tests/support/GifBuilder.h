// Builds small GIF files byte by byte for tests: exact control over blocks,
// disposal, transparency and broken data that no writer would produce.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kniga::test {

class TGifBuilder {
 public:
  // Logical screen with a global table of 2^bits colours (0: none).
  TGifBuilder(int width, int height, int bits, const std::vector<uint32_t>& colors = {});
  TGifBuilder& Control(int disposal, int delayCs, int transparentIndex = -1);
  TGifBuilder& Loop(int count);
  TGifBuilder& Comment(const std::string& text);
  // An image of one byte per pixel, LZW-coded with clear codes often enough
  // that codes stay at the minimum size plus one; with deferredClear, the
  // code size grows to 12 bits and the table fills up while literals go on,
  // and a clear code comes only 300 codes after it is full.
  TGifBuilder& Image(int left, int top, int width, int height, const std::vector<uint8_t>& pixels,
                     bool interlaced = false, const std::vector<uint32_t>& localColors = {}, int minCodeSize = 0,
                     bool deferredClear = false);
  TGifBuilder& Raw(const std::string& bytes);
  std::string Done() const { return data_ + ";"; }
  std::string Bytes() const { return data_; }  // without the trailer

 private:
  std::string data_;
  int globalBits_;
};

}  // namespace kniga::test
