// Colour texts, lengths, font sizes and the box conversions.
#include <gtest/gtest.h>

#include "style/BoxMeasures.h"
#include "style/Colors.h"
#include "style/Lengths.h"

namespace kniga {
namespace {

// Expected value of a colour written in digits: the row ORs this flag in. Rows with a colour name
// leave it out, since a name sets no flag.
constexpr TColor F = ExplicitColorFlag;

// Pins which texts are read and what comes out. Parts of rgb() are clamped, so 300 gives 255 and
// -5 gives 0. 50% of 255 is 127.5 and is cut to 127, and a part that is no number counts as 0. A
// lone part, as in rgb(100), lands in blue. Three digits are doubled, so bad reads as bb, aa, dd.
// The closing bracket is required.
TEST(ColorFromString, ParsesNamesHexAndRgb) {
  struct Case {
    const char* text;
    bool needHash;
    bool ok;
    TColor color;
  } cases[] = {
      {"#f00", true, true, MakeRGB(255, 0, 0) | F},
      {"f00", false, true, MakeRGB(255, 0, 0) | F},
      {"f00", true, false, 0},
      {"#FF0000", true, true, MakeRGB(255, 0, 0) | F},
      {"  Red ", true, true, MakeRGB(255, 0, 0)},  // names carry no flag
      {"crimson", false, true, MakeRGB(220, 20, 60)},
      {"transparent", false, true, NoColor},
      {"lightgray", false, false, 0},  // only "lightgrey" is in the table
      {"lightgrey", false, true, MakeRGB(0xd3, 0xd3, 0xd3)},
      {"rgb(100%, 0, 0)", false, true, MakeRGB(255, 0, 0) | F},
      {"rgb(300,-5,0)", false, true, MakeRGB(255, 0, 0) | F},
      {"rgb(100)", false, true, MakeRGB(0, 0, 100) | F},
      {"rgb(1, 2, 3", false, false, 0},
      {"rgb 1,2,3)", false, false, 0},
      {"rgb(50%,x,7)", false, true, MakeRGB(127, 0, 7) | F},
      {"#123456", true, true, MakeRGB(0x12, 0x34, 0x56) | F},
      {"x#0000ff", true, true, MakeRGB(0, 0, 255) | F},
      {"#", true, false, 0},
      {"#12345g", true, false, 0},
      {"#123456789", true, false, 0},
      {"", false, false, 0},
      {"bad", false, true, MakeRGB(0xbb, 0xaa, 0xdd) | F},  // hexadecimal without "#"
  };
  for (const Case& c : cases) {
    // A marker that is no expected result: a refused text must leave the caller's colour
    // untouched, which the second check below proves.
    TColor color = 0xDEAD;
    EXPECT_EQ(ColorFromString(c.text, c.needHash, color), c.ok) << c.text;
    EXPECT_EQ(color, c.ok ? c.color : TColor(0xDEAD)) << c.text;
  }
}

TEST(ColorFromString, RepeatedTextKeepsHashRule) {
  // The one-entry cache must not let a text accepted without "#" pass where
  // "#" is required.
  TColor c = 0;
  // Fills the cache with an accepted text; if this failed, the next two checks would prove
  // nothing, hence the ASSERT.
  ASSERT_TRUE(ColorFromString("abc", false, c));
  EXPECT_FALSE(ColorFromString("abc", true, c));
  // The refusal just above must not stick to the text either: without the hash rule the same text
  // is still a colour.
  EXPECT_TRUE(ColorFromString("abc", false, c));
  EXPECT_EQ(c, MakeRGB(0xaa, 0xbb, 0xcc) | F);
}

// Looks up each table entry through the parser and expects exactly the table's colour, so two
// entries with one name but different colours would fail here.
TEST(ColorFromString, NameTableIsComplete) {
  int count = 0;
  const TColorName* table = ColorNameTable(count);
  EXPECT_EQ(count, 141);
  for (int i = 0; i < count; ++i) {
    TColor c = 0;
    // Passes true for the hash rule on purpose: names are accepted even where digits would need
    // the "#".
    EXPECT_TRUE(ColorFromString(table[i].Name, true, c)) << table[i].Name;
    EXPECT_EQ(c, table[i].Color) << table[i].Name;
  }
}

// The last two arguments of the calls are the ex and em sizes, so 2em gives 2 * 16 = 32 and 1ex
// gives 8. Halves round to the even neighbour: 2.5px gives 2 but 3.5px gives 4. Units are
// case-sensitive, so 12PX falls back to def, as does a leading blank. An empty text or a bare unit
// counts as 0, not as def, and a huge number stops at 1000000000.
TEST(LengthConv, UnitsAndRounding) {
  const TStyleMetrics metrics(96);
  struct Case {
    const char* text;
    // Lets a plain number act as a factor of base: 12 with base 10 gives 120, while the same text
    // without it stays 12.
    bool relative;
    int base, def;
    int expected;
  } cases[] = {
      {"2em", false, 0, -1, 32},    {"1ex", false, 0, -1, 8},     {"50%", false, 600, -1, 300},
      {"12", true, 10, -1, 120},    {"12", false, 10, -1, 12},    {"12PX", false, 0, -1, -1},
      {"1in", false, 0, -1, 96},    {"2.54cm", false, 0, -1, 96}, {"25.4mm", false, 0, -1, 96},
      {"72pt", false, 0, -1, 96},   {"1pc", false, 0, -1, 16},    {"7px", false, 0, -1, 7},
      {"2.5px", false, 0, -1, 2},   {"3.5px", false, 0, -1, 4},   {"1e1", false, 0, -1, 10},
      {"px", false, 0, -1, 0},      {"auto", false, 0, -7, -7},   {"", false, 0, -1, 0},
      {" 5px", false, 0, -1, -1},   {"1e999", false, 0, -1, 1000000000},
      {"10%", false, -100, 0, -10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LengthConv(metrics, c.text, c.relative, c.base, c.def, 8, 16), c.expected) << c.text;
}

// At 120 pixels per inch 36pt is half an inch, so 60 pixels, while px lengths do not scale. Font
// sizes come back in points, so there px does depend on the resolution: 20 / 120 * 72 = 12.
TEST(LengthConv, AbsoluteUnitsFollowTheResolution) {
  const TStyleMetrics at120(120);
  EXPECT_EQ(LengthConv(at120, "36pt", false, 0, -1, 8, 16), 60);
  EXPECT_EQ(LengthConv(at120, "1in", false, 0, -1, 8, 16), 120);
  EXPECT_EQ(LengthConv(at120, "7px", false, 0, -1, 8, 16), 7);
  EXPECT_DOUBLE_EQ(FontSizeConv(at120, "20px", 0), 12);
  // A resolution of zero falls back to 96, which keeps the conversions from dividing by it.
  EXPECT_EQ(TStyleMetrics(0).PixelsPerInch(), 96);
}

// Results are points. A number without a unit counts as pixels: 12 * 72 / 96 = 9. Percentages, em,
// ex, larger, smaller and inherit work from base, with a step of 1.2 for larger and smaller. The
// named sizes scale the default size given to the metrics, here 10, and ignore base; an unknown
// word gives that default too.
TEST(FontSizeConv, UnitsAndKeywords) {
  const TStyleMetrics metrics(96, 10);
  struct Case {
    const char* text;
    double base, expected;
  } cases[] = {
      {"150%", 12, 18},  {"larger", 10, 12},   {"smaller", 12, 10}, {"medium", 99, 10}, {"12", 0, 9},
      {"16px", 0, 12},   {"1in", 0, 72},       {"2em", 11, 22},     {"2ex", 11, 11},    {"1pc", 0, 12},
      {"xx-small", 0, 6}, {"x-small", 0, 7.5}, {"small", 0, 80.0 / 9}, {"large", 0, 12},
      {"x-large", 0, 15}, {"xx-large", 0, 20}, {"inherit", 11, 11}, {"nonsense", 0, 10}, {"10pt", 0, 10},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FontSizeConv(metrics, c.text, c.base), c.expected) << c.text;
}

// An e is read as an exponent only if the whole text is a number: 1e2 is 100, but 1.5e3px splits
// before the e into 1.5 and e3px. Text in front of the unit that is no number counts as 0, as in
// the last row.
TEST(SplitMeasure, SplitsAtFirstUnitCharacterOrE) {
  struct Case {
    const char* text;
    double number;
    const char* unit;
    bool hasUnit;
  } cases[] = {{"12", 12, "", false},      {"0.5", 0.5, "", false}, {"1e2", 100, "", false},
               {"2em", 2, "em", true},     {"1ex", 1, "ex", true},  {"small", 0, "small", true},
               {"-3.5pt", -3.5, "pt", true}, {"1.5e3px", 1.5, "e3px", true}, {"..%", 0, "%", true}};
  for (const Case& c : cases) {
    TMeasure m = SplitMeasure(c.text);
    EXPECT_DOUBLE_EQ(m.Number, c.number) << c.text;
    EXPECT_EQ(m.Unit, c.unit) << c.text;
    EXPECT_EQ(m.HasUnit, c.hasUnit) << c.text;
  }
}

// Builds the array the converters take by way of TProperties, so the tests name only the
// properties they care about and the rest stay unset.
TVMarginArray BoxArray(std::initializer_list<std::pair<int, TPropValue>> values) {
  TProperties p;
  for (const auto& [i, v] : values) p.SetValue(i, v);
  TVMarginArray a;
  p.GetVMarginArray(a);
  return a;
}

// Both margins get the same value, so a mix-up between the top and bottom outputs shows only as a
// missing write. 10% is taken of the 400 passed in and gives 40. Only ParaSpaceValue raises the
// auto flag, with 14 pixels; the text auto gives 0 and leaves the flag down.
TEST(BoxMeasures, VerticalMargins) {
  struct Case {
    TPropValue value;
    int expected;
    bool isAuto;
  } cases[] = {{std::string("10px"), 10, false}, {std::string("10%"), 40, false}, {UnsetInt, 0, false},
               {ParaSpaceValue, 14, true},        {7, 7, false},                    {std::monostate{}, 0, false},
               {std::string("auto"), 0, false}};
  for (const Case& c : cases) {
    TVMarginArray a = BoxArray({{piMarginTop, c.value}, {piMarginBottom, c.value}});
    int top = -1, bottom = -1;
    // The flags start as the opposite of the expected answer, so a converter that forgot to write
    // them would fail.
    bool ta = !c.isAuto, ba = !c.isAuto;
    ConvVertMargins(TStyleMetrics::Standard(), a, 16, 8, 400, top, bottom, ta, ba);
    EXPECT_EQ(top, c.expected);
    EXPECT_EQ(bottom, c.expected);
    EXPECT_EQ(ta, c.isAuto);
    EXPECT_EQ(ba, c.isAuto);
  }
}

// Covers a block's conversion in one array: given, unset and auto values side by side. Unset
// paddings become 0, an unset left position becomes AutoValue, and an unset border colour becomes
// NoColor.
TEST(BoxMeasures, BlockArray) {
  TVMarginArray a = BoxArray({{piBackgroundColor, ColorValue(MakeRGB(1, 2, 3))},
                              {piMarginLeft, std::string("auto")},
                              {piMarginRight, std::string("10%")},
                              {piMarginTop, 99},
                              {piPaddingLeft, std::string("2em")},
                              {piPaddingTop, 3},
                              {piBorderTopStyle, std::string("solid")},
                              {piBorderTopWidth, std::string("thick")},
                              {piBorderRightStyle, std::string("solid")},
                              {piBorderRightWidth, std::string("3px")},
                              {piBorderBottomStyle, std::string("none")},
                              {piBorderBottomWidth, std::string("9px")},
                              {piBorderLeftStyle, std::string("dotted")},
                              {piWidth, std::string("auto")},
                              {piHeight, std::string("50%")},
                              {piTop, std::string("5px")}});
  TMarginArray v{};
  // A marker to show that this conversion does not write the vertical margins.
  v[piMarginTop] = 12345;
  int autoCount = -1;
  // 400 is the base of the horizontal percentages and 200 that of the height: the right margin is
  // 10% of 400 = 40, the height 50% of 200 = 100. With 16 as the em size, 2em of padding is 32.
  ConvMargArray(TStyleMetrics::Standard(), a, 400, 200, 16, 8, v, autoCount);
  EXPECT_EQ(TColor(v[piBackgroundColor]), MakeRGB(1, 2, 3));
  EXPECT_EQ(TColor(v[piBorderColor]), NoColor);
  EXPECT_EQ(v[piMarginTop], 12345);  // left to ConvVertMargins
  EXPECT_EQ(v[piMarginLeft], AutoValue);
  EXPECT_EQ(v[piMarginRight], 40);
  EXPECT_EQ(v[piPaddingLeft], 32);
  EXPECT_EQ(v[piPaddingTop], 3);
  EXPECT_EQ(v[piPaddingRight], 0);
  EXPECT_EQ(v[piBorderTopWidth], 6);
  EXPECT_EQ(v[piBorderRightWidth], 3);
  EXPECT_EQ(v[piBorderBottomWidth], 0);  // style "none" wins over the width
  EXPECT_EQ(v[piBorderLeftWidth], 4);    // unset width of a drawn border
  EXPECT_EQ(v[piBorderTopStyle], 1);
  EXPECT_EQ(v[piBorderBottomStyle], 0);
  EXPECT_EQ(v[piWidth], AutoValue);
  EXPECT_EQ(v[piHeight], 100);
  EXPECT_EQ(v[piTop], 5);
  EXPECT_EQ(v[piLeft], AutoValue);
  // Counts the automatic left margin and width. The unset left position is AutoValue as well but
  // does not add to the count.
  EXPECT_EQ(autoCount, 2);
}

// The two converters mark special values differently. For cell paddings a percentage comes back
// negated, so 10% is -10, and an unset side is -1. Inline margins resolve percentages at once
// against the width of 300, and an unset side stays UnsetInt.
TEST(BoxMeasures, CellPaddingsAndInlineMargins) {
  TVMarginArray a = BoxArray({{piPaddingTop, std::string("10%")},
                              {piPaddingRight, std::string("4px")},
                              {piPaddingBottom, 6},
                              {piMarginLeft, std::string("3px")},
                              {piMarginTop, 2},
                              {piWidth, std::string("50%")},
                              {piHeight, std::string("auto")}});
  TMarginArray p{};
  ConvPaddingArray(TStyleMetrics::Standard(), a, 16, 8, p);
  EXPECT_EQ(p[piPaddingTop], -10);
  EXPECT_EQ(p[piPaddingRight], 4);
  EXPECT_EQ(p[piPaddingBottom], 6);
  EXPECT_EQ(p[piPaddingLeft], -1);

  TMarginArray v{};
  ConvInlineMargArray(TStyleMetrics::Standard(), a, 300, 16, 8, v);
  EXPECT_EQ(v[piMarginLeft], 3);
  EXPECT_EQ(v[piMarginTop], 2);
  EXPECT_EQ(v[piMarginRight], UnsetInt);
  EXPECT_EQ(v[piWidth], 150);
  EXPECT_EQ(v[piHeight], AutoValue);
}

}  // namespace
}  // namespace kniga
