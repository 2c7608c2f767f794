// Anchor names of a document, compared without regard to case. The last
// definition of a name wins. Only source-position anchors are owned; sections
// and floating objects belong to their owners.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "layout/SectionBase.h"

namespace kniga {

class TIDNameList {
 public:
  TIDNameList() = default;
  TIDNameList(const TIDNameList&) = delete;
  TIDNameList& operator=(const TIDNameList&) = delete;

  void AddObject(const std::string& name, TIDObject* obj);         // not owned
  void AddOwned(const std::string& name, std::unique_ptr<TIDObject> obj);
  TIDObject* Find(const std::string& name) const;
  // Forgets a non-owned object (its owner is going away).
  void RemoveObject(const TIDObject* obj);
  void Clear();
  int Count() const { return int(items_.size()); }

 private:
  struct Entry {
    TIDObject* Obj = nullptr;
    std::unique_ptr<TIDObject> Owned;
  };
  static std::string Key(const std::string& name);
  std::map<std::string, Entry> items_;
};

}  // namespace kniga
