/*
 * Checks how the string helpers trim, percent-decode, turn URLs into file names and round
 * decimals, partly through tables of inputs and expected results. The table loops stream the input
 * into the failure message, so a failing row names itself. The tests share no state and need no
 * order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/StringHelpers.h"

namespace kniga {
namespace {

TEST(StringHelpers, TrimCtlRemovesControlsAndSpacesAtBothEnds) {
  EXPECT_EQ(TrimCtl(" \t\r\n a b \x01\x1f"), "a b");
  EXPECT_EQ(TrimCtl("\xA0x\xA0"), "\xA0x\xA0");  // a non-breaking space is text
  EXPECT_EQ(TrimCtl("   "), "");
  EXPECT_EQ(TrimCtl(""), "");
}

TEST(StringHelpers, DecodePercent) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a%20b", "a b"},
      {"%20b", "%20b"},           // a "%" in first place stops decoding
      {"a%zzb", "a%zzb"},
      {"a%2541", "aA"},           // a decoded "%" is the first "%" of the next round
      {"a%252541", "aA"},
      {"a%20b%zz%20", "a b%zz%20"},  // decoding stops at the first bad pair
      {"a%2", "a%2"},
      {"a%", "a%"},
      {"ab%41%42", "abAB"},
      {"x%C0%e0", "x\xC0\xE0"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodePercent(c.in), c.out) << c.in;
}

TEST(StringHelpers, DecodePercentStaysLinearOnLongInput) {
  // "%252525...41": every round turns the leading "%25" back into a "%"
  // that starts the next round, 200000 rounds in all.
  std::string s = "a%";
  // With two rounds the text would go a%252541, a%2541, a%41, aA. Moving the whole tail in each
  // round would make the work quadratic.
  for (int i = 0; i < 200000; ++i) s += "25";
  s += "41";
  // EXPECT_EQ would print the whole result on failure, which could be some 400,000 characters;
  // this form does not.
  EXPECT_TRUE(DecodePercent(s) == "aA");
  std::string plain(1 << 20, 'x');
  // Starts at 1 because a "%" in first place stops decoding by a rule of its own; here the bad
  // pair "xx" has to do it.
  for (size_t i = 1; i < plain.size(); i += 7) plain[i] = '%';
  EXPECT_EQ(DecodePercent(plain).size(), plain.size());  // stops at the first bad pair
}

TEST(StringHelpers, UrlToFileName) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"file:///C|/dir/x.htm", "C:/dir/x.htm"},
      {"FILE:///c:/dir/x.htm", "c:/dir/x.htm"},
      {"file:///home/u/x.htm", "/home/u/x.htm"},
      {"file://dir/x.htm", "dir/x.htm"},
      {"x.htm", "x.htm"},
      {"dir\\sub\\x.htm", "dir/sub/x.htm"},
      {"my%20dir/x.htm", "my dir/x.htm"},
      {"a|b", "a|b"},  // without a "/" only the separators change
  };
  for (const auto& c : cases) EXPECT_EQ(UrlToFileName(c.in), c.out) << c.in;
}

// The base goes only before a name with exactly one leading separator of either kind; "//host" and
// a full file URL keep their own root.
TEST(StringHelpers, UrlToFileNameBasePrefixesRootRelativeNames) {
  EXPECT_EQ(UrlToFileNameBase("/pages/x.htm", "/srv/book"), "/srv/book/pages/x.htm");
  EXPECT_EQ(UrlToFileNameBase("\\pages\\x.htm", "/srv/book"), "/srv/book/pages/x.htm");
  EXPECT_EQ(UrlToFileNameBase("//host/x.htm", "/srv/book"), "//host/x.htm");
  EXPECT_EQ(UrlToFileNameBase("pages/x.htm", "/srv/book"), "pages/x.htm");
  EXPECT_EQ(UrlToFileNameBase("file:///home/u/x.htm", "/srv/book"), "/home/u/x.htm");
  EXPECT_EQ(UrlToFileNameBase("/x.htm", ""), "/x.htm");
}

// Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), overflow clamps to the int limits,
// and the whole string must be a number.
TEST(StringHelpers, ParseDecimalRounded) {
  struct {
    const char* in;
    bool ok;
    int value;
  } cases[] = {
      {"12", true, 12},   {"+2", true, 2},       {"-1", true, -1},        {"2.5", true, 2},
      {"3.5", true, 4},   {"-2.5", true, -2},    {".5", true, 0},         {"0.51", true, 1},
      {"1e2", true, 100}, {"5.", true, 5},       {"1e999", true, INT_MAX}, {"-1e999", true, INT_MIN},
      {"1e-999", true, 0}, {"3x", false, 0},     {"", false, 0},          {"+", false, 0},
      {".", false, 0},    {"inf", false, 0},     {"nan", false, 0},       {"0x10", false, 0},
      {" 5", false, 0},   {"5 ", false, 0},      {"--5", false, 0},       {"e5", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -777, so a success that leaves the value unwritten shows up.
    int v = -777;
    EXPECT_EQ(ParseDecimalRounded(c.in, v), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.in;
    }
  }
}

}  // namespace
}  // namespace kniga
