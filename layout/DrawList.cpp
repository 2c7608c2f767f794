#include "layout/DrawList.h"

#include <exception>

namespace kniga {

void TDrawList::DrawAll() {
  for (const TImageRec& rec : items_) {
    if (!rec.Image || !rec.Surface) continue;
    try {
      rec.Image->Paint(*rec.Surface, rec.X, rec.Run, rec.BaselineY, rec.Y);
    } catch (const std::exception&) {
      // A picture that cannot be drawn leaves its place empty.
    }
  }
}

}  // namespace kniga
