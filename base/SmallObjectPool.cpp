#include "base/SmallObjectPool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include "base/PoolChecks.h"

namespace kniga::smallpool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = MaxSize / kGrain + 1;
// Blocks are aligned to their size, so the block of any object, and the
// pool that owns it, is found from the object's address alone.
constexpr std::size_t kBlockSize = 16 * 1024;

struct TFree {
  TFree* Next;
};

}  // namespace

struct TBlockHead {
  TPool* Owner;
  TBlockHead* NextBlock;
};

namespace {

constexpr std::size_t kHeadRoom = (sizeof(TBlockHead) + kGrain - 1) / kGrain * kGrain;

// Blocks of pools that went, for the next pool: a document's pool goes
// with the document, and getting aligned blocks from the system again for
// every page costs more than the page's objects. They are kept: as many as
// the program once needed at the same time.
class TSpareBlocks {
 public:
  TBlockHead* Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (TBlockHead* b = first_) {
      first_ = b->NextBlock;
      return b;
    }
    // A fresh slab's blocks are handed out in turn, untouched until then:
    // threading them all into the list at once would write a page of each
    // (a quarter of a megabyte) before the program has a use for them.
    if (fresh_ == freshEnd_) NewSlab();
    auto* b = reinterpret_cast<TBlockHead*>(fresh_);
    fresh_ += kBlockSize;
    return b;
  }
  // A chain of blocks linked by NextBlock.
  void Give(TBlockHead* chain) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    while (chain) {
      TBlockHead* next = chain->NextBlock;
      chain->NextBlock = first_;
      first_ = chain;
      chain = next;
    }
  }

 private:
  // Blocks come from the system a slab at a time, mapped directly: the
  // pages of a block cost memory only once they are written, and aligned
  // requests to malloc would leave holes in its heap.
  void NewSlab() {
    constexpr std::size_t kSlab = 64 * kBlockSize;
    void* raw = mmap(nullptr, kSlab + kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    fresh_ = (reinterpret_cast<std::uintptr_t>(raw) + kBlockSize - 1) & ~(kBlockSize - 1);
    freshEnd_ = fresh_ + kSlab;
  }

  std::mutex mutex_;
  TBlockHead* first_ = nullptr;
  std::uintptr_t fresh_ = 0, freshEnd_ = 0;  // the untouched rest of the last slab
};

// Never destroyed: pools may give their blocks back while the program ends.
TSpareBlocks& Spares() {
  static auto* spares = new TSpareBlocks;
  return *spares;
}

}  // namespace

class TPool {
 public:
  explicit TPool(bool threadBound) : threadBound_(threadBound) {}
  ~TPool() { FreeBlocks(); }

  void CheckOwner() const noexcept { owner_.Check(); }

  bool ThreadBound() const { return threadBound_; }

  void* Take(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    TFree* f = free_[c];
    if (!f) {
      if (remote_.load(std::memory_order_relaxed)) DrainRemote();
      f = free_[c];
    }
    ++live_;
    if (f) {
      UnpoisonMemory(f, sizeof(TFree));
      free_[c] = f->Next;
      PoisonMemory(f, c * kGrain);
      UnpoisonMemory(f, size);
      return f;
    }
    const std::size_t bytes = c * kGrain;
    if (std::size_t(end_ - next_) < bytes) NewBlock();
    void* p = next_;
    next_ += bytes;
    UnpoisonMemory(p, size);
    return p;
  }

  void Give(void* p, std::size_t size) noexcept {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    auto* f = static_cast<TFree*>(p);
    UnpoisonMemory(f, sizeof(TFree));
    f->Next = free_[c];
    PoisonMemory(f, c * kGrain);
    free_[c] = f;
    if (--live_ == 0) {
      if (dropped_) {
        delete this;
        return;
      }
      Restart();
    }
  }

  // The owner of a pool of its own is done with it; the pool goes when its
  // last object does.
  void Drop() noexcept {
    if (live_ == 0)
      delete this;
    else
      dropped_ = true;
  }

