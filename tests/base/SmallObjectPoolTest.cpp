// The pool behind a document's small objects.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "base/PoolChecks.h"
#include "base/SmallObjectPool.h"

namespace kniga {
namespace {

// Objects of every size class and beyond, each filled with its own byte:
// no two may overlap, and freed ones are handed out again.
TEST(SmallObjectPool, ObjectsOfEverySizeKeepTheirBytesAndMemoryIsReused) {
  const std::size_t before = smallpool::LiveObjects();
  std::size_t reservedAfterFirst = 0;
  for (int round = 0; round < 3; ++round) {
    struct Item {
      unsigned char* p;
      std::size_t size;
    };
    std::vector<Item> items;
    for (int i = 0; i < 20000; ++i) {
      const std::size_t size = 1 + std::size_t(i * 37) % (smallpool::MaxSize + 200);
      auto* p = static_cast<unsigned char*>(smallpool::Allocate(size));
      std::memset(p, i & 0xff, size);
      items.push_back({p, size});
      // Free some as we go, as a page drops empty sections while it is read.
      if (i % 3 == 2) {
        smallpool::Release(items[items.size() - 2].p, items[items.size() - 2].size);
        items.erase(items.end() - 2);
      }
    }
    for (std::size_t k = 0; k < items.size(); ++k)
      for (std::size_t b = 0; b < items[k].size; ++b) ASSERT_EQ(items[k].p[b], items[k].p[0]) << k;
    // The next page of the same kind needs no more memory than the first.
    if (round == 0) reservedAfterFirst = smallpool::ReservedBytes();
    EXPECT_EQ(smallpool::ReservedBytes(), reservedAfterFirst);
    for (const Item& it : items) smallpool::Release(it.p, it.size);
    EXPECT_EQ(smallpool::LiveObjects(), before);
  }
}

struct TNode : TPooled {
  virtual ~TNode() = default;
  int Value = 0;
};
struct TBigNode : TNode {
  char Payload[3 * smallpool::MaxSize] = {};
};

// Deleted through a base pointer, an object returns the size of its own
// class, including one too large for the pool.
TEST(SmallObjectPool, DerivedObjectsDeletedThroughTheirBase) {
  const std::size_t before = smallpool::LiveObjects();
  std::vector<std::unique_ptr<TNode>> nodes;
  for (int i = 0; i < 100; ++i) {
    nodes.push_back(i % 2 ? std::unique_ptr<TNode>(std::make_unique<TBigNode>()) : std::make_unique<TNode>());
    nodes.back()->Value = i;
  }
  EXPECT_EQ(smallpool::LiveObjects(), before + 50);  // the large ones are not the pool's
  for (int i = 0; i < 100; ++i) EXPECT_EQ(nodes[std::size_t(i)]->Value, i);
  nodes.clear();
  EXPECT_EQ(smallpool::LiveObjects(), before);

  TPoolVector<int> numbers;
  TPoolString text;
  for (int i = 0; i < 1000; ++i) {
    numbers.push_back(i);
    text += char('a' + i % 26);
  }
  EXPECT_EQ(numbers[999], 999);
  EXPECT_EQ(text.substr(0, 3), "abc");
}

// A document's own pool serves while it is in use, and stays after its
// owner lets it go for as long as one of its objects is alive.
TEST(SmallObjectPool, APoolOfOnesOwnLastsAsLongAsItsObjects) {
  const std::size_t outside = smallpool::LiveObjects();
  smallpool::TPool* pool = smallpool::NewPool();
  std::vector<TNode*> kept;
  {
    smallpool::TUse use(pool);
    for (int i = 0; i < 3000; ++i) kept.push_back(new TNode);
    EXPECT_EQ(smallpool::LiveObjects(), 3000u);
    {
      smallpool::TUse inner(nullptr);  // null: still this pool
      delete kept.back();
      kept.pop_back();
      EXPECT_EQ(smallpool::LiveObjects(), 2999u);
    }
  }
  EXPECT_EQ(smallpool::LiveObjects(), outside);  // the thread's own again
  smallpool::DropPool(pool);
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i]->Value = int(i);
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i]->Value, int(i));
  for (TNode* n : kept) delete n;
  EXPECT_EQ(smallpool::LiveObjects(), outside);
}

// A document built on one thread and freed on another (a search thread's
// page kept by the window, say): the objects go back to the pool that made
// them, which hands them out again.
TEST(SmallObjectPool, ObjectsFreedOnAnotherThreadReturnToTheirPool) {
  std::promise<std::vector<TNode*>> made;
  std::promise<void> freed;
  std::promise<std::size_t> liveAfter;
  std::thread worker([&] {
    std::vector<TNode*> nodes;
    for (int i = 0; i < 5000; ++i) nodes.push_back(new TNode);
    made.set_value(nodes);
    freed.get_future().wait();
    // Running short, the worker takes back what the other thread freed.
    std::vector<TNode*> again;
    for (int i = 0; i < 5000; ++i) again.push_back(new TNode);
    const std::size_t live = smallpool::LiveObjects();
    for (TNode* n : again) delete n;
    liveAfter.set_value(live);
  });
  for (TNode* n : made.get_future().get()) delete n;
  freed.set_value();
  EXPECT_EQ(liveAfter.get_future().get(), 5000u);
  worker.join();
}

// Under AddressSanitizer the pool stays in use, and what it holds free is
// poisoned: reading a freed object, or past the end of a live one into the
// room of its size class, is reported as with malloc.
TEST(SmallObjectPoolDeathTest, FreedAndUnusedRoomIsPoisonedUnderAddressSanitizer) {
#if defined(KNIGA_POOL_POISON)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto* node = new TNode;
  node->Value = 7;
  volatile int* value = &node->Value;
  delete node;
  EXPECT_DEATH((void)*value, "use-after-poison");
  auto* bytes = static_cast<volatile char*>(smallpool::Allocate(20));  // a 32-byte slot
  bytes[19] = 1;
  EXPECT_DEATH((void)bytes[24], "use-after-poison");
  smallpool::Release(const_cast<char*>(bytes), 20);
#else
  GTEST_SKIP() << "not an AddressSanitizer build";
#endif
}

// In checking builds a document's pool belongs to the thread that made it.
TEST(SmallObjectPoolDeathTest, APoolUsedOffItsThreadStopsTheProgram) {
#if defined(KNIGA_POOL_OWNER_CHECK)
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  smallpool::TPool* pool = smallpool::NewPool();
  auto useElsewhere = [pool] {
    std::thread other([pool] {
      smallpool::TUse use(pool);
      delete new TNode;
    });
    other.join();
  };
  EXPECT_DEATH(useElsewhere(), "other than its owner");
  {
    smallpool::TUse use(pool);
    delete new TNode;  // its own thread: fine
  }
  smallpool::DropPool(pool);
#else
  GTEST_SKIP() << "a plain release build does not check";
#endif
}

}  // namespace
}  // namespace kniga
