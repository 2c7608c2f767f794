#include "images/JpegReader.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "images/EngineImages.h"
#include "images/ImageTypes.h"

namespace kniga {
namespace {

// Clears the top byte of n pixels. The decoder fills it with 255 and our
// pixels keep it clear; on a large picture this pass is a real share of the
// decode, so it goes four pixels at a time where the processor allows.
void ClearTopBytes(uint32_t* px, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
  for (; x + 4 <= n; x += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(px + x);
    _mm_storeu_si128(p, _mm_and_si128(_mm_loadu_si128(p), mask));
  }
#endif
  for (; x < n; ++x) px[x] &= 0x00FFFFFFu;
}

struct TJpegError {
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
  bool Truncated;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->Jump, 1);
}

// Warnings are not shown; a premature end of the data marks the picture as
// truncated (libjpeg would fill the rest with grey).
void OnMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
  if (level < 0 && err->Mgr.msg_code == JWRN_JPEG_EOF) err->Truncated = true;
}

void NoOutput(j_common_ptr) {}

// Everything that must survive a longjmp lives here, outside the function
// that calls setjmp.
struct TJpegState {
  jpeg_decompress_struct Info{};
  TJpegError Error{};
  std::vector<JSAMPLE> Palette[3];
  JSAMPROW PaletteRows[3] = {};
  std::vector<JSAMPLE> Row;
  TPixelImage Image;
};

bool Decode(TJpegState& s, std::string_view data) {
  jpeg_decompress_struct& ci = s.Info;
  if (setjmp(s.Error.Jump)) return false;
  jpeg_create_decompress(&ci);
  jpeg_mem_src(&ci, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&ci, TRUE) != JPEG_HEADER_OK) return false;
  if (!ImageSizeAcceptable(ci.image_width, ci.image_height)) return false;

  const bool cmyk = ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK;
  const bool grey = ci.jpeg_color_space == JCS_GRAYSCALE;
  ci.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  const bool quantize = DisplayColorBits() <= 8 && !cmyk;
#if defined(JCS_EXTENSIONS) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Colour pictures on a true-colour display: the decoder can write blue,
  // green, red and a filler byte, which is our pixel in memory, straight
  // into the picture's rows.
  const bool direct = !quantize && !cmyk && !grey;
  if (direct) ci.out_color_space = JCS_EXT_BGRX;
#else
  const bool direct = false;
#endif
  if (quantize) {
    ci.quantize_colors = TRUE;
    ci.desired_number_of_colors = 236;
    const TPalette* engine = EnginePalette();
    if (engine && !grey) {
      for (int c = 0; c < 3; ++c) {
        s.Palette[c].resize(256);
        for (int i = 0; i < 256; ++i) {
          const TPaletteEntry& e = engine->Entries[size_t(i)];
          s.Palette[c][size_t(i)] = c == 0 ? e.Red : c == 1 ? e.Green : e.Blue;
        }
        s.PaletteRows[c] = s.Palette[c].data();
      }
      ci.colormap = s.PaletteRows;
      ci.actual_number_of_colors = 256;
    }
  }
  if (!jpeg_start_decompress(&ci)) return false;
  const int w = int(ci.output_width), h = int(ci.output_height), comps = ci.output_components;
  if (!ImageSizeAcceptable(w, h)) return false;
  // Every row is written before the picture is handed out: a decode that
  // stops early returns no picture at all.
  s.Image = TPixelImage::Unfilled(w, h);
  if (direct) {
    while (ci.output_scanline < ci.output_height) {
      uint32_t* out = &s.Image.At(0, int(ci.output_scanline));
      JSAMPROW row = reinterpret_cast<JSAMPROW>(out);
      if (jpeg_read_scanlines(&ci, &row, 1) != 1) return false;
      ClearTopBytes(out, w);
    }
    if (s.Error.Truncated) return false;
    jpeg_finish_decompress(&ci);
    return !s.Error.Truncated;
  }
  s.Row.resize(size_t(w) * size_t(comps));
  while (ci.output_scanline < ci.output_height) {
    const int y = int(ci.output_scanline);
    JSAMPROW row = s.Row.data();
    if (jpeg_read_scanlines(&ci, &row, 1) != 1) return false;
    uint32_t* out = &s.Image.At(0, y);
    for (int x = 0; x < w; ++x) {
      const JSAMPLE* p = &s.Row[size_t(x) * size_t(comps)];
      uint32_t r, g, b;
      if (ci.quantize_colors) {
        const int i = p[0];
        r = ci.colormap[0][i];
        g = ci.out_color_components > 1 ? ci.colormap[1][i] : r;
        b = ci.out_color_components > 2 ? ci.colormap[2][i] : r;
      } else if (cmyk) {
        // Adobe writes CMYK inverted: the samples are 255 - ink.
        const uint32_t k = p[3];
        r = p[0] * k / 255;
        g = p[1] * k / 255;
        b = p[2] * k / 255;
      } else if (comps == 1) {
        r = g = b = p[0];
      } else {
        r = p[0];
        g = p[1];
        b = p[2];
      }
      out[x] = (r << 16) | (g << 8) | b;
    }
  }
  if (s.Error.Truncated) return false;
  jpeg_finish_decompress(&ci);
  return !s.Error.Truncated;
}

}  // namespace

std::optional<TPixelImage> ReadJpeg(std::string_view data) {
  if (data.size() < 4) return std::nullopt;
  TJpegState s;
  s.Info.err = jpeg_std_error(&s.Error.Mgr);
  s.Error.Mgr.error_exit = OnError;
  s.Error.Mgr.emit_message = OnMessage;
  s.Error.Mgr.output_message = NoOutput;
  const bool ok = Decode(s, data);
  jpeg_destroy_decompress(&s.Info);
  if (!ok) return std::nullopt;
  return std::move(s.Image);
}

}  // namespace kniga
