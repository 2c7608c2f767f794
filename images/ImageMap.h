// Client-side image maps: the areas of one MAP element and which of them
// lies under a point of the picture.
#pragma once

#include <string>
#include <vector>

#include "layout/DocParts.h"
#include "layout/LayoutTypes.h"

namespace kniga {

class TAttributeList;

enum class TAreaShape { Rect, Circle, Poly };

// The region of one area, in picture coordinates.
struct TAreaRegion {
  TAreaShape Shape = TAreaShape::Rect;
  std::vector<int> Coords;  // rect x1 y1 x2 y2; circle cx cy r; polygon x y pairs
  bool Contains(int x, int y) const;
};

// Reads a COORDS text: numbers separated by runs of commas and spaces.
std::vector<int> ReadAreaCoords(const std::string& text);

class TMapItem : public TDocMap {
 public:
  static constexpr int MaxCoords = 301;

  std::string FKey;  // the MAP's NAME, upper-cased
  struct TArea {
    std::string Link;  // empty for NOHREF
    TAreaRegion Region;
  };
  std::vector<TArea> FAreaLinks;
  std::vector<std::string> FTargetList;

  // Adds the area of an AREA element; one with too few coordinates is
  // dropped.
  void AddArea(const TAttributeList& attrs);
  // The first area containing the point decides: true with its link when it
  // has one, false when it has none or no area contains the point.
  bool AreaAt(int x, int y, TUrlTarget& link) const;
};

}  // namespace kniga
