// Font records of the style system: the description of a font with its
// colours (ThtFontInfo), the same with its realised platform font (TMyFont),
// the four link variants (TFontInfoArray) and family resolution.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Surface.h"
#include "base/SmallObjectPool.h"

namespace kniga {

// The one description of a font, from the cascade to the runs of the
// layout: what the platform realises and the colours the text is drawn with
// (BGColor: the background painted behind it, NoColor for none). The
// cascade's size may be any number; Realisable() keeps it to what a
// platform font can have, and the layout holds only realisable ones.
struct ThtFontInfo {
  // Name empty: the platform's default face. Nothing is realised from the
  // zeros a record starts with: the cascade fills every field first.
  TFontDesc Desc{"", 0, 0, 0};
  TColor Color = 0;
  TColor BGColor = NoColor;

  ThtFontInfo Realisable() const;
  bool operator==(const ThtFontInfo&) const = default;
};

// A font description that keeps its realised platform font, made on demand
// through a font system and kept until the description changes. Copying
// copies the description and the colours.
class TMyFont : public ThtFontInfo {
 public:
  TMyFont() = default;
  explicit TMyFont(ThtFontInfo info) : ThtFontInfo(std::move(info)) {}
  FontRef Font(TFontSystem& fonts) const;

 private:
  mutable FontRef font_;
  mutable TFontDesc made_;  // what font_ was made from
};

// The link fonts: 0 normal, 1 visited, 2 hover, 3 visited and hovered.
struct TFontInfoArray {
  std::array<ThtFontInfo, 4> Ar;
  bool operator==(const TFontInfoArray&) const = default;

  // Every link's property entry holds one on the heap.
  static void* operator new(std::size_t size) { return smallpool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { smallpool::Release(p, size); }
};

// Font sizes outside this range are clamped when a platform font is made:
// a style sheet may ask for any number, the platform must not be asked to
// rasterise a glyph a kilometre high.
constexpr double MinFontPoints = 1;
constexpr double MaxFontPoints = 1000;

// The first family of a CSS list ("Verdana, 'Times New Roman', serif") that
// is installed; generic names map to Times New Roman, Courier New, Arial and
// Lucida Handwriting. Names compare without regard to case; the installed
// spelling is returned. An empty item ends the search.
bool ResolveFamily(std::string_view list, const std::vector<std::string>& installed, std::string& name);
// The same against a font system's installed families, through its index.
bool ResolveFamily(std::string_view list, TFontSystem& fonts, std::string& name);

}  // namespace kniga
