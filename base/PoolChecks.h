// What the small-object pool does for the checking builds: under
// AddressSanitizer, memory that is free or not yet handed out is poisoned,
// so that a use after free, or a read past an object into its neighbour,
// is reported as it would be with malloc; in debug and sanitizer builds a
// pool checks that only the thread that made it takes and frees its
// objects (a document is built and used on one thread).
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define KNIGA_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KNIGA_POOL_POISON 1
#endif
#endif

#if defined(KNIGA_POOL_POISON)
#include <sanitizer/asan_interface.h>
#endif

#if !defined(NDEBUG) || defined(KNIGA_POOL_POISON) || defined(__SANITIZE_THREAD__) || defined(KNIGA_CHECKED_BUILD)
#define KNIGA_POOL_OWNER_CHECK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KNIGA_POOL_OWNER_CHECK 1
#endif
#endif

namespace kniga::smallpool {

inline void PoisonMemory([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) noexcept {
#if defined(KNIGA_POOL_POISON)
  ASAN_POISON_MEMORY_REGION(p, n);
#endif
}

inline void UnpoisonMemory([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) noexcept {
#if defined(KNIGA_POOL_POISON)
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

// The thread that made a pool; empty in plain release builds.
class TOwnerCheck {
 public:
#if defined(KNIGA_POOL_OWNER_CHECK)
  void Check() const noexcept {
    if (std::this_thread::get_id() != owner_) {
      std::fputs("small-object pool used by a thread other than its owner\n", stderr);
      std::abort();
    }
  }

 private:
  std::thread::id owner_ = std::this_thread::get_id();
#else
  void Check() const noexcept {}
#endif
};

}  // namespace kniga::smallpool
