// Our picture decoders against the reference libraries on the same files:
// the GIF decoder (one large picture, and an animation played through once)
// against giflib's DGifSlurp plus building the RGB frames, our JPEG path
// against a plain libjpeg decode to RGB, and our PNG path against a plain
// libpng decode to RGBA. Targets: each at most 1.1 times its reference.
//
// The pictures are generated in memory, deterministically. Before timing,
// both sides decode each file once and their pixels are compared, so the
// benchmark also shows that the two agree. Then the two run alternately
// after a warm-up; the medians of the rounds and their ratio are printed.
//
//   bench_image_decode [rounds [name filter]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "PictureGen.h"
#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/JpegReader.h"
#include "images/PngReader.h"
#include "bench/Timing.h"

#ifdef KNIGA_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

using namespace kniga;

volatile uint32_t gSink = 0;  // keeps results alive

using kniga::bench::Median;
using kniga::bench::Millis;

// ---------------------------------------------------------------------------
// Our side.

// Decodes the GIF (both passes of the loader). A single frame ends as its
// RGB picture, as giflib's side builds it; an animation is played through
// once, each frame composed as the animation timer would. The pixels are
// copied out only when asked, so the timing holds the decoding alone.
size_t OurGif(const std::string& data, TPixelVector* out = nullptr) {
  const TMemoryStream stream{data};
  bool single = false;
  std::unique_ptr<TGIFImage> gif = GifFromStream(stream, single);
  if (!gif) return 0;
  if (single) {
    const TPixelImage* frame = gif->Frame(1).Pixels();
    if (out && frame) *out = frame->Pixels;
    return frame ? frame->Pixels.size() : 0;
  }
  for (int k = 2; k <= gif->FrameCount(); ++k) gif->SetFrame(k);
  if (out) *out = gif->Composite().Pixels;
  return gif->Composite().Pixels.size();
}

[[maybe_unused]] TPixelVector OurGifPixels(const std::string& data) {
  TPixelVector pixels;
  OurGif(data, &pixels);
  return pixels;
}

TPixelVector OurJpeg(const std::string& data) {
  std::optional<TPixelImage> image = ReadJpeg(data);
  return image ? std::move(image->Pixels) : TPixelVector{};
}

TPixelVector OurPng(const std::string& data) {
  std::optional<TPixelImage> image = ReadPng(data);
  if (!image) return {};
  // Opaque pictures come back with a clear top byte: compare as opaque.
  if (!image->HasAlpha)
    for (uint32_t& p : image->Pixels) p |= 0xFF000000u;
  return std::move(image->Pixels);
}

// ---------------------------------------------------------------------------
// References.

#ifdef KNIGA_HAVE_GIFLIB
struct TMemInput {
  const std::string* Data;
  size_t Pos;
};

int ReadMemory(GifFileType* gif, GifByteType* buf, int n) {
  auto* in = static_cast<TMemInput*>(gif->UserData);
  const size_t k = std::min(size_t(n), in->Data->size() - in->Pos);
  std::memcpy(buf, in->Data->data() + in->Pos, k);
  in->Pos += k;
  return int(k);
}

