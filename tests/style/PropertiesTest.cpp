// Property values, getters, fonts and family resolution of one TProperties.
#include <gtest/gtest.h>

#include "base/FixedSurface.h"
#include "support/HeldValue.h"
#include "style/Colors.h"
#include "style/Fonts.h"
#include "style/Properties.h"

namespace kniga {
namespace {

using test::Held;

// Checks a single TProperties record: its starting values, what it inherits from a parent or
// merges from a rule, and what its getters make of the stored values. Values enter by three
// routes: SetPropByName reads style text, SetValue stores a value as it is, and SetPropIfUnset
// gives way to one a rule has already set. The getters interpret stored text when asked, and those
// that fill an argument return false for a value they can't use. Font tests also follow a family
// list to an installed name, and a changed background reaches the font through SetFontBG.
TEST(Properties, NewAndInheritedValues) {
  TFixedFontSystem fonts;
  TProperties parent(&fonts), child(&fonts);
  EXPECT_TRUE(IsEmptyValue(parent.Props[piFontFamily]));
  // Box values start as UnsetInt rather than empty, so zero remains a real margin or position.
  EXPECT_EQ(Held(parent.Props[piMarginTop].IntIf()), UnsetInt);
  EXPECT_EQ(Held(parent.Props[piLeft].IntIf()), UnsetInt);
  EXPECT_EQ(Held(parent.Props[piZIndex].IntIf()), 0);
  EXPECT_EQ(parent.FontBG, NoColor);

  // Each slot gets a text of its own, so a value copied from the wrong index shows up.
  for (int i = 0; i < PropCount; ++i) parent.SetValue(i, std::string("v") + std::to_string(i));
  // The em checked at the end is worked out from the font size, so this slot needs a number in
  // place of its filler text.
  parent.SetValue(piFontSize, 24.0);
  parent.FontBG = MakeRGB(1, 1, 1);
  parent.Charset = 204;
  child.Inherit(parent);
  for (int i = 0; i < PropCount; ++i) {
    // There are three outcomes: copied from the parent, reset to UnsetInt for box values, or left
    // empty. The first test relies on the indexes up to piTextDecoration standing together at the
    // front, so a new property placed among them is expected to be inherited.
    const bool copied = i <= piTextDecoration || i == piColor || i == piVisibility || i == piLineHeight ||
                        i == piZIndex || i == piListStyleType || i == piListStyleImage || i == piTextIndent ||
                        i == piBorderCollapse;
    const bool box = i >= piMarginTop && i <= piLeft;
    if (copied) EXPECT_EQ(child.Props[size_t(i)], parent.Props[size_t(i)]) << PropName(i);
    else if (box) EXPECT_EQ(child.Props[size_t(i)], TPropValue(UnsetInt)) << PropName(i);
    else EXPECT_TRUE(IsEmptyValue(child.Props[size_t(i)])) << PropName(i);
  }
  EXPECT_EQ(child.FontBG, MakeRGB(1, 1, 1));
  EXPECT_EQ(child.Charset, 204);
  // The em of a 24 pt parent on the fixed 96 ppi surface: 32 px cell less leading.
  EXPECT_EQ(child.EmSize, FixedMetrics::PixelSize(24));
  EXPECT_EQ(child.ExSize, child.EmSize / 2);
}

TEST(Properties, SetPropByIndexRules) {
  TProperties p;
  p.SetPropByName("border-style", "solid");
  for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i) EXPECT_EQ(*p.Text(i), "solid");
  p.SetPropByName("border-left-style", "dotted");
  // Setting one side also changes the common piBorderStyle, which holds the latest style given,
  // while the other sides keep theirs.
  EXPECT_EQ(*p.Text(piBorderStyle), "dotted");
  EXPECT_EQ(*p.Text(piBorderTopStyle), "solid");
  p.SetPropByName("color", "junk");
  // Set by name, a bad text colour reads back as 0 and a bad background as NoColor.
  EXPECT_EQ(Held(p.Props[piColor].IntIf()), 0);
  p.SetPropByName("background-color", "junk");
  EXPECT_EQ(TColor(Held(p.Props[piBackgroundColor].IntIf())), NoColor);
  p.SetPropByName("visibility", "hidden");
  p.SetPropByName("visibility", "collapse");  // unknown: unchanged
  EXPECT_EQ(p.GetVisibility(), TVisibility::Hidden);
  // An unknown name is passed over without an error.
  p.SetPropByName("no-such-property", "x");
  p.SetPropByName("width", "50%");
  EXPECT_EQ(*p.Text(piWidth), "50%");
}

TEST(Properties, MergeAndAttributePriority) {
  TProperties rule, entry;
  rule.SetPropByName("background-color", "red");
  entry.MergeProps(rule);
  // The background already came in with the merged rule, so this call must leave it alone. The
  // alignment below was not set by the rule and is therefore taken.
  entry.SetPropIfUnset(piBackgroundColor, ColorValue(MakeRGB(0, 0, 255) | ExplicitColorFlag));
  EXPECT_EQ(entry.GetBackgroundColor(), MakeRGB(255, 0, 0));  // the style rule wins over BGCOLOR
  entry.SetPropIfUnset(piTextAlign, std::string("center"));
  EXPECT_TRUE(entry.PropSet[piTextAlign]);
  EXPECT_EQ(*entry.Text(piTextAlign), "center");

  // A rule's unset box values do not overwrite the entry's.
  TProperties empty;
  entry.SetValue(piMarginLeft, 7);
  entry.MergeProps(empty);
  EXPECT_EQ(Held(entry.Props[piMarginLeft].IntIf()), 7);
  // Neither SetValue nor merging an unset value marks the property as set.
  EXPECT_FALSE(entry.PropSet[piMarginLeft]);
  // No text colour was given by the rule or the entry, and the getter reports that as NoColor.
  EXPECT_EQ(entry.GetOriginalForegroundColor(), NoColor);
}

TEST(Properties, FontInfoStyleBits) {
  // Numeric weights turn bold at 600, so 599 sets no bit. Oblique counts as italic, and bits from
  // the three properties are combined.
  struct Case {
    const char* weight;
    const char* style;
    const char* decoration;
    uint8_t bits;
  } cases[] = {
      {"bold", "normal", "none", fsBold},         {"600", "", "", fsBold},
      {"599", "", "", 0},                         {"normal", "oblique", "", fsItalic},
      {"bolder", "italic", "underline", fsBold | fsItalic | fsUnderline},
      {"", "", "line-through", fsStrikeOut},
  };
  for (const Case& c : cases) {
    TProperties p;
    p.SetValue(piFontWeight, std::string(c.weight));
    p.SetValue(piFontStyle, std::string(c.style));
    p.SetValue(piTextDecoration, std::string(c.decoration));
    ThtFontInfo info;
    p.GetFontInfo(info);
    EXPECT_EQ(info.Desc.Style, c.bits) << c.weight << " " << c.style << " " << c.decoration;
  }
}

TEST(Properties, GetFontResolvesFamilyAndFollowsChanges) {
  TFixedFontSystem fonts;
  TProperties p(&fonts);
  // The first family is not installed, so the search goes on to the generic name, which gives
  // Arial.
  p.SetValue(piFontFamily, std::string("'Nope', sans-serif"));
  // The font takes whole points: 10.6 is rounded to 11.
  p.SetValue(piFontSize, 10.6);
  p.SetValue(piColor, ColorValue(MakeRGB(9, 9, 9)));
  p.Charset = 204;
  TMyFont f = p.GetFont();
  EXPECT_EQ(f.Desc.Name, "Arial");
  EXPECT_EQ(f.Desc.Size, 11);
  EXPECT_EQ(f.Color, MakeRGB(9, 9, 9));
  EXPECT_EQ(f.Desc.Charset, 204);
  EXPECT_EQ(f.BGColor, NoColor);
  // Stops the test if no font was made, since the next line dereferences it.
  ASSERT_TRUE(f.Font(fonts));
  EXPECT_EQ(f.Font(fonts)->Desc().Name, "Arial");

  // A background colour set after the font was first built reaches the font.
  p.SetPropIfUnset(piBackgroundColor, ColorValue(MakeRGB(1, 2, 3)));
  // Carries the background over to the font; GetFont has already been called once, so the second
  // call must not answer with the earlier colour.
  p.SetFontBG();
  EXPECT_EQ(p.GetFont().BGColor, MakeRGB(1, 2, 3));

  // The cascade keeps the size asked for; the realised font is kept to what
  // a platform font can have.
  p.SetValue(piFontSize, 1e30);
  // 1e30 is far beyond any integer size, so it has to be limited before it is turned into one.
  EXPECT_EQ(p.GetFont().Realisable().Desc.Size, MaxFontPoints);
  EXPECT_EQ(p.GetFont().Font(fonts)->Desc().Size, MaxFontPoints);
}

// A font system that only lists families.
class TListedFamilies : public TFontSystem {
 public:
  explicit TListedFamilies(std::vector<std::string> families) : families_(std::move(families)) {}
  // Resolving a family needs only the names, so no font has to be made here.
  FontRef CreateFont(const TFontDesc&) override { return nullptr; }
  // Returns a reference to the member, which is valid only as long as this font system lives.
  const std::vector<std::string>& InstalledFamilies() override { return families_; }
  int PixelsPerInch() const override { return 96; }

