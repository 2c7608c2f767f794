// The cascade through the property stack: rules, contextual selectors,
// inline styles, font sizes, link fonts and misnested closing.
#include <gtest/gtest.h>

#include "base/FixedSurface.h"
#include "support/HeldValue.h"
#include "style/Colors.h"
#include "style/CssParser.h"
#include "style/PropStack.h"
#include "style/StyleList.h"

namespace kniga {
namespace {

using test::Held;

constexpr TColor Blue = MakeRGB(0, 0, 255), Purple = MakeRGB(128, 0, 128), Red = MakeRGB(255, 0, 0);
constexpr TColor Green = MakeRGB(0, 128, 0);

class CascadeTest : public ::testing::Test {
 protected:
  CascadeTest() : styles(&fonts), stack(fonts) {
    styles.Initialize("Times New Roman", "Courier New", 12, MakeRGB(0, 0, 0), Blue, Purple, Red, true, 0, 5, 10);
  }

  void Load(const std::string& sheet) {
    ParseStyleSheetText(styles, sheet, "");
    stack.Start(styles);
  }
  TColor ColorOf(int index) { return TColor(Held(stack[index].Props[piColor].IntIf())); }
  TColor TopColor() { return ColorOf(stack.TopIndex()); }
  double TopSize() { return Held(stack.Last().Props[piFontSize].RealIf()); }
  bool TopBold() {
    ThtFontInfo info;
    stack.Last().GetFontInfo(info);
    return (info.Desc.Style & fsBold) != 0;
  }

