/*
 * Maps anchor names to objects through an upper-cased key, with Owned set only in entries that
 * must delete their object.
 */
#include "layout/IDNameList.h"

#include "base/CodePage.h"

namespace kniga {

std::string TIDNameList::Key(const std::string& name) {
  const TCodePage& cp = TCodePage::Get(SystemCodePage());
  std::string k = name;
  // The cast keeps bytes above 127 from turning into negative values.
  for (char& c : k) c = char(cp.Upper(uint8_t(c)));
  return k;
}

void TIDNameList::AddObject(const std::string& name, TIDObject* obj) {
  Entry& e = items_[Key(name)];
  e.Owned.reset();
  e.Obj = obj;
}

void TIDNameList::AddOwned(const std::string& name, std::unique_ptr<TIDObject> obj) {
  Entry& e = items_[Key(name)];
  e.Obj = obj.get();
  e.Owned = std::move(obj);
}

TIDObject* TIDNameList::Find(const std::string& name) const {
  auto it = items_.find(Key(name));
  return it == items_.end() ? nullptr : it->second.Obj;
}

void TIDNameList::RemoveObject(const TIDObject* obj) {
  for (auto it = items_.begin(); it != items_.end();) {
    // One object may stand under several names, so the scan goes on after a match.
    if (it->second.Obj == obj && !it->second.Owned)
      it = items_.erase(it);
    else
      ++it;
  }
}

void TIDNameList::Clear() { items_.clear(); }

}  // namespace kniga
