/*
 * Decodes a Windows or OS/2 bitmap held in memory into an image of 0xRRGGBB pixels. ReadBmp checks
 * the signature, has ReadHeader fill a THeader, reads the palette and then hands both to the
 * run-length or the uncompressed decoder. The order matters: the palette's length depends on the
 * header, and the pixel position may depend on the palette. Bytes are fetched through TBytes,
 * whose getters check nothing, so a range has to be tested with Has before it is read. Any failure
 * gives an empty result, not a partly drawn image.
 */
#include "images/BmpReader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "images/ImageTypes.h"

namespace kniga {
namespace {

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

class TBytes {
 public:
  explicit TBytes(std::string_view d) : d_(d) {}
  size_t Size() const { return d_.size(); }
  // Subtracts instead of adding, so a huge n cannot wrap round. With 10 bytes, pos 8 and n 3 the
  // test is 3 <= 2, which fails; a pos beyond the end fails first.
  bool Has(size_t pos, size_t n) const { return pos <= d_.size() && n <= d_.size() - pos; }
  // The cast keeps bytes from 0x80 up from turning negative where char is signed. The wider
  // getters build on this one, low byte first, whatever the machine's own byte order or alignment.
  uint8_t U8(size_t pos) const { return uint8_t(d_[pos]); }
  uint16_t U16(size_t pos) const { return uint16_t(U8(pos) | (U8(pos + 1) << 8)); }
  uint32_t U32(size_t pos) const { return uint32_t(U16(pos)) | (uint32_t(U16(pos + 2)) << 16); }
  int32_t I32(size_t pos) const { return int32_t(U32(pos)); }

