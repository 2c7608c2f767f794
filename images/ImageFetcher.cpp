/*
 * Turns a picture name into a decoded picture, an optional mask and a transparency kind, looking
 * in the cache first. On a miss one source is asked: the bitmap handler if set, else the stream
 * handler, else a file. GIF data goes to the GIF decoder before the general loader is tried. The
 * result moves into the cache, which owns it; the caller gets raw pointers and counts as one user,
 * which keeps purges from freeing the entry.
 */
#include "images/ImageFetcher.h"

#include <algorithm>

#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/ImageLoader.h"

namespace kniga {
namespace {

bool HasGifExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".gif";
}

struct TFetched {
  std::unique_ptr<TGraphic> Picture;
  std::unique_ptr<TBitmap> Mask;
};

// A single-frame GIF becomes a plain bitmap with its own mask; an animation
// stays a TGIFImage that handles its transparency itself.
TFetched FromGif(std::unique_ptr<TGIFImage> gif, bool singleFrame, TTransparencyKind& transparency) {
  TFetched out;
  if (!singleFrame) {
    out.Picture = std::move(gif);
    return out;
  }
  // The returned pointer belongs to the GIF, which is destroyed when this function ends, so both
  // picture and mask are copied.
  const TBitmap* first = gif->FirstFrameBitmap();
  if (!first) return out;
  auto bitmap = std::make_unique<TBitmap>(*first);
  if (gif->Transparent()) {
    if (const TBitmap* m = gif->FirstMaskCopy()) out.Mask = std::make_unique<TBitmap>(*m);
    transparency = tkColorKey;
  } else if (transparency == tkCorner) {
    out.Mask = MakeMask(*bitmap, false, 0);
  }
  out.Picture = std::move(bitmap);
  return out;
}

}  // namespace

bool TMissingImages::Contains(const std::string& name) const {
  const std::string key = ImageCacheKey(name);
  return std::any_of(items_.begin(), items_.end(), [&](const auto& item) { return ImageCacheKey(item.first) == key; });
}

// A cache set from outside wins; otherwise the fetcher creates its own on first use and keeps it.
TStringBitmapList* TImageFetcher::Cache() {
  if (cache_) return cache_;
  if (!ownCache_) ownCache_ = std::make_unique<TStringBitmapList>();
  return ownCache_.get();
}

std::string TImageFetcher::FileNameOf(const std::string& name) const {
  // With BasePath "img", "a.png" becomes "img/a.png", while "/a.png" stays as it is.
  if (BasePath.empty() || name.empty() || name[0] == '/') return name;
  return BasePath.back() == '/' ? BasePath + name : BasePath + "/" + name;
}

// The index must belong to a present entry, since Item does no range check. A picture that is not
// a plain bitmap, such as an animated GIF, leaves mask and transparency as the caller set them.
TGraphic* TImageFetcher::FromCache(int index, TTransparencyKind& transparency, TBitmap*& mask) {
  TStringBitmapList& cache = *Cache();
  TGraphic* picture = cache.UseEntry(index);
  TBitmapItem& item = cache.Item(index);
  if (picture && picture->AsBitmap()) {
    if (item.FTransparency == tkColorKey) {
      transparency = tkColorKey;
    } else if (transparency == tkCorner) {
      // The corner mask is made at the first request that needs it and stays in the entry for
      // later users.
      if (!item.FMaskBitmap) item.FMaskBitmap = MakeMask(*picture->AsBitmap(), false, 0);
      if (item.FMaskBitmap) item.FTransparency = tkCorner;
    }
    mask = item.FMaskBitmap.get();
  }
  return picture;
}

TGraphic* TImageFetcher::FetchImage(const std::string& name, TTransparencyKind& transparency, TBitmap*& mask,
                                    bool& delayed, bool& fromCache) {
  delayed = false;
  fromCache = false;
  mask = nullptr;
  const std::string key = ImageCacheKey(name);
  if (key.empty()) return nullptr;
  TStringBitmapList& cache = *Cache();
  if (const int index = cache.IndexOf(key); index >= 0) {
    fromCache = true;
    return FromCache(index, transparency, mask);
  }

  TFetched got;
  // A handler that supplies nothing ends in a null result; the file system is not tried as a
  // fallback.
  if (OnBitmapRequest) {
    std::unique_ptr<TBitmap> bitmap;
    TColor color = NoKeyColor;
    OnBitmapRequest(name, bitmap, color);
    if (bitmap) {
      if (color != NoKeyColor) {
        got.Mask = MakeMask(*bitmap, true, PixelOf(color));
        transparency = tkColorKey;
      } else if (transparency == tkCorner) {
        got.Mask = MakeMask(*bitmap, false, 0);
      }
      got.Picture = std::move(bitmap);
    }
  } else if (OnImageRequest) {
    TMemoryStream* stream = nullptr;
    OnImageRequest(name, stream);
    TMemoryStream* const later = DelayedStream ? DelayedStream : DelayedImageStream();
    // Delay is signalled by the address of a particular stream, so this test comes before the
    // contents are examined. Nothing is cached, and a later call asks the handler again.
    if (stream == later) {
      delayed = true;
      return nullptr;
    }
    if (stream && stream->Size() > 0) {
      const TImageKind kind = DetectImageKind(stream->Data);
      if (kind == ikGif87 || kind == ikGif89) {
        bool single = false;
        if (auto gif = GifFromStream(*stream, single)) got = FromGif(std::move(gif), single, transparency);
      }
      if (!got.Picture) {
        std::unique_ptr<TBitmap> m;
        got.Picture = LoadImageStream(stream, transparency, m);
        got.Mask = std::move(m);
      }
    }
  } else {
    const std::string file = FileNameOf(name);
    if (HasGifExtension(file)) {
      bool single = false;
      if (auto gif = GifFromFile(file, single)) got = FromGif(std::move(gif), single, transparency);
    }
    if (!got.Picture) {
      std::unique_ptr<TBitmap> m;
      got.Picture = LoadMaskedImageFile(file, transparency, m);
      got.Mask = std::move(m);
    }
  }
  if (!got.Picture) return nullptr;

  // Both pointers are taken before ownership moves to the item; the objects keep their addresses,
  // so the pointers stay valid.
  mask = got.Mask.get();
  TGraphic* picture = got.Picture.get();
  // A picture without a mask is stored as tkNone whatever was asked, so FromCache can still build
  // a corner mask later.
  const TTransparencyKind kind = got.Mask ? transparency : tkNone;
  auto item = std::make_unique<TBitmapItem>(std::move(got.Picture), std::move(got.Mask), kind);
  if (cache.AddObject(key, item) >= 0) return picture;
  // The name arrived meanwhile (a request handler fetched it itself): the
  // entry already there wins and this picture is dropped.
  mask = nullptr;
  fromCache = true;
  return FromCache(cache.IndexOf(key), transparency, mask);
}

}  // namespace kniga
