// Small types shared by the document model: links, layout errors, the
// alignment of inline objects and the seams to collaborators that live in
// other layers (copy collectors, embedded form controls).
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/ObjAlign.h"
#include "base/SmallObjectPool.h"

namespace kniga {

// A link as the builder hands it to font runs. The number ties together the
// runs of one link, so hover and visited state change it as a whole.
// Link runs hold theirs on the heap, tens of thousands on a large page.
struct TUrlTarget : TPooled {
  std::string Url;
  std::string Target;
  int ID = 0;

  // The process-wide link counter; starts at 10 like the frame history's.
  // The search reads pages on threads of its own while the window reads
  // its page.
  static std::atomic<int>& NextLinkID() {
    static std::atomic<int> next{10};
    return next;
  }
  void Assign(std::string url, std::string target) {
    Url = std::move(url);
    Target = std::move(target);
    ID = NextLinkID().fetch_add(1, std::memory_order_relaxed);
  }
  void Copy(const TUrlTarget& src) { *this = src; }
  void Clear() {
    Url.clear();
    Target.clear();
    ID = 0;
  }
};

// The one layout-time error of a document; caught by the layout loop of the
// nearest cell that owns its own indent manager.
class EProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TClearKind { None, Left, Right, All };

enum class TScriptState : uint8_t { None, Sub, Super };

// Receives selected text piece by piece while a selection is copied.
class TTextCollector {
 public:
  virtual ~TTextCollector() = default;
  virtual void AddText(const char* s, int n) = 0;
  virtual void AddLine(const char* s, int n) = 0;
};

// What the layout needs from an embedded form control. The forms layer
// derives its control objects from this.
class TInlineControl {
 public:
  virtual ~TInlineControl() = default;
  virtual int ControlWidth() const = 0;
  virtual int ControlHeight() const = 0;
  virtual int SpaceLeft() const { return 0; }
  virtual int SpaceRight() const { return 0; }
  virtual TObjAlign VertAlign() const { return oaBottom; }
  virtual void SetLayoutY(int y) { LayoutY = y; }
  // A picture that stands for the control (an image button) was hit at
  // x, y of the picture; a click there then calls ImageClicked.
  virtual void NoteHit(int x, int y) {}
  virtual void ImageClicked() {}
  // For the layout dump: the control's kind and what it holds (UTF-8).
  virtual std::string DumpKind() const { return "control"; }
  virtual std::string DumpDetails() const { return {}; }
  int LayoutY = 0;
  int TextIndex = 0;  // buffer index of its marker in the section
};

}  // namespace kniga
