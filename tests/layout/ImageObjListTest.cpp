// Lookups of a section's inline objects by text index.
#include <gtest/gtest.h>

#include "layout/ImageObjList.h"

namespace kniga {
namespace {

class TBox : public TFloatingObj {
 public:
  // The horizontal spaces (2) differ from the vertical ones (3), so a lookup that mixed them up
  // would give a wrong sum.
  TBox(int index, int w, int h, TObjAlign align) {
    FTextIndex = index;
    FFullWidth = w;
    FFullHeight = h;
    FAlign = align;
    FSpaceLeft = FSpaceRight = 2;
    FSpaceTop = FSpaceBottom = 3;
  }
  std::unique_ptr<TFloatingObj> Duplicate(TSectionList*) const override { return std::make_unique<TBox>(*this); }
};

TEST(ImageObjList, LooksUpByTextIndex) {
  TImageObjList list;
  list.push_back(std::make_unique<TBox>(4, 10, 20, oaLeft));
  list.push_back(std::make_unique<TBox>(9, 30, 40, oaMiddle));

  TObjAlign align = oaBottom;
  TFloatingObj* obj = nullptr;
  int left = 0, right = 0;
  // The height includes the spaces, 40 + 3 + 3 = 46, while WidthAt answers the bare width and
  // hands the spaces out through left and right.
  EXPECT_EQ(list.HeightAt(9, align, obj), 46);
  EXPECT_EQ(align, oaMiddle);
  EXPECT_EQ(obj, list[1].get());
  EXPECT_EQ(list.WidthAt(4, align, left, right, obj), 10);
  EXPECT_EQ(align, oaLeft);
  EXPECT_EQ(left + right, 4);
  // A miss answers -1 and also resets obj, which an earlier hit had set.
  EXPECT_EQ(list.HeightAt(5, align, obj), -1);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(list.WidthAt(0, align, left, right, obj), -1);
  EXPECT_EQ(list.FindAt(3), nullptr);

  // An object at the starting index itself counts, with distance 0; from 5 the next one is at 9,
  // so 4; behind the last one the answer is NoneAhead.
  const struct {
    int from, distance;
  } cases[] = {{0, 4}, {4, 0}, {5, 4}, {9, 0}, {10, TImageObjList::NoneAhead}};
  for (const auto& c : cases) EXPECT_EQ(list.DistanceToNext(c.from), c.distance) << c.from;
  EXPECT_EQ(TImageObjList().DistanceToNext(0), TImageObjList::NoneAhead);
}

TEST(ImageObjList, CopyDuplicatesEveryObject) {
  TImageObjList list;
  list.push_back(std::make_unique<TBox>(1, 5, 6, oaRight));
  // The null document is harmless here because TBox::Duplicate ignores its argument.
  TImageObjList copy(nullptr, list);
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_NE(copy[0].get(), list[0].get());
  EXPECT_EQ(copy[0]->FTextIndex, 1);
  EXPECT_EQ(copy[0]->FAlign, oaRight);
}

}  // namespace
}  // namespace kniga