// DGifSlurp, then every frame drawn into a 0x00RRGGBB canvas of the logical
// screen with its transparency and disposal (background = black, as ours).
TPixelVector GiflibGif(const std::string& data) {
  TMemInput in{&data, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&in, ReadMemory, &error);
  if (!gif) return {};
  TPixelVector canvas;
  if (DGifSlurp(gif) == GIF_OK) {
    const int sw = gif->SWidth, sh = gif->SHeight;
    canvas.assign(size_t(sw) * size_t(sh), 0);
    TPixelVector saved;
    int prevDisposal = 0;
    GifImageDesc prev{};
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& im = gif->SavedImages[i];
      const GifImageDesc& d = im.ImageDesc;
      if (i > 0 && prevDisposal == DISPOSE_BACKGROUND) {
        for (int y = prev.Top; y < prev.Top + prev.Height; ++y)
          std::fill_n(&canvas[size_t(y) * size_t(sw) + size_t(prev.Left)], size_t(prev.Width), 0u);
      } else if (i > 0 && prevDisposal == DISPOSE_PREVIOUS) {
        for (int y = 0; y < prev.Height; ++y)
          std::copy_n(&saved[size_t(y) * size_t(prev.Width)], size_t(prev.Width),
                      &canvas[size_t(prev.Top + y) * size_t(sw) + size_t(prev.Left)]);
      }
      GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
      DGifSavedExtensionToGCB(gif, i, &gcb);
      if (d.Left + d.Width > sw || d.Top + d.Height > sh) continue;
      if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
        saved.resize(size_t(d.Width) * size_t(d.Height));
        for (int y = 0; y < d.Height; ++y)
          std::copy_n(&canvas[size_t(d.Top + y) * size_t(sw) + size_t(d.Left)], size_t(d.Width),
                      &saved[size_t(y) * size_t(d.Width)]);
      }
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      uint32_t rgb[256] = {};
      for (int c = 0; map && c < map->ColorCount && c < 256; ++c)
        rgb[c] = uint32_t(map->Colors[c].Red) << 16 | uint32_t(map->Colors[c].Green) << 8 | map->Colors[c].Blue;
      for (int y = 0; y < d.Height; ++y) {
        const GifByteType* src = im.RasterBits + size_t(y) * size_t(d.Width);
        uint32_t* dst = &canvas[size_t(d.Top + y) * size_t(sw) + size_t(d.Left)];
        for (int x = 0; x < d.Width; ++x)
          if (src[x] != gcb.TransparentColor) dst[x] = rgb[src[x]];
      }
      prevDisposal = gcb.DisposalMode;
      prev = d;
    }
  }
  DGifCloseFile(gif, &error);
  return canvas;
}
#endif

// The whole picture as rows of red, green, blue bytes.
void LibjpegRgb(const std::string& data, std::vector<uint8_t>& rgb) {
  jpeg_decompress_struct ci{};
  jpeg_error_mgr err{};
  ci.err = jpeg_std_error(&err);
  jpeg_create_decompress(&ci);
  jpeg_mem_src(&ci, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&ci, TRUE);
  ci.out_color_space = JCS_RGB;
  jpeg_start_decompress(&ci);
  const size_t stride = size_t(ci.output_width) * 3;
  rgb.resize(stride * ci.output_height);
  while (ci.output_scanline < ci.output_height) {
    JSAMPROW row = rgb.data() + stride * ci.output_scanline;
    jpeg_read_scanlines(&ci, &row, 1);
  }
  jpeg_finish_decompress(&ci);
  jpeg_destroy_decompress(&ci);
}

struct TPngInput {
  const std::string* Data;
  size_t Pos;
};

void ReadPngMemory(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<TPngInput*>(png_get_io_ptr(png));
  if (n > in->Data->size() - in->Pos) png_error(png, "truncated");
  std::memcpy(out, in->Data->data() + in->Pos, n);
  in->Pos += n;
}

// The whole picture as rows of red, green, blue, alpha bytes, with the usual
// expansions to eight-bit RGBA.
void LibpngRgba(const std::string& data, std::vector<uint8_t>& rgba) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  TPngInput in{&data, 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_set_read_fn(png, &in, ReadPngMemory);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t stride = png_get_rowbytes(png, info), height = png_get_image_height(png, info);
  rgba.resize(stride * height);
  rows.resize(height);
  for (size_t y = 0; y < height; ++y) rows[y] = rgba.data() + stride * y;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
}

TPixelVector PackedRgba(const std::vector<uint8_t>& rgba) {
  TPixelVector out(rgba.size() / 4);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 |
             rgba[4 * i + 2];
  return out;
}

TPixelVector Packed(const std::vector<uint8_t>& rgb) {
  TPixelVector out(rgb.size() / 3);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  return out;
}

// ---------------------------------------------------------------------------

struct TCase {
  std::string Name;
  std::string Reference;
  size_t Bytes = 0;
  std::function<void()> Ours, Theirs;  // Theirs empty: no reference
  std::function<size_t()> Mismatches;  // pixels that differ, or SIZE_MAX
};

