/*
 * Draws test pictures from formulas and fixed seeds and encodes them as GIF, JPEG and PNG files
 * held in strings. A GIF takes two steps: a plan of frames with palette indices is built first,
 * then WriteGif lays out the blocks and passes each frame through EncodeLzw, whose codes
 * TCodeWriter packs into bits. JPEG and PNG have no plan: each row is computed and handed straight
 * to libjpeg or libpng. Every drawing owns its random generator, so calls share no state.
 */
#include "PictureGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace kniga::bench {
namespace {

// A small linear congruential generator: the same pictures on every run.
class TRandom {
 public:
  explicit TRandom(uint32_t seed) : s_(seed) {}
  uint32_t Next() {
    // The low bits of such a generator repeat after short periods, and callers use % and &, so the
    // lowest eight are dropped.
    s_ = s_ * 1664525u + 1013904223u;
    return s_ >> 8;
  }

 private:
  uint32_t s_;
};

// GIF stores numbers low byte first: 2000 is 0x07D0 and becomes D0 07.
void Put16(std::string& out, int v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}

// Codes least significant bit first, packed into sub-blocks of 255 bytes.
class TCodeWriter {
 public:
  explicit TCodeWriter(std::string& out) : out_(out) {}
  void Put(int code, int size) {
    // Fewer than 8 bits remain from the last call, so a 12-bit code fills at most 19 of the 32.
    // Put(256, 9) writes 00 and leaves one set bit; Put(5, 9) then makes 1 | 5 << 1 = 11, the next
    // byte.
    acc_ |= uint32_t(code) << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      Byte(uint8_t(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // Call once after the last code: it pads the partial byte with zero bits, writes the open block
  // and adds the zero length that ends the data.
  void Finish() {
    if (bits_ > 0) Byte(uint8_t(acc_ & 0xFF));
    acc_ = 0;
    bits_ = 0;
    Flush();
    out_ += char(0);
  }

 private:
  void Byte(uint8_t b) {
    block_[n_++] = b;
    if (n_ == 255) Flush();
  }
  void Flush() {
    if (n_ == 0) return;
    out_ += char(n_);
    out_.append(reinterpret_cast<const char*>(block_), n_);
    n_ = 0;
  }
  std::string& out_;
  uint8_t block_[255];
  size_t n_ = 0;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

// LZW with an open-addressed table of (prefix code, next index) -> code.
void EncodeLzw(std::string& out, const std::vector<uint8_t>& indices) {
  constexpr int minSize = 8, clear = 1 << minSize, end = clear + 1;
  // At most 4096 - 258 = 3838 strings are stored between clears, so a free slot is always left and
  // the probing ends.
  constexpr size_t slots = 1 << 14;
  std::vector<uint32_t> keys(slots);
  std::vector<uint16_t> codes(slots);
  out += char(minSize);
  TCodeWriter w(out);
  int size = minSize + 1, next = clear + 2;
  auto reset = [&] {
    std::fill(keys.begin(), keys.end(), 0u);
    size = minSize + 1;
    next = clear + 2;
  };
  reset();
  w.Put(clear, size);
  if (indices.empty()) {
    w.Put(end, size);
    w.Finish();
    return;
  }
  int prefix = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    const uint8_t c = indices[i];
    const uint32_t key = (uint32_t(prefix) << 8 | c) + 1;  // 0 marks a free slot
    size_t h = (key * 2654435761u) >> 18 & (slots - 1);
    while (keys[h] != 0 && keys[h] != key) h = (h + 1) & (slots - 1);
    if (keys[h] == key) {
      prefix = codes[h];
      continue;
    }
    w.Put(prefix, size);
    if (next < 4096) {
      keys[h] = key;
      codes[h] = uint16_t(next++);
      // A reader adds each string one code later than this side, so the width grows only when next
      // passes the limit: from 9 bits to 10 when next becomes 513.
      if (next > (1 << size) && size < 12) ++size;
    } else {
      // The clear code goes out at the old width, before reset returns it to 9 bits; c then starts
      // the first string of the new table.
      w.Put(clear, size);
      reset();
    }
    prefix = c;
  }
  w.Put(prefix, size);
  w.Put(end, size);
  w.Finish();
}

void Palette(std::array<uint8_t, 768>& colors) {
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    colors[size_t(3 * i)] = uint8_t(127.5 + 127.5 * std::sin(6.283 * t));
    colors[size_t(3 * i + 1)] = uint8_t(127.5 + 127.5 * std::sin(6.283 * t + 2.094));
    colors[size_t(3 * i + 2)] = uint8_t(127.5 + 127.5 * std::sin(6.283 * t + 4.189));
  }
}

}  // namespace

std::string WriteGif(const TGifPlan& plan) {
  std::string out = "GIF89a";
  Put16(out, plan.Width);
  Put16(out, plan.Height);
  out += char(0xF7);  // global table of 256 entries
  out += char(0);
  out += char(0);
  out.append(reinterpret_cast<const char*>(plan.Colors.data()), plan.Colors.size());
  if (plan.LoopCount >= 0) {
    // This text holds no zero byte, so it can be appended as a C string. A loop count of 0 means
    // endless repetition.
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    Put16(out, plan.LoopCount);
    out += char(0);
  }
  for (const TGifFramePlan& f : plan.Frames) {
    out += "\x21\xF9\x04";
    // Disposal sits in bits 2 to 4 and bit 0 marks a transparent index: disposal 3 with
    // transparency gives 0x0D.
    out += char((f.Disposal & 7) << 2 | (f.Transparent >= 0 ? 1 : 0));
    Put16(out, f.DelayCs);
    out += char(f.Transparent >= 0 ? f.Transparent : 0);
    out += char(0);
    out += char(0x2C);
    Put16(out, f.Left);
    Put16(out, f.Top);
    Put16(out, f.Width);
    Put16(out, f.Height);
    // No local colour table and no interlacing, so Indices must hold Width x Height entries in
    // plain row order.
    out += char(0);
    EncodeLzw(out, f.Indices);
  }
  out += char(0x3B);
  return out;
}

TGifPlan DrawingGif(int width, int height) {
  TGifPlan plan;
  plan.Width = width;
  plan.Height = height;
  Palette(plan.Colors);
  TGifFramePlan f;
  f.Width = width;
  f.Height = height;
  f.Indices.resize(size_t(width) * size_t(height));
  TRandom rnd(12345);
  const int cx = width / 2, cy = height / 3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t v;
      // The first test that holds wins. At 2000 x 2000 the grain fills rows 1501 to 1624. No value
      // exceeds 200, which leaves index 255 free for AnimationGif to use as transparent.
      const int dx = x - cx, dy = y - cy;
      if (y > height * 3 / 4 && y < height * 3 / 4 + height / 16)
        v = uint8_t(rnd.Next() & 0x3F);  // grain: short strings only
      else if (dx * dx + dy * dy < (width / 4) * (width / 4))
        v = uint8_t(128 + ((dx * dx + dy * dy) >> 9) % 64);  // rings
      else if ((x / 64 + y / 64) % 5 == 0)
        v = 200;  // flat blocks
      else
        v = uint8_t((x / 6 + y / 9) & 0x7F);  // bands
      f.Indices[size_t(y) * size_t(width) + size_t(x)] = v;
    }
  plan.Frames.push_back(std::move(f));
  return plan;
}

TGifPlan AnimationGif(int width, int height, int frames) {
  TGifPlan plan = DrawingGif(width, height);
  plan.LoopCount = 0;
  plan.Frames[0].Disposal = 1;
  plan.Frames[0].DelayCs = 10;
  const int fw = width / 3, fh = height / 3;
  for (int k = 1; k < frames; ++k) {
    TGifFramePlan f;
    f.Width = fw;
    f.Height = fh;
    // The remainder keeps the frame inside the picture: at width 640, fw is 213 and Left stays
    // within 0..426, so k = 12 gives 444 % 427 = 17.
    f.Left = (k * 37) % (width - fw);
    f.Top = (k * 53) % (height - fh);
    f.Disposal = k % 4;
    f.DelayCs = 5;
    f.Transparent = 255;
    f.Indices.resize(size_t(fw) * size_t(fh));
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        const int dx = 2 * x - fw, dy = 2 * y - fh;
        // An ellipse test on doubled coordinates, free of fractions. It needs 64 bits: at 640 x
        // 480 the corner's sum is 2322892800, beyond a 32-bit int.
        const bool inside = int64_t(dx) * dx * fh * fh + int64_t(dy) * dy * fw * fw < int64_t(fw) * fw * fh * fh;
        f.Indices[size_t(y) * size_t(fw) + size_t(x)] = inside ? uint8_t((k * 16 + x / 8 + y / 8) % 250) : 255;
      }
    plan.Frames.push_back(std::move(f));
  }
  return plan;
}