  TFixedFontSystem fonts;
  TStyleList styles;
  TPropStack stack;
};

// Pages read one after another share what element kinds receive while they
// share their rules; a page's own rules, or a change, are never mixed in
// with another's.
TEST(CascadeAcrossLists, StacksReadingInTurnSeeOnlyTheirOwnRules) {
  TFixedFontSystem fonts;
  const auto init = [](TStyleList& s) {
    s.Initialize("Times New Roman", "Courier New", 12, MakeRGB(0, 0, 0), Blue, Purple, Red, true, 0, 5, 10);
  };
  TStyleList plain(&fonts), sheet(&fonts), later(&fonts);
  init(plain);
  init(sheet);
  init(later);
  ParseStyleSheetText(sheet, "p {color: green} ul p {margin-left: 7px}", "");
  TPropStack a(fonts), b(fonts), c(fonts);
  a.Start(plain);
  b.Start(sheet);
  c.Start(later);
  const auto colorOfP = [](TPropStack& st) {
    st.PushProps("p");
    const TPropValue v = st.Last().Props[piColor];
    st.PopTop();
    return v;
  };
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(colorOfP(a), TPropValue(int(MakeRGB(0, 0, 0))));
    EXPECT_EQ(colorOfP(b), TPropValue(int(Green)));
    EXPECT_EQ(colorOfP(c), TPropValue(int(MakeRGB(0, 0, 0))));
    b.PushProps("ul");
    b.PushProps("p");
    EXPECT_EQ(b.Last().Props[piMarginLeft], TPropValue(std::string("7px")));
    b.PopTop();
    b.PopTop();
  }
  // A list that stops sharing by a rule of its own leaves the others as
  // they were.
  ParseStyleSheetText(later, "p {color: red}", "");
  EXPECT_EQ(colorOfP(c), TPropValue(int(Red)));
  EXPECT_EQ(colorOfP(a), TPropValue(int(MakeRGB(0, 0, 0))));
}

TEST_F(CascadeTest, BaseEntryAndDefaultRules) {
  Load("");
  ASSERT_EQ(stack.TopIndex(), 0);
  EXPECT_EQ(stack[0].PropTag, "default");
  EXPECT_EQ(Held(stack[0].Props[piFontSize].RealIf()), 12);
  EXPECT_EQ(Held(stack[0].Props[piMarginLeft].IntIf()), 10);
  EXPECT_EQ(stack[0].EmSize, 16);

  stack.PushProps("p");
  EXPECT_EQ(Held(stack.Last().Props[piMarginTop].IntIf()), ParaSpaceValue);
  EXPECT_EQ(Held(stack.Last().Props[piMarginLeft].IntIf()), UnsetInt);
  stack.PushProps("code");
  EXPECT_NEAR(TopSize(), 12 * 0.833, 1e-9);
  EXPECT_EQ(stack.Last().GetFont().Desc.Name, "Courier New");
  stack.PushProps("h1");
  EXPECT_EQ(TopSize(), 24);
  EXPECT_TRUE(TopBold());
  stack.PopTop();
  stack.PopTop();
  stack.PopTop();
  stack.PopTop();  // the base entry stays
  EXPECT_EQ(stack.TopIndex(), 0);
}

TEST_F(CascadeTest, SimpleRulesApplyWeakestFirst) {
  Load("#y {color: #000001} p#y {color: #000002} .x#y {color:#000003} p.x#y {color:#000004}"
       " p {color:#000010; margin-left: 1px} .x {color:#000011; margin-right: 2px} p.x {color: #000012}"
       " b.x#y {color:#000005}");
  stack.PushProps("p", "x", "y");
  EXPECT_EQ(ColorOf(1), MakeRGB(0, 0, 4) | ExplicitColorFlag);
  EXPECT_EQ(*stack.Last().Text(piMarginLeft), "1px");
  EXPECT_EQ(*stack.Last().Text(piMarginRight), "2px");
  stack.PushProps("p", "x");
  EXPECT_EQ(TopColor(), MakeRGB(0, 0, 0x12) | ExplicitColorFlag);
  stack.PushProps("q", "", "y");
  EXPECT_EQ(TopColor(), MakeRGB(0, 0, 1) | ExplicitColorFlag);
  stack.PushProps("q", "x");
  EXPECT_EQ(TopColor(), MakeRGB(0, 0, 0x11) | ExplicitColorFlag);
  stack.PushProps("q");  // inherits the colour
  EXPECT_EQ(TopColor(), MakeRGB(0, 0, 0x11) | ExplicitColorFlag);
}

TEST_F(CascadeTest, InlineStyleWinsAndAttributesLose) {
  Load("td {background-color: green; font-size: 10pt}");
  auto inlineProps = std::make_shared<TProperties>();
  ParseInlineStyle("COLOR: Red; font-size: 120%", *inlineProps);
  stack.PushProps("div", "", "", inlineProps.get());
  EXPECT_EQ(TopColor(), Red);
  EXPECT_DOUBLE_EQ(TopSize(), 12 * 1.2);
  EXPECT_EQ(stack.Last().InlineStyle, inlineProps);  // kept alive by the entry

  stack.PushProps("td");
  stack.Last().SetPropIfUnset(piBackgroundColor, ColorValue(Blue | ExplicitColorFlag));
  stack.Last().SetPropIfUnset(piTextAlign, std::string("center"));
  EXPECT_EQ(stack.Last().GetBackgroundColor(), Green);
  EXPECT_EQ(*stack.Last().Text(piTextAlign), "center");
  EXPECT_DOUBLE_EQ(TopSize(), 10);

  // An inline style given as a plain object is copied.
  TProperties local;
  ParseInlineStyle("color: blue", local);
  stack.PushProps("span", "", "", &local);
  ASSERT_TRUE(stack.Last().InlineStyle);
  EXPECT_NE(stack.Last().InlineStyle.get(), &local);
  EXPECT_EQ(TopColor(), Blue);
}

TEST_F(CascadeTest, ContextualSelectorsMatchAncestorsInOrder) {
  Load("ul li {color: red} ol ul li.x {color: green} pre p {margin-left: 4px}");
  struct Case {
    std::vector<std::pair<const char*, const char*>> path;  // tag, class from the outside in
    TColor color;
  } cases[] = {
      {{{"ul", ""}, {"ol", ""}, {"li", ""}}, Red},
      {{{"ol", ""}, {"li", ""}}, 0},
      {{{"li", ""}}, 0},
      {{{"ul", ""}, {"div", ""}, {"span", ""}, {"li", "x"}}, Red},
      {{{"ol", ""}, {"ul", ""}, {"li", "x"}}, Green},
      {{{"ul", ""}, {"ol", ""}, {"li", "x"}}, Red},  // ancestors in the wrong order
  };
  for (const Case& c : cases) {
    stack.Start(styles);
    for (const auto& [tag, cls] : c.path) stack.PushProps(tag, cls);
    EXPECT_EQ(TopColor(), c.color) << c.path.size() << " " << c.path.back().first;
  }

  // The default rule "p 11pre" removes a paragraph's top spacing inside PRE.
  stack.Start(styles);
  stack.PushProps("pre");
  stack.PushProps("p");
  EXPECT_EQ(Held(stack.Last().Props[piMarginTop].IntIf()), 0);
  EXPECT_EQ(*stack.Last().Text(piMarginLeft), "4px");
  EXPECT_EQ(Held(stack.Last().Props[piMarginBottom].IntIf()), ParaSpaceValue);
}

TEST_F(CascadeTest, OnePageReusesWhatItFoundForAKindOfElement) {
  // Elements of one kind under different ancestors, within one page, and
  // rules that a later STYLE element adds while the page is read.
  Load("ul li {color: red} ol li.x {color: green}");
  auto colorUnder = [&](std::vector<std::pair<const char*, const char*>> path) {
    for (const auto& [tag, cls] : path) stack.PushProps(tag, cls);
    const TColor c = TopColor();
    while (stack.TopIndex() > 0) stack.PopTop();
    return c;
  };
  EXPECT_EQ(colorUnder({{"ul", ""}, {"li", ""}}), Red);
  EXPECT_EQ(colorUnder({{"ol", ""}, {"li", ""}}), 0u);
  EXPECT_EQ(colorUnder({{"ol", ""}, {"li", "x"}}), Green);
  EXPECT_EQ(colorUnder({{"ul", ""}, {"li", ""}}), Red);

  ParseStyleSheetText(styles, "li {color: blue} div li {color: #000007}", "");
  EXPECT_EQ(colorUnder({{"ol", ""}, {"li", ""}}), Blue);
  EXPECT_EQ(colorUnder({{"ul", ""}, {"li", ""}}), Red);
  EXPECT_EQ(colorUnder({{"div", ""}, {"li", ""}}), MakeRGB(0, 0, 7) | ExplicitColorFlag);
}

TEST_F(CascadeTest, LinkFontVariantsFollowTheirSurroundingsAndLaterRules) {
  Load("a:hover {font-size: 150%} h1 a:visited {color: #000007}");
  // The variants of a link at a given place, the stack left as it was.
  auto variantsUnder = [&](const char* parent) {
    stack.PushProps(parent);
    stack.PushProps("a", "", "", nullptr, "link");
    const TFontInfoArray fonts = *stack.Last().FontInfos;
    stack.PopTop();
    stack.PopTop();
    return fonts;
  };
  const TFontInfoArray inDiv = variantsUnder("div");
  EXPECT_EQ(inDiv.Ar[2].Desc.Size, 18);
  EXPECT_EQ(inDiv.Ar[1].Color, Purple | ExplicitColorFlag);
  const TFontInfoArray inH1 = variantsUnder("h1");
  EXPECT_EQ(inH1.Ar[2].Desc.Size, 36);
  EXPECT_EQ(inH1.Ar[1].Color, MakeRGB(0, 0, 7) | ExplicitColorFlag);
  EXPECT_EQ(variantsUnder("div"), inDiv);
  EXPECT_EQ(variantsUnder("h1"), inH1);

  // A rule read later in the page applies to the links after it.
  ParseStyleSheetText(styles, "a:hover {color: #ff0000}", "");
  EXPECT_EQ(variantsUnder("div").Ar[2].Color, Red | ExplicitColorFlag);
  EXPECT_EQ(variantsUnder("div").Ar[0], inDiv.Ar[0]);
}

TEST_F(CascadeTest, LinkFontVariants) {
  Load("a:hover {color: #00ff00; font-weight: bold} :visited {text-decoration: none}");
  stack.PushProps("div");
  stack.PushProps("a", "", "", nullptr, "link");
  TProperties& a = stack.Last();
  ASSERT_TRUE(a.HasLinkFonts);
  ASSERT_TRUE(a.FontInfos);
  const auto& ar = a.FontInfos->Ar;
  EXPECT_EQ(ar[0].Color, Blue | ExplicitColorFlag);
  EXPECT_EQ(ar[0].Desc.Style, fsUnderline);
  EXPECT_EQ(ar[1].Color, Purple | ExplicitColorFlag);
  EXPECT_EQ(ar[1].Desc.Style, 0);
  EXPECT_EQ(ar[2].Color, MakeRGB(0, 255, 0) | ExplicitColorFlag);
  EXPECT_EQ(ar[2].Desc.Style, fsBold | fsUnderline);
  EXPECT_EQ(ar[3].Color, MakeRGB(0, 255, 0) | ExplicitColorFlag);
  EXPECT_EQ(ar[3].Desc.Style, fsBold);  // visited drops the underline, hover adds bold
  EXPECT_EQ(ar[0].Desc.Name, "Times New Roman");
  EXPECT_EQ(stack.TopIndex(), 2);  // the temporary entries are gone

  // A B inside the link keeps the four variants and makes them bold.
  stack.PushProps("b");
  ASSERT_TRUE(stack.Last().HasLinkFonts);
  for (const ThtFontInfo& info : stack.Last().FontInfos->Ar) EXPECT_TRUE(info.Desc.Style & fsBold);
  EXPECT_EQ(stack.Last().FontInfos->Ar[1].Color, Purple | ExplicitColorFlag);

  // FONT attributes inside a link reach the variants.
  stack.PushProps("font");
  stack.Last().SetPropIfUnset(piColor, ColorValue(Red | ExplicitColorFlag));
  stack.Last().SetPropIfUnset(piFontSize, 20.0);
  for (const ThtFontInfo& info : stack.Last().FontInfos->Ar) {
    EXPECT_EQ(info.Color, Red | ExplicitColorFlag);
    EXPECT_EQ(info.Desc.Size, 20);
  }
  stack.PopProps("font");

  // Closing the link re-derives the B and the I inside it without link fonts.
  stack.PushProps("i");
  stack.PopProps("a");
  ASSERT_EQ(stack.TopIndex(), 3);
  EXPECT_FALSE(stack[2].HasLinkFonts);
  EXPECT_FALSE(stack[2].FontInfos);
  EXPECT_FALSE(stack[3].FontInfos);
  EXPECT_TRUE(TopBold());
}

TEST_F(CascadeTest, MisnestedClosingRederivesInnerEntries) {
  Load("");
  // <div><b><i> ... </b>: the I loses the bold of the closed B.
  stack.PushProps("div");
  stack.PushProps("b");
  stack.PushProps("i");
  ASSERT_TRUE(TopBold());
  stack.PopProps("b");
  ASSERT_EQ(stack.TopIndex(), 2);
  EXPECT_EQ(stack.Last().PropTag, "i");
  EXPECT_FALSE(TopBold());
  EXPECT_EQ(*stack.Last().Text(piFontStyle), "italic");  // its own rule stays

  // The same directly above the base entry, as in a page without BODY:
  // <b>x<i>y</b>z leaves z italic but not bold.
  stack.Start(styles);
  stack.PushProps("b");
  stack.PushProps("i");
  stack.PopProps("b");
  EXPECT_EQ(stack.Last().PropTag, "i");
  EXPECT_FALSE(TopBold());

  // Closing a tag that is not open, or the base entry's, changes nothing.
  stack.PopProps("table");
  stack.PopProps("default");
  EXPECT_EQ(stack.TopIndex(), 1);

  // The nearest open entry with the tag goes.
  stack.Start(styles);
  stack.PushProps("span", "outer");
  stack.PushProps("span", "inner");
  stack.PopProps("span");
  EXPECT_EQ(stack.Last().PropClass, "outer");
}

TEST_F(CascadeTest, FontSizesRelativeToTheParent) {
  Load("div {font-size: 20pt} .half {font-size: 50%} .kw {font-size: x-large} .bad {font-size: junk}");
  stack.PushProps("div");
  EXPECT_EQ(TopSize(), 20);
  stack.PushProps("span", "half");
  EXPECT_EQ(TopSize(), 10);
  EXPECT_EQ(stack.Last().EmSize, FixedMetrics::PixelSize(20));  // the em is the parent's
  stack.PushProps("small");
  EXPECT_EQ(TopSize(), 7.5);
  stack.PushProps("span", "kw");
  EXPECT_EQ(TopSize(), 18);
  stack.PushProps("span", "bad");
  EXPECT_EQ(TopSize(), 12);
}

// The keywords stand on the CSS 2.1 scale around medium, the viewer's
// default size (12 points here), whatever the parent's size; smaller and
// larger step from the parent's size, and inherit keeps it, in rules, in
// inline styles and through nested elements alike.
TEST_F(CascadeTest, FontSizeKeywordsFollowTheScaleBrowsersUse) {
  Load("div {font-size: 20pt} .same {font-size: inherit} em.up {font-size: larger}");
  struct Case {
    const char* value;
    double expected;
  } cases[] = {
      {"inherit", 20},    {"larger", 24},   {"smaller", 20 / 1.2}, {"xx-small", 7.2}, {"x-small", 9},
      {"small", 32.0 / 3}, {"medium", 12},  {"large", 14.4},       {"x-large", 18},   {"xx-large", 24},
  };
  stack.PushProps("div");
  for (const Case& c : cases) {
    auto inlineProps = std::make_shared<TProperties>();
    ParseInlineStyle(std::string("font-size: ") + c.value, *inlineProps);
    stack.PushProps("span", "", "", inlineProps.get());
    EXPECT_DOUBLE_EQ(TopSize(), c.expected) << c.value;
    stack.PopTop();
  }
  stack.PushProps("span", "same");
  stack.PushProps("b", "same");
  EXPECT_EQ(TopSize(), 20);
  stack.PushProps("em", "up");
  stack.PushProps("em", "up");
  EXPECT_DOUBLE_EQ(TopSize(), 20 * 1.2 * 1.2);
  ThtFontInfo info;
  stack.Last().GetFontInfo(info);
  EXPECT_EQ(info.Desc.Size, 29);
}

TEST_F(CascadeTest, ManyDeepContextualRules) {
  // Thousands of contextual selectors with ten parts each, matched against
  // a deep stack: every rule is considered and none crashes the scan.
  std::string sheet;
  for (int i = 0; i < 2000; ++i)
    sheet += "a b c d e f g h i p" + std::to_string(i % 7) + " {margin-left: " + std::to_string(i) + "px}\n";
  sheet += "div div div div div div div div div p {color: red}";
  Load(sheet);
  for (int i = 0; i < 40; ++i) stack.PushProps("div");
  stack.PushProps("p");
  EXPECT_EQ(TopColor(), Red);
  for (const char* tag : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) stack.PushProps(tag);
  stack.PushProps("p3");
  EXPECT_EQ(*stack.Last().Text(piMarginLeft), "1998px");  // the last matching rule read wins
}

}  // namespace
}  // namespace kniga
