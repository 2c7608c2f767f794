/*
 * Turns the COORDS text of AREA elements into number lists and tests picture points against them.
 * AddArea checks that a shape has enough numbers and stores its region and link, and AreaAt later
 * walks the areas in the order they were added. The two lists of a TMapItem run in parallel: the
 * target of area i sits at index i of FTargetList.
 */
#include "images/ImageMap.h"

#include <charconv>
#include <cstdint>

#include "reader/Attributes.h"
#include "base/StringHelpers.h"

namespace kniga {

namespace {

// A whole token as a decimal integer; anything else (or out of range) is 0.
int TokenValue(std::string_view token) {
  if (token.size() > 20) token = token.substr(0, 20);
  // from_chars accepts no plus sign, so it is removed first. "+12" gives 12, while "12px" and
  // "50%" stop before the end of the token and give 0.
  if (!token.empty() && token[0] == '+') token.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size()) return 0;
  return value;
}

bool RectContains(const std::vector<int>& c, int x, int y) {
  return x >= c[0] && x <= c[2] && y >= c[1] && y <= c[3];
}

// The ellipse inscribed in the box (cx - r, cy - r)..(cx + r, cy + r), both
// ends included, tested at pixel centres so that it is symmetric.
bool CircleContains(const std::vector<int>& c, int x, int y) {
  // Widened before the sign change, because the negative of INT_MIN does not fit in an int.
  const int64_t r = c[2] < 0 ? -int64_t(c[2]) : c[2];
  // Twice the distances from the box centre, in half pixels.
  const int64_t dx = 2 * (int64_t(x) - c[0]);
  const int64_t dy = 2 * (int64_t(y) - c[1]);
  // For a radius of 1 the limit is 3 * 3 = 9: the point one right and one down has 4 + 4 = 8 and
  // is inside, the point two to the right has 16 and is outside.
  const int64_t rad = 2 * r + 1;
  // Compare in long double: coordinates may be anything a page holds.
  const long double sum = (long double)dx * dx + (long double)dy * dy;
  return sum < (long double)rad * rad;
}

// Non-zero winding rule at the pixel centre.
bool PolyContains(const std::vector<int>& c, int x, int y) {
  const size_t n = c.size() / 2;
  const long double px = x + 0.5L, py = y + 0.5L;
  int winding = 0;
  for (size_t i = 0; i < n; ++i) {
    const long double x1 = c[2 * i], y1 = c[2 * i + 1];
    const size_t j = (i + 1) % n;
    const long double x2 = c[2 * j], y2 = c[2 * j + 1];
    // The sign tells on which side of the edge the point lies. Only edges that cross the point's
    // height count, upward and downward ones with opposite signs, so they cancel out for a point
    // outside.
    const long double side = (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1);
    if (y1 <= py) {
      if (y2 > py && side > 0) ++winding;
    } else if (y2 <= py && side < 0) {
      --winding;
    }
  }
  return winding != 0;
}

}  // namespace

std::vector<int> ReadAreaCoords(const std::string& text) {
  std::vector<int> result;
  const std::string s = TrimCtl(text);
  size_t i = 0;
  while (i < s.size() && int(result.size()) < TMapItem::MaxCoords) {
    size_t end = s.find_first_of(", ", i);
    if (end == std::string::npos) end = s.size();
    result.push_back(TokenValue(std::string_view(s).substr(i, end - i)));
    i = end;
    while (i < s.size() && (s[i] == ',' || s[i] == ' ')) ++i;
  }
  return result;
}

bool TAreaRegion::Contains(int x, int y) const {
  switch (Shape) {
    case TAreaShape::Rect: return Coords.size() >= 4 && RectContains(Coords, x, y);
    case TAreaShape::Circle: return Coords.size() >= 3 && CircleContains(Coords, x, y);
    case TAreaShape::Poly: return Coords.size() >= 6 && PolyContains(Coords, x, y);
  }
  return false;
}

void TMapItem::AddArea(const TAttributeList& attrs) {
  std::string link, target, shape, coords;
  for (const TAttribute& a : attrs) {
    switch (a.Symbol) {
      case syHref: link = a.StrValue; break;
      case syNohref: link.clear(); break;
      case syTarget: target = a.StrValue; break;
      // Four letters accept "circ" and "circle", "poly" and "polygon" alike; any other value
      // leaves the area a rectangle.
      case syShape: shape = LowerAscii(a.StrValue).substr(0, 4); break;
      case syCoords: coords = a.StrValue; break;
      default: break;
    }
  }
  TAreaRegion region;
  size_t needed = 4;
  if (shape == "circ") {
    region.Shape = TAreaShape::Circle;
    needed = 3;
  } else if (shape == "poly") {
    region.Shape = TAreaShape::Poly;
    needed = 6;
  }
  region.Coords = ReadAreaCoords(coords);
  if (region.Coords.size() < needed) return;
  // A last number without a partner is dropped, so 7 numbers become 6; the other shapes lose
  // whatever exceeds their fixed count.
  if (region.Shape == TAreaShape::Poly) region.Coords.resize(region.Coords.size() / 2 * 2);
  else region.Coords.resize(needed);
  FAreaLinks.push_back({std::move(link), std::move(region)});
  FTargetList.push_back(std::move(target));
}

bool TMapItem::AreaAt(int x, int y, TUrlTarget& link) const {
  for (size_t i = 0; i < FAreaLinks.size(); ++i) {
    if (!FAreaLinks[i].Region.Contains(x, y)) continue;
    if (FAreaLinks[i].Link.empty()) return false;
    link = TUrlTarget{};
    link.Assign(FAreaLinks[i].Link, i < FTargetList.size() ? FTargetList[i] : std::string());
    return true;
  }
  return false;
}

}  // namespace kniga
