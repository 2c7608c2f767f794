// Deferred drawing of a paint: floating pictures are painted after the text
// they float beside, in the order they were met. Also the small interface
// through which sections paint and hit-test inline pictures, which live in
// the images layer.
#pragma once

#include <memory>
#include <vector>

#include "layout/LayoutTypes.h"
#include "base/Surface.h"

namespace kniga {

class TFontObj;

// A picture that stands in running text. Coordinates are document
// coordinates; the picture subtracts the document's scroll offset itself.
class TPaintedObject {
 public:
  virtual ~TPaintedObject() = default;
  virtual void Paint(TSurface& s, int x, TFontObj* run, int baselineY, int lineTopY) = 0;

  // What lies under a point of the picture, for the link hit test.
  struct THit {
    int X = 0;  // relative to the picture
    int Y = 0;
    int TextIndex = 0;
    bool ServerMap = false;
    bool ClientMap = false;                 // a map was found: AreaLink decides
    TInlineControl* FormControl = nullptr;  // the picture is an image form button
  };
  virtual bool PictureLinkAt(int x, int y, THit& hit) { return false; }
  // The link of the client-side map area at a point inside the picture.
  virtual bool AreaLink(int x, int y, TUrlTarget& link) { return false; }
  virtual bool ObjectAt(int x, int y, int& relX, int& relY) { return false; }
};

struct TImageRec {
  TPaintedObject* Image = nullptr;
  TSurface* Surface = nullptr;
  int X = 0;
  int Y = 0;  // top of the image's line
  int BaselineY = 0;
  TFontObj* Run = nullptr;
};

class TDrawList {
 public:
  void Add(const TImageRec& rec) { items_.push_back(rec); }
  void Clear() { items_.clear(); }
  int Count() const { return int(items_.size()); }
  const std::vector<TImageRec>& Items() const { return items_; }
  // Paints every record in order; a picture that fails to paint is skipped.
  void DrawAll();

 private:
  std::vector<TImageRec> items_;
};

}  // namespace kniga
