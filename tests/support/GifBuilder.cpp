/*
 * Appends the blocks of a GIF to one string in the order of the calls, so a test must call Control
 * right before the Image it applies to. Numbers go out low byte first. Image packs its pixels into
 * LZW codes that are literals only, and it has to follow the decoder's table growth, because the
 * decoder widens its codes on its own count.
 */
#include "support/GifBuilder.h"

#include <algorithm>

namespace kniga::test {
namespace {

void Put16(std::string& s, int v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}

void PutTable(std::string& s, int bits, const std::vector<uint32_t>& colors) {
  for (int i = 0; i < (1 << bits); ++i) {
    // Colours missing from the list become black, as the table must hold exactly 2^bits entries.
    const uint32_t c = i < int(colors.size()) ? colors[size_t(i)] : 0;
    s += char((c >> 16) & 0xFF);
    s += char((c >> 8) & 0xFF);
    s += char(c & 0xFF);
  }
}

// Smallest table size that holds n colours, at least one bit: 2 gives 1, 5 gives 3.
int BitsFor(size_t n) {
  int bits = 1;
  while ((size_t(1) << bits) < n) ++bits;
  return bits;
}

}  // namespace

TGifBuilder::TGifBuilder(int width, int height, int bits, const std::vector<uint32_t>& colors)
    : data_("GIF89a"), globalBits_(bits) {
  Put16(data_, width);
  Put16(data_, height);
  data_ += char(bits > 0 ? 0x80 | (bits - 1) : 0);
  // Zero bytes are added as characters; a string literal would end at the zero and add nothing.
  data_ += '\0';
  data_ += '\0';
  if (bits > 0) PutTable(data_, bits, colors);
}

TGifBuilder& TGifBuilder::Control(int disposal, int delayCs, int transparentIndex) {
  data_ += "\x21\xF9\x04";
  data_ += char((disposal << 2) | (transparentIndex >= 0 ? 1 : 0));
  Put16(data_, delayCs);
  data_ += char(transparentIndex >= 0 ? transparentIndex : 0);
  data_ += '\0';
  return *this;
}

TGifBuilder& TGifBuilder::Loop(int count) {
  data_ += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
  Put16(data_, count);
  data_ += '\0';
  return *this;
}

TGifBuilder& TGifBuilder::Comment(const std::string& text) {
  data_ += "\x21\xFE";
  // The length is a single byte, so the text can have at most 255 bytes.
  data_ += char(text.size());
  data_ += text;
  data_ += '\0';
  return *this;
}

TGifBuilder& TGifBuilder::Raw(const std::string& bytes) {
  data_ += bytes;
  return *this;
}

TGifBuilder& TGifBuilder::Image(int left, int top, int width, int height, const std::vector<uint8_t>& pixels,
                                bool interlaced, const std::vector<uint32_t>& localColors, int minCodeSize,
                                bool deferredClear) {
  data_ += ',';
  Put16(data_, left);
  Put16(data_, top);
  Put16(data_, width);
  Put16(data_, height);
  const int localBits = localColors.empty() ? 0 : BitsFor(localColors.size());
  data_ += char((localBits ? 0x80 | (localBits - 1) : 0) | (interlaced ? 0x40 : 0));
  if (localBits) PutTable(data_, localBits, localColors);
  const int m = minCodeSize ? minCodeSize : std::max(2, localBits ? localBits : globalBits_);
  data_ += char(m);
  // Every pixel as a literal code, with a clear code before the table would
  // grow the code size.
  std::string packed;
  uint32_t acc = 0;
  int nbits = 0;
  int size = m + 1;
  // Codes are packed from the low bit up, and bits that do not fill a byte wait in acc for the
  // next code.
  auto emit = [&](int code) {
    acc |= uint32_t(code) << nbits;
    nbits += size;
    while (nbits >= 8) {
      packed += char(acc & 0xFF);
      acc >>= 8;
      nbits -= 8;
    }
  };
  const int clear = 1 << m;
  // For m = 2 the clear code is 4 and codes have 3 bits, so room is 8 - 6 = 2 literals between
  // clears.
  const int room = (1 << size) - (clear + 2);  // literals before the size would grow
  int sinceClear = 0;
  emit(clear);
  // Each code after the first adds a table entry, as the decoder counts.
  // The table stays full for 300 codes, then a clear code starts it afresh.
  int next = clear + 2, limit = 1 << size, full = 0;
  bool first = true;  // the first code after a clear adds no entry
  for (size_t i = 0; deferredClear && i < pixels.size(); ++i) {
    emit(pixels[i]);
    if (first) {
      first = false;
    } else if (next >= 4096) {
      if (++full == 300) {
        emit(clear);
        size = m + 1;
        limit = 1 << size;
        next = clear + 2;
        full = 0;
        first = true;
      }
    } else if (++next >= limit && limit < 4096) {
      limit *= 2;
      ++size;
    }
  }
  for (uint8_t p : deferredClear ? std::vector<uint8_t>{} : pixels) {
    if (sinceClear >= room) {
      emit(clear);
      sinceClear = 0;
    }
    emit(p);
    ++sinceClear;
  }
  emit(clear + 1);
  if (nbits > 0) packed += char(acc & 0xFF);
  // Data goes out in sub-blocks of at most 255 bytes: 600 bytes become 255, 255 and 90. The zero
  // byte after the loop ends the chain.
  for (size_t i = 0; i < packed.size(); i += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - i);
    data_ += char(n);
    data_ += packed.substr(i, n);
  }
  data_ += '\0';
  return *this;
}

}  // namespace kniga::test