  // From another thread: the object joins a list this pool's thread takes
  // over when it next runs short.
  void GiveRemote(void* p, std::size_t size) noexcept {
    auto* f = static_cast<TRemote*>(p);
    const std::size_t c = (size + kGrain - 1) / kGrain;
    TRemote* head = remote_.load(std::memory_order_relaxed);
    // The link is written, and the object poisoned, before it is published:
    // once it is on the list the owner may take it at any moment.
    do {
      UnpoisonMemory(f, sizeof(TRemote));
      f->Class = c;
      f->Next = head;
      PoisonMemory(f, c * kGrain);
    } while (!remote_.compare_exchange_weak(head, f, std::memory_order_release, std::memory_order_relaxed));
  }

  void DrainRemote() noexcept {
    TRemote* r = remote_.exchange(nullptr, std::memory_order_acquire);
    while (r) {
      UnpoisonMemory(r, sizeof(TRemote));
      TRemote* next = r->Next;
      const std::size_t c = r->Class;
      auto* f = reinterpret_cast<TFree*>(r);
      f->Next = free_[c];
      PoisonMemory(f, c * kGrain);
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
    FreeBlocks();
    return true;
  }

  std::size_t Live() const { return live_; }
  std::size_t Reserved() const { return reserved_; }

 private:
  void FreeBlocks() noexcept {
    Spares().Give(blocks_);
    blocks_ = current_ = nullptr;
    reserved_ = 0;
    next_ = end_ = nullptr;
  }

  struct TRemote {
    TRemote* Next;
    std::size_t Class;
  };

  // Carving goes on in the next block this pool already has, or a new one
  // added at the end of the chain.
  void NewBlock() {
    TBlockHead* head = current_ ? current_->NextBlock : blocks_;
    if (!head) {
      head = Spares().Take();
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
    // Under AddressSanitizer nothing of a block is addressable until it is
    // handed out, whatever it held for an earlier page.
    PoisonMemory(next_, std::size_t(end_ - next_));
  }

  // With nothing in use, the next page's objects are carved afresh, in the
  // order they are made, rather than taken from the free lists in the order
  // the last page let them go: layout then walks a section, its runs and
  // the next section in neighbouring memory. All blocks but the first go
  // to the spares, so that a document that once held a large page does not
  // keep its room from the others.
  void Restart() noexcept {
    for (TFree*& f : free_) f = nullptr;
    if (blocks_) {
      Spares().Give(blocks_->NextBlock);
      blocks_->NextBlock = nullptr;
      reserved_ = kBlockSize;
    }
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
  TOwnerCheck owner_;
  bool threadBound_;
  bool dropped_ = false;
};

namespace {

thread_local TPool* tlsPool = nullptr;  // the thread's own
thread_local TPool* tlsInUse = nullptr;  // a pool of one's own routed to, if any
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
    tlsPool = new TPool(true);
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

TUse::TUse(TPool* pool) noexcept : saved_(tlsInUse) {
  if (pool) tlsInUse = pool;
}

TUse::~TUse() { tlsInUse = saved_; }


namespace {
TPool& PoolInUse() { return tlsInUse ? *tlsInUse : ThisThreadPool(); }
}  // namespace

void* Allocate(std::size_t size) {
  if (size > MaxSize) return ::operator new(size);
  TPool& pool = PoolInUse();
  pool.CheckOwner();
  return pool.Take(size == 0 ? 1 : size);
}

void Release(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > MaxSize) {
    ::operator delete(p);
    return;
  }
  if (size == 0) size = 1;
  auto* head = reinterpret_cast<TBlockHead*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlockSize - 1));
  // A document's pool is used by one thread at a time, like the document.
  TPool* owner = head->Owner;
  if (owner == tlsPool || !owner->ThreadBound()) {
    owner->CheckOwner();
    owner->Give(p, size);
  } else
    owner->GiveRemote(p, size);
}

TPool* NewPool() { return new TPool(false); }

void DropPool(TPool* pool) noexcept {
  if (pool) pool->Drop();
}

std::size_t LiveObjects() { return PoolInUse().Live(); }
std::size_t ReservedBytes() { return PoolInUse().Reserved(); }

}  // namespace kniga::smallpool