 private:
  std::vector<std::string> families_;
};

TEST(ResolveFamily, ListsGenericsAndQuotes) {
  // Two spellings of one name: the first installed one is answered.
  const std::vector<std::string> installed{"Arial", "Courier New", "Times New Roman", "Verdana", "ARIAL"};
  TListedFamilies fonts(installed);
  // Names match without regard to case or quotes, and the answer is the installed spelling:
  // "verdana" gives "Verdana". Generic names lead to a fixed family, such as serif to Times New
  // Roman, while cursive leads to none here. When nothing is found the name stays empty.
  struct Case {
    const char* list;
    bool found;
    const char* name;
  } cases[] = {
      {"verdana", true, "Verdana"},          {"Nope, SERIF", true, "Times New Roman"},
      {"\"courier new\", x", true, "Courier New"}, {"monospace", true, "Courier New"},
      {"cursive", false, ""},                {"nope, , arial", false, ""},  // an empty item ends the search
      {"", false, ""},                       {"'Times New Roman'", true, "Times New Roman"},
      {"aRIAL", true, "Arial"},              {"Wingdings, sans-serif", true, "Arial"},
  };
  for (const Case& c : cases) {
    std::string name, indexed;
    EXPECT_EQ(ResolveFamily(c.list, installed, name), c.found) << c.list;
    EXPECT_EQ(name, c.name) << c.list;
    // The overload that takes a font system must agree with the one that takes a plain list, on
    // failures too.
    EXPECT_EQ(ResolveFamily(c.list, fonts, indexed), c.found) << c.list;
    EXPECT_EQ(indexed, c.name) << c.list;
  }
}

TEST(HtmlFontSizes, ScaleWithTheDefaultSize) {
  TStyleMetrics metrics;
  // Entry 0 is a filler, so the HTML sizes 1 to 7 can be used directly as indexes.
  EXPECT_EQ(metrics.HtmlSizes(), (std::array<double, 8>{0, 8, 10, 12, 14, 18, 24, 36}));
  EXPECT_EQ(metrics.HtmlPreSizes(), (std::array<double, 8>{0, 7, 8, 10, 12, 15, 20, 30}));
  metrics.SetDefFontSize(9);
  // The factor is 9 / 12 = 0.75: 36 becomes 27, and the smallest preformatted size, 7, becomes
  // 5.25.
  EXPECT_DOUBLE_EQ(metrics.HtmlSizes()[7], 27);
  EXPECT_DOUBLE_EQ(metrics.HtmlPreSizes()[1], 5.25);
}

TEST(Properties, BackgroundPosition) {
  // The last field of a TBgPosition tells whether the image repeats along that axis. With no
  // repeat value both axes repeat; repeat-x leaves only x true and repeat-y only y. Keywords may
  // come in either order, as in "top left", and "top" alone centres the image across.
  struct Case {
    const char* position;
    const char* repeat;
    TBgPosition x, y;
  } cases[] = {
      {nullptr, nullptr, {bpLength, 0, true}, {bpLength, 0, true}},
      {"right bottom", "no-repeat", {bpRight, 0, false}, {bpBottom, 0, false}},
      {"top", "repeat-x", {bpCenter, 0, true}, {bpTop, 0, false}},
      {"30% 70%", "repeat-y", {bpPercent, 30, false}, {bpPercent, 70, true}},
      {"top left", nullptr, {bpLeft, 0, true}, {bpTop, 0, true}},
      {"50% left", nullptr, {bpLeft, 0, true}, {bpPercent, 0, true}},
      {"center", nullptr, {bpCenter, 0, true}, {bpCenter, 0, true}},
      {"10px 2em", nullptr, {bpLength, 10, true}, {bpLength, 32, true}},
      {"left 25%", nullptr, {bpLeft, 0, true}, {bpPercent, 25, true}},
      {"  ", nullptr, {bpLength, 0, true}, {bpCenter, 0, true}},
  };
  for (const Case& c : cases) {
    TProperties p;
    if (c.position) p.SetValue(piBackgroundPosition, std::string(c.position));
    if (c.repeat) p.SetValue(piBackgroundRepeat, std::string(c.repeat));
    TBgPosition x, y;
    // 16 and 8 are the em and ex in pixels, so "2em" gives 32.
    p.GetBackgroundPos(16, 8, x, y);
    EXPECT_EQ(x, c.x) << (c.position ? c.position : "(none)");
    EXPECT_EQ(y, c.y) << (c.position ? c.position : "(none)");
  }
}

TEST(Properties, UrlGetters) {
  // The result and the address together tell three cases apart: true with an address, true with an
  // empty one for "none", and false for text that is not a usable url(). A missing closing bracket
  // is accepted.
  struct Case {
    const char* value;
    bool ok;
    const char* url;
  } cases[] = {
      {"url(a.gif)", true, "a.gif"}, {"url('a b.gif')", true, "a b.gif"}, {"url(\"x\")", true, "x"},
      {"none", true, ""},            {"a.gif", false, ""},                 {"url()", false, ""},
      {"url(open", true, "open"},
  };
  for (const Case& c : cases) {
    TProperties p;
    p.SetValue(piBackgroundImage, std::string(c.value));
    p.SetValue(piListStyleImage, std::string(c.value));
    // The "?" shows that the getters write their argument even when they fail: the table expects
    // an empty address there, not the old text.
    std::string url = "?", url2 = "?";
    EXPECT_EQ(p.GetBackgroundImageUrl(url), c.ok) << c.value;
    EXPECT_EQ(url, c.url) << c.value;
    EXPECT_EQ(p.GetListStyleImage(url2), c.ok) << c.value;
    EXPECT_EQ(url2, c.url) << c.value;
  }
  TProperties unset;
  std::string url;
  EXPECT_FALSE(unset.GetBackgroundImageUrl(url));
}

// A word the engine does not know still replaces what the element would
// inherit, as the known words do.
TEST(Properties, UnknownKeywordReplacesTheInheritedOne) {
  TProperties parent;
  parent.SetPropByName("list-style-type", "square");
  TProperties child;
  child.Inherit(parent);
  EXPECT_EQ(child.GetListStyleType(), lsSquare);
  child.SetPropByName("list-style-type", "armenian");
  // lsBlank instead of lsSquare proves that the inherited word was overwritten and not merely left
  // in place.
  EXPECT_EQ(child.GetListStyleType(), lsBlank);
  child.SetPropByName("list-style-type", "upper-alpha");
  EXPECT_EQ(child.GetListStyleType(), lsUpperAlpha);
}

TEST(Properties, KeywordGetters) {
  TProperties p;
  TObjAlign a = oaNone;
  TClear clear = TClear::None;
  // With nothing set, the getters that fill an argument return false, while those that return a
  // value directly answer with a default.
  EXPECT_FALSE(p.GetVertAlign(a));
  EXPECT_FALSE(p.GetFloat(a));
  EXPECT_FALSE(p.GetClear(clear));
  EXPECT_EQ(p.GetListStyleType(), lsBlank);
  EXPECT_EQ(p.GetPosition(), TPosition::Static);
  EXPECT_EQ(p.GetVisibility(), TVisibility::Visible);
  EXPECT_FALSE(p.HasBorderStyle());

  // TObjAlign has one value for both top and text-top, so the two words give the same answer here.
  const std::pair<const char*, TObjAlign> valign[] = {
      {"top", oaTop}, {"text-top", oaTop}, {"middle", oaMiddle}, {"baseline", oaBaseline}, {"bottom", oaBottom}};
  for (const auto& [text, expected] : valign) {
    p.SetValue(piVerticalAlign, std::string(text));
    ASSERT_TRUE(p.GetVertAlign(a)) << text;
    EXPECT_EQ(a, expected) << text;
  }
  // Table cells tell text-top from top.
  TVertAlign kept = TVertAlign::Top;
  ASSERT_TRUE(p.GetVertAlign(kept));
  EXPECT_EQ(kept, TVertAlign::Bottom);
  p.SetPropByName("vertical-align", "text-top");
  ASSERT_TRUE(p.GetVertAlign(kept));
  EXPECT_EQ(kept, TVertAlign::TextTop);
  p.SetValue(piVerticalAlign, std::string("sub"));
  EXPECT_FALSE(p.GetVertAlign(a));

  // "none" is a valid word and returns true with oaNone, unlike an unknown word such as "center",
  // which returns false.
  const std::pair<const char*, TObjAlign> floats[] = {{"left", oaLeft}, {"right", oaRight}, {"none", oaNone}};
  for (const auto& [text, expected] : floats) {
    p.SetValue(piFloat, std::string(text));
    ASSERT_TRUE(p.GetFloat(a)) << text;
    EXPECT_EQ(a, expected) << text;
  }
  p.SetValue(piFloat, std::string("center"));
  EXPECT_FALSE(p.GetFloat(a));
  const std::pair<const char*, TClear> clears[] = {
      {"left", TClear::Left}, {"right", TClear::Right}, {"both", TClear::Both}, {"none", TClear::None}};
  for (const auto& [text, expected] : clears) {
    p.SetValue(piClear, std::string(text));
    ASSERT_TRUE(p.GetClear(clear)) << text;
    EXPECT_EQ(clear, expected) << text;
  }
  // SetValue stores the word as it stands and the getter knows only the lower case form, so "DISC"
  // gives lsBlank.
  const std::pair<const char*, TListStyleType> lists[] = {
      {"circle", lsCircle}, {"decimal", lsDecimal}, {"upper-roman", lsUpperRoman}, {"DISC", lsBlank}};
  for (const auto& [text, expected] : lists) {
    p.SetValue(piListStyleType, std::string(text));
    EXPECT_EQ(p.GetListStyleType(), expected) << text;
  }
  p.SetValue(piClear, std::string("all"));
  EXPECT_FALSE(p.GetClear(clear));
  // "fixed" comes after "relative" on purpose: it reads as Static, so it must replace the earlier
  // position and not leave it standing.
  const std::pair<const char*, TPosition> positions[] = {
      {"absolute", TPosition::Absolute}, {"relative", TPosition::Relative}, {"fixed", TPosition::Static}};
  for (const auto& [text, expected] : positions) {
    p.SetPropByName("position", text);
    EXPECT_EQ(p.GetPosition(), expected) << text;
  }
  // The order is stored as text and turned into a number on reading; text that is no number counts
  // as 0.
  p.SetValue(piZIndex, std::string("7"));
  EXPECT_EQ(p.GetZIndex(), 7);
  p.SetValue(piZIndex, std::string("x"));
  EXPECT_EQ(p.GetZIndex(), 0);
  p.SetValue(piBorderStyle, std::string("none"));
  EXPECT_FALSE(p.HasBorderStyle());
  p.SetValue(piBorderStyle, std::string("groove"));
  EXPECT_TRUE(p.HasBorderStyle());
}

TEST(Properties, LineHeight) {
  TProperties p;
  // Set by hand, as this record has no font to measure them from.
  p.EmSize = 16;
  p.ExSize = 8;
  EXPECT_EQ(p.GetLineHeight(20), 0);
  // A plain number multiplies the font height passed in: 1.5 x 20 = 30. Em and percent values go
  // by EmSize instead: 2 x 16 = 32 and 150% of 16 = 24. Text that can't be read gives 0, the same
  // as no line height at all.
  const std::pair<const char*, int> cases[] = {{"1.5", 30}, {"2em", 32}, {"150%", 24}, {"12px", 12}, {"x", 0}};
  for (const auto& [text, expected] : cases) {
    p.SetValue(piLineHeight, std::string(text));
    EXPECT_EQ(p.GetLineHeight(20), expected) << text;
  }
}

TEST(Properties, VMarginArrayTurnsBorderStylesIntoFlags) {
  TProperties p;
  p.SetPropByName("border-top-style", "solid");
  p.SetPropByName("border-right-style", "none");
  p.SetPropByName("margin-left", "3px");
  TVMarginArray a;
  p.GetVMarginArray(a);
  // Border styles become 1 for a drawn border and 0 for "none" or unset, so layout can use them as
  // numbers.
  EXPECT_EQ(a[piBorderTopStyle], TPropValue(1));
  EXPECT_EQ(a[piBorderRightStyle], TPropValue(0));
  EXPECT_EQ(a[piBorderBottomStyle], TPropValue(0));  // UnsetInt is no border
  // Lengths are copied as text and not yet turned into pixels, and an unset margin stays UnsetInt,
  // unlike an unset border style.
  EXPECT_EQ(a[piMarginLeft], TPropValue(std::string("3px")));
  EXPECT_EQ(a[piMarginTop], TPropValue(UnsetInt));
}

}  // namespace
}  // namespace kniga
