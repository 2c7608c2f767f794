// Memory for the many small objects of a document: sections, font runs,
// links, cells. A large page holds hundreds of thousands of them, and
// general-purpose malloc spends a fifth of reading and laying it out on
// them, most of it merging freed chunks when the page is closed.
//
// Each thread keeps free lists by size (16-byte steps up to MaxSize) and
// carves new objects from 64 KB blocks; a freed object goes back to its
// list for the next page. Blocks are returned when the thread ends with no
// object of its still alive. Larger objects go to the general allocator.
// Under AddressSanitizer everything goes to the general allocator, so that
// use after free is still caught.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kniga {

namespace smallpool {

constexpr std::size_t MaxSize = 1024;

void* Allocate(std::size_t size);
void Release(void* p, std::size_t size) noexcept;

// False when every request goes to the general allocator (sanitizer builds).
bool Pooling();
// Objects of this thread's pool now alive, and the bytes its blocks hold.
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