 private:
  std::string_view d_;
};

// One colour channel described by a bit mask, widened to 8 bits by
// repeating its bits (5-bit 0x1F becomes 0xFF, 0x10 becomes 0x84).
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  explicit TChannel(uint32_t mask = 0) : Mask(mask) {
    if (mask) {
      Shift = std::countr_zero(mask);
      // Counts from the lowest to the highest set bit, gaps included. Mask 0x7C00 has Shift 10,
      // leaving 0x1F with 27 leading zeros, so 5 bits.
      Bits = std::min(32 - std::countl_zero(mask >> Shift), 32);
    }
  }
  uint32_t Of(uint32_t v) const {
    // A channel without a mask reads as 0; without this return the loop below would never advance.
    if (!Bits) return 0;
    uint32_t x = (v & Mask) >> Shift;
    if (Bits >= 8) return (x >> (Bits - 8)) & 0xFF;
    uint32_t out = 0;
    // Lays copies of the value side by side from the top bit down. For 6-bit 0x21 the first copy
    // is 0x84, the second adds 0x02, giving 0x86.
    for (int filled = 0; filled < 8; filled += Bits) out |= (x << (8 - Bits)) >> filled;
    return out & 0xFF;
  }
};

struct THeader {
  // Kept in 64 bits so that a height of -2147483648 can be negated without overflow.
  int64_t Width = 0, Height = 0;
  bool TopDown = false;
  int Bits = 0;
  uint32_t Compression = BI_RGB;
  uint32_t ColorsUsed = 0;
  bool Core = false;  // 3-byte palette entries
  uint32_t Masks[3] = {};
  bool HasMasks = false;
};

// Returns false for a malformed or unsupported header; h and paletteAt are to be used only after
// true. Offsets count from the start of the file, whose own header takes 14 bytes.
bool ReadHeader(const TBytes& b, THeader& h, size_t& paletteAt) {
  if (!b.Has(0, 18)) return false;
  const uint32_t size = b.U32(14);
  // Once the whole header is known to be present, the reads below need only a test of its size.
  if (size < 12 || !b.Has(14, size)) return false;
  if (size == 12) {
    h.Core = true;
    h.Width = b.U16(18);
    h.Height = int16_t(b.U16(20));
    h.Bits = b.U16(24);
  } else if (size >= 16) {
    h.Width = b.I32(18);
    h.Height = b.I32(22);
    h.Bits = b.U16(28);
    if (size >= 20) h.Compression = b.U32(30);
    // Short headers keep the defaults. This field ends at byte 50, which is 14 + 36, hence the
    // limit.
    if (size >= 36) h.ColorsUsed = b.U32(46);
    // OS/2 2.x headers (16 to 64 bytes, 40 excepted) number compressions
    // differently above RLE4: 3 is Huffman, 4 is RLE24, neither supported.
    const bool os2 = size == 64 || (size >= 16 && size < 40) || (size > 40 && size < 52);
    if (os2 && h.Compression > BI_RLE4) return false;
    if (size >= 52) {
      for (int i = 0; i < 3; ++i) h.Masks[i] = b.U32(54 + 4 * size_t(i));
      h.HasMasks = true;
    }
  } else {
    return false;
  }
  paletteAt = 14 + size;
  if (h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS) {
    // A 40-byte header has its masks after it, so the palette starts 12 or 16 bytes later. The
    // fourth mask is stepped over and not used.
    if (size == 40) {
      const size_t n = h.Compression == BI_ALPHABITFIELDS ? 4 : 3;
      if (!b.Has(paletteAt, 4 * n)) return false;
      for (size_t i = 0; i < 3; ++i) h.Masks[i] = b.U32(paletteAt + 4 * i);
      h.HasMasks = true;
      paletteAt += 4 * n;
    }
    if (!h.HasMasks || (h.Bits != 16 && h.Bits != 32)) return false;
  } else if (h.Compression == BI_RLE8) {
    if (h.Bits != 8) return false;
  } else if (h.Compression == BI_RLE4) {
    if (h.Bits != 4) return false;
  } else if (h.Compression != BI_RGB) {
    return false;
  }
  if (h.Height < 0) {
    h.TopDown = true;
    h.Height = -h.Height;
    if (h.Compression == BI_RLE8 || h.Compression == BI_RLE4) return false;
  }
  switch (h.Bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  // The later casts of width and height to int rely on this check.
  return ImageSizeAcceptable(h.Width, h.Height);
}

std::vector<uint32_t> ReadPalette(const TBytes& b, const THeader& h, size_t at, size_t dataAt) {
  std::vector<uint32_t> pal;
  if (h.Bits > 8) return pal;
  size_t n = size_t(1) << h.Bits;
  // Zero means a full table, and a count above what the bit depth can index is ignored.
  if (h.ColorsUsed > 0 && h.ColorsUsed < n) n = h.ColorsUsed;
  const size_t step = h.Core ? 3 : 4;
  for (size_t i = 0; i < n; ++i) {
    const size_t p = at + i * step;
    // The table ends where the pixels begin, whatever the header claims.
    if (!b.Has(p, 3) || (dataAt > at && p + 3 > dataAt)) break;
    pal.push_back((uint32_t(b.U8(p + 2)) << 16) | (uint32_t(b.U8(p + 1)) << 8) | b.U8(p));
  }
  return pal;
}

// Indices beyond the table draw black rather than reading past it.
uint32_t PaletteColor(const std::vector<uint32_t>& pal, unsigned index) {
  return index < pal.size() ? pal[index] : 0;
}

bool ReadUncompressed(const TBytes& b, const THeader& h, const std::vector<uint32_t>& pal, size_t at,
                      TPixelImage& img) {
  const int w = int(h.Width), ht = int(h.Height);
  // Rows are padded to whole 4-byte units. Three 24-bit pixels need 72 bits: the stride is 103 /
  // 32 * 4 = 12 bytes, the last row just 9.
  const size_t stride = ((size_t(h.Bits) * size_t(w) + 31) / 32) * 4;
  // The last row needs only its pixels, not its padding.
  const size_t lastRow = (size_t(h.Bits) * size_t(w) + 7) / 8;
  // This single test covers the pixel reads in the loops below.
  if (!b.Has(at, stride * size_t(ht - 1) + lastRow)) return false;
  uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  if (h.Bits == 16) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  if (h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS)
    for (int i = 0; i < 3; ++i) masks[i] = h.Masks[i];
  const TChannel r(masks[0]), g(masks[1]), bl(masks[2]);
  for (int row = 0; row < ht; ++row) {
    const size_t p = at + stride * size_t(row);
    // Rows are stored from the bottom up unless the header's height was negative.
    const int y = h.TopDown ? row : ht - 1 - row;
    uint32_t* out = &img.At(0, y);
    switch (h.Bits) {
      case 1:
        // The leftmost pixel sits in the highest bit: x = 9 reads byte 1 shifted by 6. The 4-bit
        // case likewise takes the high half first.
        for (int x = 0; x < w; ++x) out[x] = PaletteColor(pal, (b.U8(p + size_t(x) / 8) >> (7 - x % 8)) & 1);
        break;
      case 4:
        for (int x = 0; x < w; ++x) out[x] = PaletteColor(pal, (b.U8(p + size_t(x) / 2) >> (x % 2 ? 0 : 4)) & 15);
        break;
      case 8:
        for (int x = 0; x < w; ++x) out[x] = PaletteColor(pal, b.U8(p + size_t(x)));
        break;
      case 16:
        for (int x = 0; x < w; ++x) {
          const uint32_t v = b.U16(p + 2 * size_t(x));
          out[x] = (r.Of(v) << 16) | (g.Of(v) << 8) | bl.Of(v);
        }
        break;
      case 24:
        for (int x = 0; x < w; ++x) {
          const size_t q = p + 3 * size_t(x);
          out[x] = (uint32_t(b.U8(q + 2)) << 16) | (uint32_t(b.U8(q + 1)) << 8) | b.U8(q);
        }
        break;
      case 32:
        for (int x = 0; x < w; ++x) {
          const uint32_t v = b.U32(p + 4 * size_t(x));
          out[x] = (r.Of(v) << 16) | (g.Of(v) << 8) | bl.Of(v);
        }
        break;
    }
  }
  return true;
}

// RLE4 and RLE8. Pixels the stream skips (deltas, early line ends) keep the
// first palette colour. The stream must reach the end-of-picture code or
// the last row; a stream that stops earlier is a truncated file.
bool ReadRle(const TBytes& b, const THeader& h, const std::vector<uint32_t>& pal, size_t at, TPixelImage& img) {
  const int w = int(h.Width), ht = int(h.Height);
  const bool four = h.Compression == BI_RLE4;
  std::fill(img.Pixels.begin(), img.Pixels.end(), PaletteColor(pal, 0));
  int x = 0, row = 0;  // row counts from the bottom
  size_t p = at;
  auto put = [&](unsigned index) {
    if (x < w && row < ht) img.At(x, ht - 1 - row) = PaletteColor(pal, index);
    // Pixels beyond the row's end are dropped, and x stops at w + 1 however long the run is.
    if (x <= w) ++x;
  };
  while (row < ht) {
    if (!b.Has(p, 2)) return false;
    const unsigned count = b.U8(p), value = b.U8(p + 1);
    p += 2;
    if (count > 0) {
      // In RLE4 a run alternates the two halves of its byte: count 5 with 0x12 draws 1, 2, 1, 2,
      // 1.
      for (unsigned i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (!b.Has(p, 2)) return false;
      // A delta moves right and up. A row beyond the top ends the loop, which counts as success.
      x = std::min(x + b.U8(p), w);
      row += b.U8(p + 1);
      p += 2;
    } else {
      // Here value is a count of literal pixels, 3 to 255. Five RLE4 pixels take 3 bytes, and the
      // skip below rounds that to 4, since literal runs fill whole 16-bit words.
      const size_t bytes = four ? (value + 1) / 2 : value;
      if (!b.Has(p, bytes)) return false;
      for (unsigned i = 0; i < value; ++i) {
        const unsigned byte = b.U8(p + (four ? i / 2 : i));
        put(four ? (i % 2 ? byte & 15 : byte >> 4) : byte);
      }
      p += (bytes + 1) & ~size_t(1);
    }
  }
  return true;
}

}  // namespace

std::optional<TPixelImage> ReadBmp(std::string_view data) {
  const TBytes b(data);
  if (!b.Has(0, 2) || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  THeader h;
  size_t paletteAt = 0;
  if (!ReadHeader(b, h, paletteAt)) return std::nullopt;
  // Within the 18 bytes ReadHeader has checked. A zero offset does not cut the palette short, as
  // ReadPalette heeds it only when it lies beyond the table's start.
  size_t dataAt = b.U32(10);
  const std::vector<uint32_t> pal = ReadPalette(b, h, paletteAt, dataAt);
  // An indexed picture needs at least one colour; a table that is merely short is accepted, and
  // the missing entries draw black.
  if (h.Bits <= 8 && pal.empty()) return std::nullopt;
  // Some writers leave the offset zero; the pixels then follow the palette.
  if (dataAt == 0) dataAt = paletteAt + pal.size() * (h.Core ? 3 : 4);
  if (dataAt >= b.Size()) return std::nullopt;
  TPixelImage img(int(h.Width), int(h.Height));
  const bool ok = (h.Compression == BI_RLE8 || h.Compression == BI_RLE4) ? ReadRle(b, h, pal, dataAt, img)
                                                                          : ReadUncompressed(b, h, pal, dataAt, img);
  if (!ok) return std::nullopt;
  return img;
}

}  // namespace kniga