void Run(const TCase& c, int rounds) {
  std::printf("%-28s %8.1f KB  ", c.Name.c_str(), double(c.Bytes) / 1024);
  if (c.Mismatches) {
    const size_t bad = c.Mismatches();
    if (bad == SIZE_MAX)
      std::printf("[sizes differ] ");
    else if (bad > 0)
      std::printf("[%zu pixels differ] ", bad);
    else
      std::printf("[pixels agree] ");
  }
  for (int i = 0; i < 2; ++i) {  // warm-up
    c.Ours();
    if (c.Theirs) c.Theirs();
  }
  std::vector<double> ours, theirs;
  for (int r = 0; r < rounds; ++r) {
    // Alternate which side runs first, so neither always finds warm caches.
    if (r % 2 == 0 || !c.Theirs) {
      ours.push_back(Millis(c.Ours));
      if (c.Theirs) theirs.push_back(Millis(c.Theirs));
    } else {
      theirs.push_back(Millis(c.Theirs));
      ours.push_back(Millis(c.Ours));
    }
  }
  const double mo = Median(ours);
  if (c.Theirs) {
    const double mt = Median(theirs);
    std::printf("ours %8.2f ms  %s %8.2f ms  ratio %.2f\n", mo, c.Reference.c_str(), mt, mt > 0 ? mo / mt : 0);
  } else {
    std::printf("ours %8.2f ms  (%s missing: no comparison)\n", mo, c.Reference.c_str());
  }
  std::fflush(stdout);
}

size_t Compare(const TPixelVector& a, const TPixelVector& b) {
  if (a.size() != b.size() || a.empty()) return SIZE_MAX;
  size_t bad = 0;
  for (size_t i = 0; i < a.size(); ++i) bad += a[i] != b[i];
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  InitEngineImages(24);

  const std::string bigGif = bench::WriteGif(bench::DrawingGif(2000, 2000));
  const std::string animGif = bench::WriteGif(bench::AnimationGif(640, 480, 24));
  const std::string bigJpeg = bench::WriteJpeg(3000, 2000, 85);
  const std::string bigPng = bench::WritePng(2000, 2000);

#ifdef KNIGA_HAVE_GIFLIB
  auto gifRef = [](const std::string* d) { return std::function<void()>([d] { gSink = gSink + uint32_t(GiflibGif(*d).size()); }); };
  auto gifCheck = [](const std::string* d) {
    return std::function<size_t()>([d] { return Compare(OurGifPixels(*d), GiflibGif(*d)); });
  };
#else
  std::printf("giflib (gif_lib.h, libgif) was not found at configure time: GIF timings without comparison\n");
  auto gifRef = [](const std::string*) { return std::function<void()>(); };
  auto gifCheck = [](const std::string*) { return std::function<size_t()>(); };
#endif
  auto ourGif = [](const std::string* d) { return [d] { gSink = gSink + uint32_t(OurGif(*d)); }; };

  std::vector<uint8_t> rgb, rgba;
  const TCase cases[] = {
      {"GIF 2000x2000, 1 frame", "giflib", bigGif.size(), ourGif(&bigGif), gifRef(&bigGif), gifCheck(&bigGif)},
      {"GIF 640x480, 24 frames", "giflib", animGif.size(), ourGif(&animGif), gifRef(&animGif), gifCheck(&animGif)},
      {"JPEG 3000x2000, q85", "libjpeg", bigJpeg.size(),
       [&] { gSink = gSink + uint32_t(OurJpeg(bigJpeg).size()); },
       [&] {
         LibjpegRgb(bigJpeg, rgb);
         gSink = gSink + rgb[rgb.size() / 2];
       },
       [&] {
         LibjpegRgb(bigJpeg, rgb);
         return Compare(OurJpeg(bigJpeg), Packed(rgb));
       }},
      // The same, with libjpeg writing into a buffer made for each picture,
      // as our side must (it hands out a new picture each time); the line
      // above reuses one buffer, so it never pays for fresh memory. For
      // information: the target is measured on the line above.
      {"JPEG 3000x2000, new buffer", "libjpeg", bigJpeg.size(),
       [&] { gSink = gSink + uint32_t(OurJpeg(bigJpeg).size()); },
       [&] {
         std::vector<uint8_t> fresh;
         LibjpegRgb(bigJpeg, fresh);
         gSink = gSink + fresh[fresh.size() / 2];
       },
       {}},
      {"PNG 2000x2000 RGBA", "libpng", bigPng.size(),
       [&] { gSink = gSink + uint32_t(OurPng(bigPng).size()); },
       [&] {
         LibpngRgba(bigPng, rgba);
         gSink = gSink + rgba[rgba.size() / 2];
       },
       [&] {
         LibpngRgba(bigPng, rgba);
         return Compare(OurPng(bigPng), PackedRgba(rgba));
       }},
  };
  std::printf("median of %d rounds, the two sides alternating after a warm-up; target: ratio at most 1.10\n",
              rounds);
  const std::string filter = argc > 2 ? argv[2] : "";
  for (const TCase& c : cases)
    if (c.Name.find(filter) != std::string::npos) Run(c, rounds);
  return 0;
}
