// Memory for the many small objects of a document: sections, font runs,
// links, cells, their text and line lists. A large page holds hundreds of
// thousands of them, and general-purpose malloc spent a fifth of reading
// and laying it out on them, most of it merging freed chunks when the page
// was closed.
//
// A pool keeps free lists by size (16-byte steps up to MaxSize) and carves
// new objects from 16 KB blocks. Each document has a pool of its own; each
// thread has one for whatever is made outside a document's building and
// layout. When a pool has nothing left in use, its blocks go to a shared
// list of spares and its next objects are carved afresh, in the order they
// are made. Larger objects go to the general allocator. Under
// AddressSanitizer free and unused room is poisoned (base/PoolChecks.h), so
// that use after free is still caught.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kniga {

namespace smallpool {

constexpr std::size_t MaxSize = 1024;

class TPool;

// A pool of one's own, for the objects of one document: when all of them
// are freed (the page is closed) the next page's are carved from its first
// block again, whatever other documents of the thread hold.
TPool* NewPool();
// The owner is done with the pool; it goes when its last object does.
void DropPool(TPool* pool) noexcept;

// While one lives, this thread's small objects come from `pool` (from the
// thread's own pool when null). A document's objects are freed into the
// pool they came from wherever they are freed.
class TUse {
 public:
  explicit TUse(TPool* pool) noexcept;
  ~TUse();
  TUse(const TUse&) = delete;
  TUse& operator=(const TUse&) = delete;

 private:
  TPool* saved_;
};

void* Allocate(std::size_t size);
void Release(void* p, std::size_t size) noexcept;

// Objects now alive of the pool in use, and the bytes its blocks hold.
std::size_t LiveObjects();
std::size_t ReservedBytes();

}  // namespace smallpool

// A base that makes `new` and `delete` of a class and of the classes
// derived from it use the pool. A class deleted through a base pointer
// needs a virtual destructor, as always: the size that reaches operator
// delete is then the size of the object's own class.
struct TPooled {
  static void* operator new(std::size_t size) { return smallpool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { smallpool::Release(p, size); }
};

// The same for the text and lists a document's objects hold.
template <class T>
struct TPoolAllocator {
  using value_type = T;
  TPoolAllocator() = default;
  template <class U>
  TPoolAllocator(const TPoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(smallpool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { smallpool::Release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const TPoolAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using TPoolVector = std::vector<T, TPoolAllocator<T>>;
using TPoolString = std::basic_string<char, std::char_traits<char>, TPoolAllocator<char>>;

}  // namespace kniga
