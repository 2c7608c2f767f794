#include "base/SmallObjectPool.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KNIGA_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KNIGA_POOL_PASSTHROUGH 1
#endif
#endif

namespace kniga::smallpool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = MaxSize / kGrain + 1;
// Blocks are aligned to their size, so the block of any object, and the
// pool that owns it, is found from the object's address alone.
constexpr std::size_t kBlockSize = 64 * 1024;

struct TFree {
  TFree* Next;
};

class TPool;

struct TBlockHead {
  TPool* Owner;
  TBlockHead* NextBlock;
};
constexpr std::size_t kHeadRoom = (sizeof(TBlockHead) + kGrain - 1) / kGrain * kGrain;

class TPool {
 public:
  void* Take(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    TFree* f = free_[c];
    if (!f) {
      if (remote_.load(std::memory_order_relaxed)) DrainRemote();
      f = free_[c];
    }
    ++live_;
    if (f) {
      free_[c] = f->Next;
      return f;
    }
    const std::size_t bytes = c * kGrain;
    if (std::size_t(end_ - next_) < bytes) NewBlock();
    void* p = next_;
    next_ += bytes;
    return p;
  }

  void Give(void* p, std::size_t size) noexcept {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    auto* f = static_cast<TFree*>(p);
    f->Next = free_[c];
    free_[c] = f;
    if (--live_ == 0) Restart();
  }

  // From another thread: the object joins a list this pool's thread takes
  // over when it next runs short.
  void GiveRemote(void* p, std::size_t size) noexcept {
    auto* f = static_cast<TRemote*>(p);
    f->Class = (size + kGrain - 1) / kGrain;
    f->Next = remote_.load(std::memory_order_relaxed);
    while (!remote_.compare_exchange_weak(f->Next, f, std::memory_order_release, std::memory_order_relaxed)) {
    }
  }

  void DrainRemote() noexcept {
    TRemote* r = remote_.exchange(nullptr, std::memory_order_acquire);
    while (r) {
      TRemote* next = r->Next;
      const std::size_t c = r->Class;
      auto* f = reinterpret_cast<TFree*>(r);
      f->Next = free_[c];
      free_[c] = f;
      --live_;
      r = next;
    }
    if (live_ == 0) Restart();
  }

  // The blocks go back when nothing of them is in use; otherwise the pool
  // stays, so that objects still alive stay valid.
  bool ReleaseIfUnused() noexcept {
    DrainRemote();
    if (live_ != 0) return false;
    while (blocks_) {
      TBlockHead* next = blocks_->NextBlock;
      ::operator delete(blocks_, std::align_val_t(kBlockSize));
      blocks_ = next;
    }
    current_ = nullptr;
    return true;
  }

  std::size_t Live() const { return live_; }
  std::size_t Reserved() const { return reserved_; }

 private:
  struct TRemote {
    TRemote* Next;
    std::size_t Class;
  };

  // Carving goes on in the next block this pool already has, or a new one
  // added at the end of the chain.
  void NewBlock() {
    TBlockHead* head = current_ ? current_->NextBlock : blocks_;
    if (!head) {
      head = static_cast<TBlockHead*>(::operator new(kBlockSize, std::align_val_t(kBlockSize)));
      head->Owner = this;
      head->NextBlock = nullptr;
      if (current_)
        current_->NextBlock = head;
      else
        blocks_ = head;
      reserved_ += kBlockSize;
    }
    current_ = head;
    next_ = reinterpret_cast<char*>(head) + kHeadRoom;
    end_ = reinterpret_cast<char*>(head) + kBlockSize;
  }

  // With nothing in use, the next page's objects are carved from the first
  // block on, in the order they are made, rather than taken from the free
  // lists in the order the last page let them go: layout then walks a
  // section, its runs and the next section in neighbouring memory.
  void Restart() noexcept {
    for (TFree*& f : free_) f = nullptr;
    current_ = nullptr;
    next_ = end_ = nullptr;
  }

  TFree* free_[kClasses] = {};
  char* next_ = nullptr;
  char* end_ = nullptr;
  TBlockHead* blocks_ = nullptr;   // in the order they were added
  TBlockHead* current_ = nullptr;  // the block being carved
  std::size_t live_ = 0;
  std::size_t reserved_ = 0;
  std::atomic<TRemote*> remote_{nullptr};
};

thread_local TPool* tlsPool = nullptr;
thread_local bool tlsEnded = false;

struct TThreadEnd {
  ~TThreadEnd() {
    tlsEnded = true;
    if (tlsPool && tlsPool->ReleaseIfUnused()) {
      delete tlsPool;
      tlsPool = nullptr;
    }
  }
};

TPool& ThisThreadPool() {
  if (!tlsPool) {
    tlsPool = new TPool;
    // After the thread's end has run (objects made while static objects
    // are destroyed), the new pool simply stays.
    if (!tlsEnded) {
      static thread_local TThreadEnd end;
      (void)end;
    }
  }
  return *tlsPool;
}

}  // namespace

#ifdef KNIGA_POOL_PASSTHROUGH

void* Allocate(std::size_t size) { return ::operator new(size); }
void Release(void* p, std::size_t size) noexcept { ::operator delete(p, size); }
bool Pooling() { return false; }
std::size_t LiveObjects() { return 0; }
std::size_t ReservedBytes() { return 0; }

#else

void* Allocate(std::size_t size) {
  if (size > MaxSize) return ::operator new(size);
  return ThisThreadPool().Take(size == 0 ? 1 : size);
}

void Release(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > MaxSize) {
    ::operator delete(p, size);
    return;
  }
  if (size == 0) size = 1;
  auto* head = reinterpret_cast<TBlockHead*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlockSize - 1));
  if (head->Owner == tlsPool)
    head->Owner->Give(p, size);
  else
    head->Owner->GiveRemote(p, size);
}

bool Pooling() { return true; }
std::size_t LiveObjects() { return tlsPool ? tlsPool->Live() : 0; }
std::size_t ReservedBytes() { return tlsPool ? tlsPool->Reserved() : 0; }

#endif

}  // namespace kniga::smallpool
