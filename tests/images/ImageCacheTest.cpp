// The image cache: keys, users, ages and purges.
#include <gtest/gtest.h>

#include "images/ImageCache.h"

namespace kniga {
namespace {

// Drives the cache by hand with 1 x 1 pictures, without files or engine setup. AddObject gives an
// entry its first user, UseEntry and AddUser add more, ReleaseUser takes one away, and AgeAndPurge
// counts as one document load. An entry goes when it has no user and its age has passed the limit,
// so the tests vary these two conditions separately.
std::unique_ptr<TBitmapItem> Item() {
  return std::make_unique<TBitmapItem>(std::make_unique<TBitmap>(TPixelImage(1, 1)), nullptr, tkNone);
}

// Adds an entry and lets its first user go, as a document that is cleared.
void AddUnused(TStringBitmapList& cache, const std::string& name) {
  auto item = Item();
  ASSERT_GE(cache.AddObject(name, item), 0);
  cache.ReleaseUser(name);
}

TEST(ImageCacheTest, KeysAreTrimmedCaseBlindAndSorted) {
  TStringBitmapList cache;
  for (const char* name : {"b.gif", "A.GIF", " c.gif\t"}) {
    auto item = Item();
    EXPECT_GE(cache.AddObject(name, item), 0);
  }
  EXPECT_EQ(cache.Name(0), "A.GIF");
  EXPECT_EQ(cache.Name(1), "B.GIF");
  EXPECT_EQ(cache.Name(2), "C.GIF");
  EXPECT_EQ(cache.IndexOf("a.gif"), 0);
  EXPECT_EQ(cache.IndexOf("C.Gif "), 2);
  EXPECT_EQ(cache.IndexOf("d.gif"), -1);
  // This name gives the key B.GIF, which is taken: the call is refused and the item stays with the
  // caller.
  auto twin = Item();
  EXPECT_EQ(cache.AddObject("B.gif", twin), -1);  // never twice
  EXPECT_NE(twin, nullptr);
  EXPECT_EQ(cache.Count(), 3);
  EXPECT_EQ(ImageCacheKey("\xE0\xE1.gif"), "\xC0\xC1.GIF");  // Cyrillic letters of code page 1251
}

TEST(ImageCacheTest, UsersAndAges) {
  TStringBitmapList cache;
  auto item = Item();
  const int i = cache.AddObject("a.gif", item);
  EXPECT_EQ(cache.Item(i).FUsers, 1);
  // The entry still has a user, so this raises its age and keeps it.
  cache.AgeAndPurge();
  EXPECT_EQ(cache.Item(i).FAge, 1);
  EXPECT_NE(cache.UseEntry(i), nullptr);
  EXPECT_EQ(cache.Item(i).FAge, 0);
  EXPECT_EQ(cache.Item(i).FUsers, 2);
  cache.AddUser("A.GIF");
  cache.ReleaseUser("a.gif");
  cache.ReleaseUser("nothing.gif");
  EXPECT_EQ(cache.Item(i).FUsers, 2);
}

TEST(ImageCacheTest, UnusedPictureSurvivesExactlyTheAgeLimit) {
  for (int limit : {0, 4, 5}) {
    SCOPED_TRACE(limit);
    TStringBitmapList cache;
    cache.SetAgeLimit(limit);
    AddUnused(cache, "old.gif");
    auto held = Item();
    cache.AddObject("held.gif", held);  // a document still shows it
    // With limit 4, four calls bring the age to 4, which is still allowed, and the fifth removes
    // the entry. With limit 0 the loop does not run and the first call removes it.
    for (int load = 1; load <= limit; ++load) cache.AgeAndPurge();
    EXPECT_GE(cache.IndexOf("old.gif"), 0);
    cache.AgeAndPurge();
    EXPECT_EQ(cache.IndexOf("old.gif"), -1);
    for (int load = 0; load < 50; ++load) cache.AgeAndPurge();
    EXPECT_GE(cache.IndexOf("held.gif"), 0);
  }
}

TEST(ImageCacheTest, LoweringTheLimitPurgesAtOnceRaisingDoesNot) {
  TStringBitmapList cache;
  EXPECT_EQ(cache.AgeLimit(), 4);
  AddUnused(cache, "a.gif");
  AddUnused(cache, "b.gif");
  for (int i = 0; i < 3; ++i) cache.AgeAndPurge();
  AddUnused(cache, "c.gif");
  cache.AgeAndPurge();  // ages a, b: 4; c: 1
  cache.SetAgeLimit(20);
  EXPECT_EQ(cache.Count(), 3);
  // Ages of 4 exceed the new limit of 2, so a and b go without a further AgeAndPurge; c, at age 1,
  // stays.
  cache.SetAgeLimit(2);
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.Name(0), "C.GIF");
  EXPECT_EQ(cache.AgeLimit(), 2);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(ImageCacheTest, ImageCacheCountIsClamped) {
  const std::pair<int, int> cases[] = {{30, 20}, {-1, 0}, {5, 5}, {0, 0}, {20, 20}};
  for (auto [in, out] : cases) EXPECT_EQ(ClampImageCacheCount(in), out) << in;
}

}  // namespace
}  // namespace kniga
