/*
 * Turns each axis's position into an offset within the box, moves repeating axes back to cover its
 * near edge, then draws the tiles that meet the clip.
 */
#include "layout/BackgroundTiles.h"

#include <algorithm>
#include <cstdint>

namespace kniga {

void DrawBackgroundTiles(TSurface& s, const TRect& box, const TRect& clip, const TPixelImage& image,
                         const TPixelImage* mask, const TBgPosition (&pos)[2]) {
  const TRect visible = box.Intersected(clip);
  if (visible.IsEmpty()) return;
  const int iw = image.Width, ih = image.Height;
  if (iw <= 0 || ih <= 0) return;
  const int aw = box.Width(), ah = box.Height();
  auto start = [](const TBgPosition& p, int area, int size) {
    int v = 0;
    switch (p.PosType) {
      case bpCenter: v = (area - size) / 2; break;
      case bpRight:
      case bpBottom: v = area - size; break;
      // The picture's size comes off first: 25 percent with a 300 box and a 100 picture gives 50.
      case bpPercent: v = int(int64_t(area - size) * p.Value / 100); break;
      case bpLength: v = p.Value; break;
      default: v = 0; break;
    }
    // Either limit puts a lone tile just outside the box.
    return std::clamp(v, -size, area);
  };
  int sx = start(pos[0], aw, iw), sy = start(pos[1], ah, ih);
  const bool rx = pos[0].Repeat, ry = pos[1].Repeat;
  // A repeating axis starts at the last position <= 0 congruent to the start.
  if (rx) sx = ((sx % iw) + iw) % iw - (sx % iw == 0 ? 0 : iw);
  if (ry) sy = ((sy % ih) + ih) % ih - (sy % ih == 0 ? 0 : ih);
  // Only the tiles that meet the painted part are drawn, so a tall page
  // with a small picture costs what is visible.
  const int vx0 = visible.Left - box.Left, vx1 = visible.Right - box.Left;
  const int vy0 = visible.Top - box.Top, vy1 = visible.Bottom - box.Top;
  int tx0 = sx, ty0 = sy;
  // Skips whole tiles left of the painted part: iw 10, sx -7 and vx0 25 start at 23.
  if (rx && vx0 > sx) tx0 = sx + (vx0 - sx) / iw * iw;
  if (ry && vy0 > sy) ty0 = sy + (vy0 - sy) / ih * ih;
  // Edge tiles are drawn at full size, so this clip cuts them off at the box.
  s.SetClip(&visible);
  for (int ty = ty0; ty < vy1 && ty < ah; ty += ih) {
    // A non-repeating axis keeps its start, so its tile may lie wholly above the painted part.
    if (ty + ih > vy0) {
      for (int tx = tx0; tx < vx1 && tx < aw; tx += iw) {
        if (tx + iw > vx0) {
          const TRect dest{box.Left + tx, box.Top + ty, box.Left + tx + iw, box.Top + ty + ih};
          s.DrawImage(dest, image, {0, 0, iw, ih}, mask);
        }
        if (!rx) break;
      }
    }
    if (!ry) break;
  }
  s.SetClip(nullptr);
}

}  // namespace kniga
