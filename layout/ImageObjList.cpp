/*
 * Finds inline objects by text index with a binary search and by point with a linear scan. The
 * index lookups all go through FirstFrom, so they depend on the items being sorted by FTextIndex.
 */
#include "layout/ImageObjList.h"

#include <algorithm>

namespace kniga {

TImageObjList::TImageObjList(TSectionList* doc, const TImageObjList& src) {
  items_.reserve(src.items_.size());
  for (const Item& obj : src.items_) items_.push_back(obj->Duplicate(doc));
}

std::vector<TImageObjList::Item>::const_iterator TImageObjList::FirstFrom(int textIndex) const {
  return std::lower_bound(items_.begin(), items_.end(), textIndex,
                          [](const Item& o, int i) { return o->FTextIndex < i; });
}

TFloatingObj* TImageObjList::FindAt(int textIndex) const {
  auto it = FirstFrom(textIndex);
  return it != items_.end() && (*it)->FTextIndex == textIndex ? it->get() : nullptr;
}

int TImageObjList::HeightAt(int textIndex, TObjAlign& align, TFloatingObj*& obj) const {
  obj = FindAt(textIndex);
  // Without an object, align keeps the caller's value and only obj is set to null.
  if (!obj) return -1;
  align = obj->FAlign;
  return obj->TotalHeight();
}

int TImageObjList::WidthAt(int textIndex, TObjAlign& align, int& spaceLeft, int& spaceRight,
                           TFloatingObj*& obj) const {
  obj = FindAt(textIndex);
  if (!obj) return -1;
  align = obj->FAlign;
  spaceLeft = obj->FSpaceLeft;
  spaceRight = obj->FSpaceRight;
  // The side spaces are returned separately and are not part of this width, whereas HeightAt
  // includes its spaces.
  return obj->FFullWidth;
}

int TImageObjList::DistanceToNext(int textIndex) const {
  auto it = FirstFrom(textIndex);
  // Gives 0 when a marker stands at textIndex itself.
  return it == items_.end() ? NoneAhead : (*it)->FTextIndex - textIndex;
}

bool TImageObjList::PictureLinkAt(int x, int y, TPaintedObject::THit& hit, TFloatingObj*& obj) const {
  for (const Item& item : items_) {
    // Objects that are not a TPaintedObject are passed over; among the others the first hit in
    // marker order wins.
    auto* picture = dynamic_cast<TPaintedObject*>(item.get());
    if (picture && picture->PictureLinkAt(x, y, hit)) {
      obj = item.get();
      return true;
    }
  }
  return false;
}

bool TImageObjList::ObjectAt(int x, int y, int& relX, int& relY, TFloatingObj*& obj) const {
  for (const Item& item : items_) {
    auto* picture = dynamic_cast<TPaintedObject*>(item.get());
    if (picture && picture->ObjectAt(x, y, relX, relY)) {
      obj = item.get();
      return true;
    }
  }
  return false;
}

}  // namespace kniga
