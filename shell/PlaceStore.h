// Where the reader left a collection: the page (named relative to the
// collection, so the file cannot point outside it) with, for a frame set,
// the page of each named frame, its scroll position, the
// window mode, the window's place and size and the page zoom. One settings file per
// collection in the user's configuration folder, never in the collection.
#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kniga {

struct TLastPlace {
  std::string Page;  // relative to the collection; empty: none
  // For a frame set, its named frames and their pages (relative too).
  std::vector<std::pair<std::string, std::string>> Frames;
  // How far those frames were scrolled down (the ones that were).
  std::vector<std::pair<std::string, int>> FrameScrolls;
  int Scroll = 0;
  bool FullWindow = false;
  QRect Geometry;  // empty: none
  int Zoom = 100;  // the page zoom in percent
};

// A page name relative to the collection, safe to join to its folder:
// neither absolute nor climbing out with "..". Empty when it is not.
std::string CollectionRelativePage(const std::string& page);

class TPlaceStore {
 public:
  // folder: the configuration folder; empty keeps nothing.
  TPlaceStore(const QString& folder, const std::string& collection);

  const QString& File() const { return file_; }
  // Nothing when the file is missing, unreadable or damaged; values out of
  // range are left at their defaults.
  std::optional<TLastPlace> Load() const;
  // False when it could not be written.
  bool Save(const TLastPlace& place) const;

 private:
  QString file_;
};

}  // namespace kniga
