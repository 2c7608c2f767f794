#include "images/PngReader.h"

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include "images/ImageTypes.h"

namespace kniga {
namespace {

// Ancillary chunks nothing here looks at: colour management and gamma
// (ignored, as browsers of the period did), text, histograms, times. Telling
// libpng to drop them unread also keeps their compressed payloads from being
// inflated at all.
const png_byte kIgnoredChunks[] = {
    'g', 'A', 'M', 'A', 0, 'c', 'H', 'R', 'M', 0, 's', 'R', 'G', 'B', 0, 'i', 'C', 'C', 'P', 0,
    't', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0, 's', 'P', 'L', 'T', 0,
    'h', 'I', 'S', 'T', 0, 'b', 'K', 'G', 'D', 0, 'p', 'H', 'Y', 's', 0, 's', 'B', 'I', 'T', 0,
    't', 'I', 'M', 'E', 0, 'e', 'X', 'I', 'f', 0, 'o', 'F', 'F', 's', 0, 'p', 'C', 'A', 'L', 0,
    's', 'C', 'A', 'L', 0,
};

// Largest ancillary chunk libpng may allocate for (palettes and tRNS are far
// below it).
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

// Everything that must survive a longjmp lives here, outside the function
// that calls setjmp.
struct TPngState {
  std::jmp_buf Jump;
  std::string_view Data;
  size_t Pos = 0;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  TPixelImage Image;
  int RowsDone = 0;  // complete rows of a non-interlaced picture
  bool Interlaced = false;
  bool AlphaChannel = false;
  uint32_t AlphaAnd = 0xFFFFFFFFu;  // AND of the pixels read, for "all opaque"
};

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<TPngState*>(png_get_error_ptr(png))->Jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, size_t n) {
  auto* s = static_cast<TPngState*>(png_get_io_ptr(png));
  if (n > s->Data.size() - s->Pos) png_error(png, "truncated");
  std::memcpy(out, s->Data.data() + s->Pos, n);
  s->Pos += n;
}

bool Decode(TPngState& s) {
  png_structp png = s.Png;
  png_infop info = s.Info;
  if (setjmp(s.Jump)) return false;
  png_set_read_fn(png, &s, ReadData);
  // A file can declare any size in a few bytes: libpng refuses the header
  // before anything of that size is allocated.
  png_set_user_limits(png, MaxImageSide, MaxImageSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, 128);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, int(sizeof kIgnoredChunks / 5));
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Generated inputs almost never carry valid checksums; checking them would
  // keep the fuzzer out of everything behind the first chunk.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
  png_read_info(png, info);

  png_uint_32 w = 0, h = 0;
  int depth = 0, color = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
  if (!ImageSizeAcceptable(w, h)) return false;

  // Everything becomes eight-bit RGBA in the byte order of our pixels.
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (trns) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  s.AlphaChannel = trns || (color & PNG_COLOR_MASK_ALPHA) != 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  if (s.AlphaChannel)
    png_set_swap_alpha(png);
  else
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#else
  png_set_bgr(png);
  // An opaque picture gets a clear top byte straight away.
  if (!s.AlphaChannel) png_set_filler(png, 0, PNG_FILLER_AFTER);
#endif
  const int passes = png_set_interlace_handling(png);
  s.Interlaced = passes > 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) return false;

  // Pixels the data never reaches stay 0: transparent.
  s.Image = TPixelImage(int(w), int(h));
  for (int pass = 0; pass < passes; ++pass) {
    const bool last = pass == passes - 1;
    for (int y = 0; y < int(h); ++y) {
      uint32_t* row = &s.Image.At(0, y);
      png_read_row(png, reinterpret_cast<png_bytep>(row), nullptr);
      if (!last) continue;
      s.RowsDone = y + 1;
      if (s.AlphaChannel && !s.Interlaced) {
        // The row is still in the cache: note whether any pixel lets light through.
        uint32_t a = 0xFFFFFFFFu;
        for (int x = 0; x < int(w); ++x) a &= row[x];
        s.AlphaAnd &= a;
      }
    }
  }
  return true;
}

void ClearAlpha(TPixelImage& image) {
  for (uint32_t& p : image.Pixels) p &= 0x00FFFFFFu;
}

}  // namespace

std::optional<TPixelImage> ReadPng(std::string_view data) {
  if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) != 0)
    return std::nullopt;
  TPngState s;
  s.Data = data;
  s.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (!s.Png) return std::nullopt;
  s.Info = png_create_info_struct(s.Png);
  if (!s.Info) {
    png_destroy_read_struct(&s.Png, nullptr, nullptr);
    return std::nullopt;
  }
  bool ok = false;
  try {
    ok = Decode(s);
  } catch (const std::bad_alloc&) {
    s.Image = TPixelImage();
  }
  png_destroy_read_struct(&s.Png, &s.Info, nullptr);
  TPixelImage& image = s.Image;
  if (image.IsEmpty()) return std::nullopt;
  if (!ok) {
    // Broken off: the complete rows of a plain picture are kept, the rest is
    // left transparent. Interlaced pictures hold only scattered pixels then.
    if (s.Interlaced || s.RowsDone == 0) return std::nullopt;
    if (!s.AlphaChannel)
      for (int y = 0; y < s.RowsDone; ++y)
        for (int x = 0; x < image.Width; ++x) image.At(x, y) |= 0xFF000000u;
    image.HasAlpha = true;
    return std::move(image);
  }
  if (!s.AlphaChannel) return std::move(image);
  if (s.Interlaced)
    for (uint32_t p : image.Pixels) s.AlphaAnd &= p;
  if ((s.AlphaAnd >> 24) == 0xFF)
    ClearAlpha(image);
  else
    image.HasAlpha = true;
  return std::move(image);
}

}  // namespace kniga
