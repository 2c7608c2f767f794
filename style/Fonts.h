// Font records of the style system: the font a text run is drawn with
// (TMyFont), a plain description (ThtFontInfo), the four link variants
// (TFontInfoArray) and family resolution.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Surface.h"
#include "base/SmallObjectPool.h"

namespace kniga {

// A font with the colour of its text and the background painted behind it.
// A value type: copying copies bgColor too. The platform font is realised
// on demand through a font system and kept until the description changes.
class TMyFont {
 public:
  std::string Name;  // empty: the platform's default face
  double Size = 12;  // points
  uint8_t Style = 0; // TFontStyle bits
  int Charset = 1;
  TColor Color = 0;
  TColor bgColor = NoColor;

  TFontDesc Desc() const;
  // Size kept within the points a font can have (12 for a size that is no number).
  double PointSize() const;
  // The realised font; cached per description.
  FontRef Font(TFontSystem& fonts) const;

 private:
  mutable FontRef font_;
  mutable TFontDesc fontDesc_;
};

struct ThtFontInfo {
  std::string Name;
  int Size = 0;  // points
  uint8_t Style = 0;
  TColor Color = 0;
  TColor BGColor = NoColor;
  uint8_t Charset = 0;
  bool operator==(const ThtFontInfo&) const = default;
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
