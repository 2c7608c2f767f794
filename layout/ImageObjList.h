// The inline objects of one text section (pictures and panels), kept in the
// order of their marker characters, with the lookups that layout and the
// hit tests make by text index and by point.
#pragma once

#include <memory>
#include <vector>

#include "layout/DrawList.h"
#include "layout/FloatingObj.h"

namespace kniga {

class TImageObjList {
 public:
  using Item = std::unique_ptr<TFloatingObj>;
  // Distance reported when no object follows.
  static constexpr int NoneAhead = 9999;

  TImageObjList() = default;
  // Every object duplicated for the document `doc`.
  TImageObjList(TSectionList* doc, const TImageObjList& src);
  TImageObjList(const TImageObjList&) = delete;
  TImageObjList& operator=(const TImageObjList&) = delete;

  // Objects arrive in text order, so the list stays sorted by FTextIndex.
  void push_back(Item obj) { items_.push_back(std::move(obj)); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const Item& operator[](size_t i) const { return items_[i]; }
  const Item& at(size_t i) const { return items_.at(i); }
  std::vector<Item>::iterator begin() { return items_.begin(); }
  std::vector<Item>::iterator end() { return items_.end(); }
  std::vector<Item>::const_iterator begin() const { return items_.begin(); }
  std::vector<Item>::const_iterator end() const { return items_.end(); }
  // The first object at or after a text index.
  std::vector<Item>::const_iterator FirstFrom(int textIndex) const;

  // The object whose marker is at the text index, or null.
  TFloatingObj* FindAt(int textIndex) const;
  // Full height with the spaces above and below, or -1 without an object.
  int HeightAt(int textIndex, TObjAlign& align, TFloatingObj*& obj) const;
  // Full width, or -1 without an object.
  int WidthAt(int textIndex, TObjAlign& align, int& spaceLeft, int& spaceRight, TFloatingObj*& obj) const;
  // Characters from the index to the next object's marker; NoneAhead when
  // none follows.
  int DistanceToNext(int textIndex) const;
  // The picture under a point (document coordinates) that answers a link
  // hit, with what it answered.
  bool PictureLinkAt(int x, int y, TPaintedObject::THit& hit, TFloatingObj*& obj) const;
  // The picture under a point, with the point relative to it.
  bool ObjectAt(int x, int y, int& relX, int& relY, TFloatingObj*& obj) const;

 private:
  std::vector<Item> items_;
};

}  // namespace kniga
