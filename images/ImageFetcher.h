// Obtaining the picture for a name: from the image cache, from the host
// application through the two request events, or by reading the file. The
// document owns one fetcher and calls FetchImage for every picture of a page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "images/ImageCache.h"
#include "images/ImageTypes.h"

namespace kniga {

class TImageObj;

// "No colour" for OnBitmapRequest's Color.
constexpr TColor NoKeyColor = 0xFFFFFFFF;

// The host may supply a bitmap (the cache then owns it) and its transparent
// colour; Color comes in as NoKeyColor. The sender is bound by whoever
// assigns the handler.
using TGetBitmapEvent = std::function<void(const std::string& SRC, std::unique_ptr<TBitmap>& Bitmap, TColor& Color)>;
// The host may hand over a stream holding a picture file, which stays the
// host's, or DelayedImageStream() to say that the picture comes later.
using TGetImageEvent = std::function<void(const std::string& SRC, TMemoryStream*& Stream)>;

// Names of delayed pictures with the image objects waiting for them.
class TMissingImages {
 public:
  void Add(const std::string& name, TImageObj* waiting) { items_.emplace_back(name, waiting); }
  // Compared without regard to letter case.
  bool Contains(const std::string& name) const;
  void Clear() { items_.clear(); }
  int Count() const { return int(items_.size()); }
  const std::pair<std::string, TImageObj*>& At(int i) const { return items_[size_t(i)]; }

 private:
  std::vector<std::pair<std::string, TImageObj*>> items_;
};

class TImageFetcher {
 public:
  // The cache used when none is set (a fetcher always has one).
  TStringBitmapList* Cache();
  void SetCache(TStringBitmapList* cache) { cache_ = cache; }

  // Returns the picture (a bitmap or an animated TGIFImage) or null. In:
  // transparency is the request (tkNone or tkCorner); out: the kind of the
  // returned mask. The picture and mask belong to the cache; the caller holds
  // one user of the entry and calls Cache()->ReleaseUser(name) when done.
  TGraphic* FetchImage(const std::string& name, TTransparencyKind& transparency, TBitmap*& mask, bool& delayed,
                       bool& fromCache);

  TGetBitmapEvent OnBitmapRequest;
  TGetImageEvent OnImageRequest;
  // The stream that means "later"; DelayedImageStream() unless a test sets one.
  TMemoryStream* DelayedStream = nullptr;
  // Folder that relative file names are read from ("" for the current one).
  std::string BasePath;
  TMissingImages MissingImages;

 private:
  TGraphic* FromCache(int index, TTransparencyKind& transparency, TBitmap*& mask);
  std::string FileNameOf(const std::string& name) const;

  TStringBitmapList* cache_ = nullptr;
  std::unique_ptr<TStringBitmapList> ownCache_;
};

}  // namespace kniga
