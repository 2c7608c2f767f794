// A collection's bookmarks: pages (relative to the collection) with their
// scroll positions and titles, in the order they were added. Kept in one
// file per collection in the user's data folder, written whole at each
// change (a replaced file, never a half-written one).
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace kniga {

struct TBookmark {
  QString Title;
  std::string Page;  // relative to the collection
  int Scroll = 0;
};

class TBookmarkStore {
 public:
  // folder: the data folder; empty keeps the bookmarks for the run only.
  TBookmarkStore(const QString& folder, const std::string& collection);

  const QString& File() const { return file_; }
  // Reads the file again; a missing or damaged one gives no bookmarks (a
  // damaged one is kept aside as "<file>.damaged" at the next save, not
  // lost). False when the file exists but could not be read.
  bool Load();
  const std::vector<TBookmark>& Items() const { return items_; }

  // Each change is saved at once; false when it could not be.
  bool Add(const TBookmark& mark);
  bool Rename(size_t index, const QString& title);
  bool Remove(size_t index);

 private:
  bool Save();

  QString file_;
  std::vector<TBookmark> items_;
  bool damaged_ = false;
};

}  // namespace kniga