std::string WriteJpeg(int width, int height, int quality) {
  jpeg_compress_struct ci{};
  jpeg_error_mgr err{};
  ci.err = jpeg_std_error(&err);
  jpeg_create_compress(&ci);
  // Null and 0 make libjpeg allocate the buffer itself. It then belongs to this function, as
  // jpeg_destroy_compress does not free it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&ci, &buffer, &size);
  ci.image_width = JDIMENSION(width);
  ci.image_height = JDIMENSION(height);
  ci.input_components = 3;
  ci.in_color_space = JCS_RGB;
  jpeg_set_defaults(&ci);
  jpeg_set_quality(&ci, quality, TRUE);
  jpeg_start_compress(&ci, TRUE);
  std::vector<JSAMPLE> row(size_t(width) * 3);
  TRandom rnd(777);
  while (ci.next_scanline < ci.image_height) {
    const int y = int(ci.next_scanline);
    for (int x = 0; x < width; ++x) {
      const double sky = double(y) / height, across = double(x) / width;
      const int grain = int(rnd.Next() % 9) - 4;
      int r = int(60 + 150 * sky + 30 * std::sin(across * 20)) + grain;
      int g = int(90 + 100 * across + 40 * std::cos(sky * 13)) + grain;
      int b = int(200 - 120 * sky) + grain;
      const int dx = x - width / 3, dy = y - height / 2;
      if (dx * dx + dy * dy < (height / 5) * (height / 5)) r = 240, g = 200 + grain, b = 40;  // a sun
      JSAMPLE* p = &row[size_t(x) * 3];
      p[0] = JSAMPLE(std::clamp(r, 0, 255));
      p[1] = JSAMPLE(std::clamp(g, 0, 255));
      p[2] = JSAMPLE(std::clamp(b, 0, 255));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&ci, rows, 1);
  }
  jpeg_finish_compress(&ci);
  jpeg_destroy_compress(&ci);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}


namespace {

void AppendPng(png_structp png, png_bytep data, size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

}  // namespace

std::string WritePng(int width, int height) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back here, and the caller gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(width) * 4);
  TRandom rnd(4242);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double across = double(x) / width, down = double(y) / height;
      const int grain = int(rnd.Next() % 7) - 3;
      png_byte* p = &row[size_t(x) * 4];
      // Red needs the clamp: near the right edge it can reach 262, which would wrap to 6 in a
      // byte.
      p[0] = png_byte(std::clamp(int(40 + 200 * across + 20 * std::sin(down * 17)) + grain, 0, 255));
      p[1] = png_byte(std::clamp(int(220 - 150 * down) + grain, 0, 255));
      p[2] = png_byte(std::clamp(int(120 + 100 * std::cos(across * 9)) + grain, 0, 255));
      // A clear border, a soft edge inside it, and an opaque middle.
      const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
      // At width 2000 the clear border is 100 pixels: edge 100 still gives 0, 101 gives 4, and
      // from 164 on the pixel is opaque.
      p[3] = png_byte(edge < width / 20 ? 0 : std::min(255, (edge - width / 20) * 4));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace kniga::bench
