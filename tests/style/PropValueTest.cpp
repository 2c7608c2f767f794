// Style values share their texts between copies; what a copy holds must not
// depend on what happens to the value it was copied from, and the order of
// values must stay a total one, since sets of box values are kept by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "style/PropValue.h"

namespace kniga {
namespace {

TEST(PropValue, CopiesKeepTheirTextWhateverHappensToTheOriginal) {
  std::vector<TPropValue> copies;
  {
    TPropValue original(std::string(40, 'x'));  // longer than any in-place string
    copies.push_back(original);
    TPropValue moved = std::move(original);
    copies.push_back(moved);
    moved = TPropValue(7);  // drops the text moved in
    original = TPropValue("left");  // a moved-from value takes a new one
    copies.push_back(original);
    TPropValue& self = original;
    original = self;  // assigning a value to itself keeps it
    EXPECT_EQ(*original.TextIf(), "left");
  }
  ASSERT_NE(copies[0].TextIf(), nullptr);
  EXPECT_EQ(*copies[0].TextIf(), std::string(40, 'x'));
  EXPECT_EQ(copies[1], copies[0]);
  EXPECT_EQ(*copies[2].TextIf(), "left");
  copies[0].SetInt(3);
  EXPECT_EQ(*copies[1].TextIf(), std::string(40, 'x'));
  EXPECT_EQ(copies[0].Int(), 3);
  EXPECT_EQ(copies[0].TextIf(), nullptr);
}

TEST(PropValue, EqualityOrderAndHashAgree) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<TPropValue> values = {
      TPropValue(), TPropValue(0), TPropValue(-5), TPropValue(12), TPropValue(1.5), TPropValue(-0.25),
      TPropValue(nan), TPropValue(""), TPropValue("12px"), TPropValue("12pt"), TPropValue(std::string("a\0b", 3))};
  for (const TPropValue& a : values) {
    for (const TPropValue& b : values) {
      const TPropValue copyOfB = b;
      // Separately made texts with the same characters are the same value.
      const TPropValue remade = b.IsText() ? TPropValue(*b.TextIf()) : b;
      EXPECT_EQ(a == b, (a <=> b) == 0);
      EXPECT_EQ((a <=> b) < 0, (b <=> a) > 0);
      EXPECT_EQ(copyOfB, b);
      EXPECT_EQ(remade, b);
      EXPECT_EQ(remade.Hash(), b.Hash());
      if (&a != &b) {
        EXPECT_NE(a, b);
      }
    }
  }
  // Sorting and removing neighbours that are equal leaves every value once:
  // the order is total even with a NaN among the reals.
  std::vector<TPropValue> twice = values;
  twice.insert(twice.end(), values.begin(), values.end());
  std::sort(twice.begin(), twice.end());
  twice.erase(std::unique(twice.begin(), twice.end()), twice.end());
  EXPECT_EQ(twice.size(), values.size());
}

}  // namespace
}  // namespace kniga
