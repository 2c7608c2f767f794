// Reading style sheets and STYLE attributes into rules.
#include <gtest/gtest.h>

#include <random>

#include "base/FixedSurface.h"
#include "support/HeldValue.h"
#include "style/Colors.h"
#include "style/CssParser.h"
#include "style/StyleList.h"
#include "style/StyleText.h"

namespace kniga {
namespace {

using test::Held;

// Checks how style sheet text and inline declarations turn into rules, read back by selector key
// and property index. The fixture keeps one TStyleList over a fixed font system; its tests feed
// that list through the character source or the plain text entry, then query it with Value, Text
// and Color. Parses into the same list add up, so a test that needs a clean start makes a list of
// its own. The tests outside the fixture cover word splitting, function extraction, inline
// attributes, limits on huge input, and the default rules that Initialize builds and that lists
// with equal settings share.
class CssParserTest : public ::testing::Test {
 protected:
  CssParserTest() : styles(&fonts) {}

  // Reads `text` as the body of a STYLE element: the reader starts on the
  // tag's ">" and stops at the "<" of the end tag.
  uint8_t ReadStyleElement(const std::string& text) {
    TStringCharSource source(text);
    // The parser wants the current character along with the source, so the first one is fetched
    // here. The call moves ch on, and its last value tells the caller where reading stopped.
    uint8_t ch = source.GetChar();
    ParseStyleSheet(styles, ch, source, "");
    return ch;
  }

  const TPropValue& Value(std::string_view key, int index) {
    // Static, so the reference handed back for a missing rule stays valid after the call. A rule
    // that exists gives its own stored value, which may itself be empty.
    static const TPropValue none;
    const TProperties* rule = styles.Find(key);
    return rule ? rule->Props[size_t(index)] : none;
  }
  std::string Text(std::string_view key, int index) {
    const std::string* s = StringOf(Value(key, index));
    return s ? *s : "<none>";
  }
  TColor Color(std::string_view key, int index) {
    const TPropValue& v = Value(key, index);
    // 0xBAD is a marker that no test here expects as a colour, so a missing or non-integer value
    // fails the comparison instead of passing for a real colour.
    return IsIntValue(v) ? TColor(Held(v.IntIf())) : 0xBAD;
  }

  // Must stay declared before styles: members are built in this order and destroyed in reverse,
  // and the list is given a pointer to the font system when it is built.
  TFixedFontSystem fonts;
  TStyleList styles;
};

TEST_F(CssParserTest, StyleElementWithCommentMarkers) {
  // The "<" of "<!--" must not be taken for the end tag, and neither marker may leak into the
  // selector: the one rule is still filed under plain "p".
  uint8_t ch = ReadStyleElement("><!-- p {color: red} --></style>");
  EXPECT_EQ(ch, '<');
  EXPECT_EQ(Color("p", piColor), MakeRGB(255, 0, 0));
  EXPECT_EQ(styles.Count(), 1);
}

TEST_F(CssParserTest, StopsAtLessThanAndHandsBackUpperCase) {
  TStringCharSource source(">p{color:red}</style>rest");
  uint8_t ch = source.GetChar();
  ParseStyleSheet(styles, ch, source, "");
  EXPECT_EQ(ch, '<');
  EXPECT_EQ(source.GetChar(), '/');  // the end tag is left for the tokenizer

  TStringCharSource lower(">p{color:red} x");  // runs out in a stray selector
  ch = lower.GetChar();
  ParseStyleSheet(styles, ch, lower, "");
  EXPECT_EQ(ch, EofChar);
}

TEST_F(CssParserTest, SelectorListsAndRepeatedRules) {
  // The three h1 rules merge into one entry. The later ones add colour and margin without losing
  // the 20pt from the selector list, so the count is 2: h1 and h2.
  ParseStyleSheetText(styles, "h1, h2 { font-size: 20pt } h1 {color: blue} h1 {margin-left: 10px}", "");
  EXPECT_EQ(Text("h1", piFontSize), "20pt");
  EXPECT_EQ(Text("h2", piFontSize), "20pt");
  EXPECT_EQ(Color("h1", piColor), MakeRGB(0, 0, 255));
  EXPECT_EQ(Text("h1", piMarginLeft), "10px");
  EXPECT_EQ(styles.Count(), 2);
}

TEST_F(CssParserTest, SelectorKeys) {
  ParseStyleSheetText(styles,
                      "P.Note {color:red} A.x:Link {color:red} .x#Y:visited {color:red} div > p {color:red}"
                      " ul li b {color:red} :link {color:red}",
                      "");
  // Keys are in lower case, and "div > p" is filed under "div". A contextual selector is filed
  // under its last word, then a number, then the ancestors from the nearest outwards: "ul li b"
  // gives "b 210li ul ". The trailing space belongs to the key.
  for (const char* key : {"p.note", "a.x:link", ".x#y:visited", "div", "b 210li ul ", ":link"})
    EXPECT_NE(styles.Find(key), nullptr) << key;
  EXPECT_EQ(styles.Find("p"), nullptr);  // "> p" is not a selector
}

TEST_F(CssParserTest, LinkColoursAndHoverFlag) {
  styles.Initialize("Arial", "Courier New", 12, 0, MakeRGB(0, 0, 255), MakeRGB(128, 0, 128), MakeRGB(255, 0, 0),
                    true, 0, 5, 10);
  int hoverCalls = 0;
  styles.OnHover = [&] { ++hoverCalls; };
  ParseStyleSheetText(styles, ":link {color: #00ff00}", "");
  // The :link colour replaces both the hover and the visited colour given to Initialize. Colours
  // written in hex come back with ExplicitColorFlag, while named ones such as red do not, so the
  // expected value has to include the flag.
  EXPECT_EQ(Color("::hover", piColor), MakeRGB(0, 255, 0) | ExplicitColorFlag);
  EXPECT_EQ(Color("::visited", piColor), MakeRGB(0, 255, 0) | ExplicitColorFlag);
  EXPECT_FALSE(styles.HoverSeen);
  ParseStyleSheetText(styles, ":visited {color: #0000ff} a:hover {color: green}", "");
  // The blue comes from the :visited rule. The green of a:hover does not reach "::hover"; that
  // selector shows in HoverSeen and in the callback instead.
  EXPECT_EQ(Color("::hover", piColor), MakeRGB(0, 0, 255) | ExplicitColorFlag);
  EXPECT_EQ(Color("::visited", piColor), MakeRGB(0, 255, 0) | ExplicitColorFlag);
  EXPECT_TRUE(styles.HoverSeen);
  // The callback was installed before both parses, yet it runs once, for the sheet that holds a
  // :hover selector.
  EXPECT_EQ(hoverCalls, 1);
}

TEST_F(CssParserTest, BadColoursAndVisibility) {
  ParseStyleSheetText(styles, "p {color: nonsense; background-color: nonsense; visibility: hidden}"
                              " q {visibility: visible; color: red; color: bogus}", "");
  EXPECT_TRUE(IsEmptyValue(Value("p", piColor)));  // a bad colour is not stored
  // Unlike a bad text colour, a bad background is stored, as NoColor.
  EXPECT_EQ(Color("p", piBackgroundColor), NoColor);
  // Visibility is kept as a number: hidden is 1 and visible is 2.
  EXPECT_EQ(Held(Value("p", piVisibility).IntIf()), 1);
  EXPECT_EQ(Held(Value("q", piVisibility).IntIf()), 2);
  // The bogus colour comes after red in the same rule and must not wipe out the good value.
  EXPECT_EQ(Color("q", piColor), MakeRGB(255, 0, 0));
}

TEST_F(CssParserTest, Shorthands) {
  ParseStyleSheetText(styles,
                      "a {margin: 5px 10px} b {padding: 1px 2px 3px} c {border-width: 1px 2px 3px 4px}"
                      " d {margin: 7px}"
                      " e {font: italic bold 12px/14px \"Times New Roman\", serif}"
                      " f {border: 1px solid red} g {border-top: thick dashed rgb(0, 0, 255)}"
                      " h {list-style: square url(dot.gif)} i {background: silver repeat-y 10px 20% 30%}"
                      " j {font: small-caps larger 'x y'}",
                      "");
  // Two values mean top and bottom, then right and left. With three (rule b) the second serves
  // left and right and the third is the bottom; with four (rule c) the order is top, right,
  // bottom, left; a single value (rule d) goes to all sides.
  EXPECT_EQ(Text("a", piMarginTop), "5px");
  EXPECT_EQ(Text("a", piMarginBottom), "5px");
  EXPECT_EQ(Text("a", piMarginLeft), "10px");
  EXPECT_EQ(Text("a", piMarginRight), "10px");
  EXPECT_EQ(Text("b", piPaddingTop), "1px");
  EXPECT_EQ(Text("b", piPaddingLeft), "2px");
  EXPECT_EQ(Text("b", piPaddingBottom), "3px");
  EXPECT_EQ(Text("c", piBorderLeftWidth), "4px");
  EXPECT_EQ(Text("c", piBorderTopWidth), "1px");
  EXPECT_EQ(Text("d", piMarginLeft), "7px");

  EXPECT_EQ(Text("e", piFontStyle), "italic");
  EXPECT_EQ(Text("e", piFontWeight), "bold");
  EXPECT_EQ(Text("e", piFontSize), "12px");
  // The slash only marks the line height and is not part of the stored value.
  EXPECT_EQ(Text("e", piLineHeight), "14px");
  // The family list is put in lower case and loses the blank after the comma, but the quotes
  // inside the shorthand stay.
  EXPECT_EQ(Text("e", piFontFamily), "\"times new roman\",serif");

  // These loops rely on the four sides having consecutive indexes, from top to left.
  for (int i = piBorderTopWidth; i <= piBorderLeftWidth; ++i) EXPECT_EQ(Text("f", i), "1px");
  for (int i = piBorderTopStyle; i <= piBorderLeftStyle; ++i) EXPECT_EQ(Text("f", i), "solid");
  EXPECT_EQ(Text("f", piBorderStyle), "solid");
  EXPECT_EQ(Color("f", piBorderColor), MakeRGB(255, 0, 0));

  // border-top sets the width and style of the top side alone, but piBorderStyle and piBorderColor
  // are single slots for the whole box, so they change as well.
  EXPECT_EQ(Text("g", piBorderTopWidth), "thick");
  EXPECT_EQ(Text("g", piBorderTopStyle), "dashed");
  EXPECT_EQ(Text("g", piBorderStyle), "dashed");
  EXPECT_EQ(Text("g", piBorderLeftWidth), "<none>");
  EXPECT_EQ(Color("g", piBorderColor), MakeRGB(0, 0, 255) | ExplicitColorFlag);

  // The list type is stored as a TListStyleType number, not as the word from the sheet.
  EXPECT_EQ(Held(Value("h", piListStyleType).IntIf()), lsSquare);
  EXPECT_EQ(Text("h", piListStyleImage), "url(dot.gif)");

  EXPECT_EQ(Color("i", piBackgroundColor), MakeRGB(192, 192, 192));
  EXPECT_EQ(Text("i", piBackgroundRepeat), "repeat-y");
  // Three lengths were given, 10px 20% 30%, and the position keeps the last two.
  EXPECT_EQ(Text("i", piBackgroundPosition), "20% 30%");

  // small-caps must not end up as the size or the family: larger is the size, and the quoted name
  // stays one word in spite of its blank.
  EXPECT_EQ(Text("j", piFontSize), "larger");
  EXPECT_EQ(Text("j", piFontFamily), "'x y'");
}

TEST_F(CssParserTest, UrlsResolveAgainstTheSheetsFolder) {
  ParseStyleSheetText(styles,
                      "body {background: #ffffff url(bg.gif) no-repeat} p {background-image: url('img/a.gif')}"
                      " q {background-image: url(C:\\x\\b.gif)} ul {list-style-image: url(//srv/dot.gif)}",
                      "/site/");
  EXPECT_EQ(Color("body", piBackgroundColor), MakeRGB(255, 255, 255) | ExplicitColorFlag);
  // A relative address is put behind the sheet's folder: "/site/" and "bg.gif" make
  // "/site/bg.gif". Quotes inside url() are dropped, as the p rule shows.
  EXPECT_EQ(Text("body", piBackgroundImage), "url(/site/bg.gif)");
  EXPECT_EQ(Text("body", piBackgroundRepeat), "no-repeat");
  EXPECT_EQ(Text("p", piBackgroundImage), "url(/site/img/a.gif)");
  // A drive path counts as absolute and gets no folder. It is still put in lower case, with
  // backslashes turned into slashes.
  EXPECT_EQ(Text("q", piBackgroundImage), "url(c:/x/b.gif)");
  EXPECT_EQ(Text("ul", piListStyleImage), "url(//srv/dot.gif)");

  // A folder without its closing slash gets one before the name is joined on.
  EXPECT_EQ(ResolveStyleUrl("url(a.gif)", "/site"), "url(/site/a.gif)");
  // Percent escapes are decoded: hex 41 is 65, the letter A.
  EXPECT_EQ(ResolveStyleUrl("url(x%41.gif)", "/site/"), "url(/site/xA.gif)");

  TStyleList plain(&fonts);
  ParseStyleSheetText(plain, "p {background-image: url(a.gif)}", "");
  // With an empty folder there is nothing to join, so the address stays relative.
  EXPECT_EQ(*plain.Find("p")->Text(piBackgroundImage), "url(a.gif)");
}

TEST_F(CssParserTest, AtRulesAndComments) {
  // The @import is passed over up to its semicolon and leaves no rule behind, which is why the
  // count is 1.
  ParseStyleSheetText(styles, "@import url(x.css); p {color:red}", "");
  EXPECT_EQ(Color("p", piColor), MakeRGB(255, 0, 0));
  EXPECT_EQ(styles.Count(), 1);

  TStyleList media(&fonts);
  // Nested braces are not tracked: the block ends at the first "}", and the
  // rest up to the next "{" is passed over, leaving h1's declarations to an
  // empty selector.
  ParseStyleSheetText(media, "@media print { p {color:red} } h1 {color:blue}", "");
  EXPECT_EQ(media.Find("p"), nullptr);
  EXPECT_EQ(media.Find("h1"), nullptr);
  ASSERT_NE(media.Find(""), nullptr);

  TStyleList comments(&fonts);
  // A comment may end in a run of stars, stand between a selector and its brace, or sit inside a
  // value. In none of these places may it swallow or split the text around it.
  ParseStyleSheetText(comments, "/* a **/ p {color:red} /* x */ q /* y */ {color: /* z */ blue}", "");
  EXPECT_NE(comments.Find("p"), nullptr);
  // An assertion rather than an expectation, since the next line dereferences the rule.
  ASSERT_NE(comments.Find("q"), nullptr);
  EXPECT_EQ(Held(comments.Find("q")->Props[piColor].IntIf()), int(MakeRGB(0, 0, 255)));
}

TEST_F(CssParserTest, MalformedSheetsEndCleanly) {
  const char* sheets[] = {
      "p {color:red",           "p {color:red; /* never closed", "/* open comment",  "{{{{}}}}",
      "p {:;:;:}",              "@media {",                       "p,,,, {color:red}", "p {color:red}}}} q{}",
      "p { margin : 1px 2px 3px 4px 5px 6px }", "p {font: / // ///}", "p {background: url(x rgb(1,2,3)}",
  };
  // Nothing is checked about the rules made: a sheet passes if the parser returns. A list of its
  // own keeps one broken sheet from affecting the next.
  for (const char* sheet : sheets) {
    TStyleList list(&fonts);
    ParseStyleSheetText(list, sheet, "/base/");
  }
  TStyleList cut(&fonts);
  // The end of the text closes a declaration just as ";" or "}" would, so the last margin is
  // stored too.
  ParseStyleSheetText(cut, "p {color:red; margin-left: 3px", "");
  EXPECT_EQ(*cut.Find("p")->Text(piMarginLeft), "3px");  // what was read is kept
}

TEST(SplitWords, QuotesSlashesAndLimits) {
  // max caps the number of words, and what lies beyond is dropped: "1 2 3 4/5" with 4 loses "/5".
  // A slash starts a new word and stays at its front, a comma draws the next word to itself, and
  // quotes hold blanks together, though a run of blanks inside them shrinks to one. An open quote
  // runs to the end.
  struct Case {
    const char* value;
    int max;
    std::vector<std::string> words;
  } cases[] = {
      {"a  b   c", 7, {"a", "b", "c"}},
      {"x, y z", 7, {"x,y", "z"}},
      {"'a b' \"c  d\" e", 7, {"'a b'", "\"c d\"", "e"}},
      {"12px/14px x", 7, {"12px", "/14px", "x"}},
      {"/14px", 7, {"/14px"}},
      {"1 2 3 4 5", 4, {"1", "2", "3", "4"}},
      {"1 2 3 4/5", 4, {"1", "2", "3", "4"}},
      {"'open ended", 7, {"'open ended"}},
      {"", 7, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWords(c.value, c.max), c.words) << c.value;
}

TEST(ExtractFunctions, TakesUrlThenRgbGroups) {
  std::string v = "url(a.gif) rgb(1,2,3) no-repeat";
  // The argument is changed as well: the groups are cut out of it and returned, and the blanks
  // that stood around them stay. Here two blanks are left before no-repeat.
  EXPECT_EQ(ExtractFunctions(v), (std::vector<std::string>{"url(a.gif)", "rgb(1,2,3)"}));
  EXPECT_EQ(v, "  no-repeat");
  std::string late = "rgb(1,2,3) url(a.gif)";  // the first ")" stands before "url(": nothing is taken
  EXPECT_TRUE(ExtractFunctions(late).empty());
  std::string w = "url(a) url(b) rgb(1,2,3)";
  EXPECT_EQ(ExtractFunctions(w), (std::vector<std::string>{"url(a)", "url(b)", "rgb(1,2,3)"}));
  EXPECT_EQ(TrimText(w), "");
}

TEST(ParseInlineStyle, DeclarationsAndShorthands) {
  TProperties p;
  // Names and values are read without regard to case, the unknown "bogus" is passed over, and the
  // last declaration needs no semicolon.
  ParseInlineStyle("COLOR: Red; font-size: 120%;MARGIN:1px 2px; bogus: 1; border-style: dotted;"
                   " font-family: 'Arial'; background: url(x.gif)",
                   p);
  EXPECT_EQ(Held(p.Props[piColor].IntIf()), int(MakeRGB(255, 0, 0)));
  EXPECT_EQ(*p.Text(piFontSize), "120%");
  EXPECT_EQ(*p.Text(piMarginTop), "1px");
  EXPECT_EQ(*p.Text(piMarginRight), "2px");
  EXPECT_EQ(*p.Text(piBorderLeftStyle), "dotted");
  // As a longhand, a single quoted family loses its quotes, while the font shorthand keeps them.
  EXPECT_EQ(*p.Text(piFontFamily), "arial");
  EXPECT_EQ(*p.Text(piBackgroundImage), "url(x.gif)");  // no base path: kept as written

  TProperties bad;
  // All these texts go into the same record. The last one is a proper declaration with line breaks
  // around its name and value, so blue at the end shows both that the broken ones did no harm and
  // that line breaks count as blanks.
  for (const char* text : {"", ";;;", ":", "color", "color:", "a:b:c;;d", "\r\ncolor\r\n:\r\nblue"})
    ParseInlineStyle(text, bad);
  EXPECT_EQ(Held(bad.Props[piColor].IntIf()), int(MakeRGB(0, 0, 255)));
}

}  // namespace
}  // namespace kniga

namespace kniga {
namespace {

// Input no real page holds must still end, with bounded work and memory.
TEST(CssParserLimits, HostileSheetsEnd) {
  TFixedFontSystem fonts;
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string random(2 << 20, ' ');
  for (char& c : random) c = char(rng() % 256);

  std::string manyRules;  // 10 MB of distinct rules
  for (int i = 0; manyRules.size() < (10u << 20); ++i) manyRules += "x" + std::to_string(i) + "{color:red}\n";

  std::string deepSelectors;  // thousands of ten-part selectors in one list
  // The number makes the last part of each selector different, so no two of them can merge into
  // one rule.
  for (int i = 0; i < 5000; ++i) deepSelectors += "a b c d e f g h i j" + std::to_string(i) + ",";
  deepSelectors += "z {margin: 1px}";

  std::string fanOut(1 << 20, ',');  // one huge selector list, many declarations
  // After the run of empty selectors come b0 to b999 and c; with a that is 1002 names. The loop
  // below adds 200,000 declarations, so storing each one for each name would take about 200
  // million steps.
  fanOut = "a" + fanOut;
  for (int i = 0; i < 1000; ++i) fanOut += "b" + std::to_string(i) + ",";
  fanOut += "c {";
  for (int i = 0; i < 100000; ++i) fanOut += "color:red;margin-left:" + std::to_string(i) + "px;";

  const std::string cases[] = {random, manyRules, deepSelectors, fanOut,
                               "/*" + std::string(1 << 20, 'x'), "p{" + std::string(1 << 20, '{'),
                               std::string(1 << 20, '@'), "p{color:" + std::string(1 << 20, 'r')};
  for (const std::string& sheet : cases) {
    // A new list for each sheet, so the count below measures that sheet alone.
    TStyleList styles(&fonts);
    ParseStyleSheetText(styles, sheet, "/b/");
    EXPECT_LE(styles.Count(), TStyleList::MaxRules);
  }

  TStyleList deep(&fonts);
  ParseStyleSheetText(deep, deepSelectors, "");
  // The list holds 5001 selectors, counting z. Only the first MaxSelectorsPerRule of them are
  // kept, and each of those makes one rule.
  EXPECT_EQ(deep.Count(), TStyleList::MaxSelectorsPerRule);
}

}  // namespace
}  // namespace kniga

namespace kniga {
namespace {

TEST(StyleListDefaults, ViewerSettingsBecomeRules) {
  TFixedFontSystem fonts;
  TStyleList styles(&fonts);
  styles.Initialize("Arial", "Courier New", 15, MakeRGB(1, 1, 1), MakeRGB(0, 0, 255), MakeRGB(128, 0, 128),
                    MakeRGB(255, 0, 0), false, 204, 6, 11);
  EXPECT_EQ(styles.Metrics().DefFontSize(), 15);
  // Sizes scale from a default of 12: 15 / 12 is 1.25, so the largest size, 36, becomes 45. The
  // same factor gives 12.5 for pre, 30 for h1 and 10 for h6 in the table below.
  EXPECT_DOUBLE_EQ(styles.Metrics().HtmlSizes()[7], 45);
  using V = TPropValue;
  const auto S = [](const char* s) { return V(std::string(s)); };
  struct Case {
    const char* key;
    int index;
    TPropValue value;
  } cases[] = {
      {"default", piFontFamily, S("Arial")},      {"default", piFontSize, V(15.0)},
      {"default", piFontStyle, S("none")},        {"default", piColor, ColorValue(MakeRGB(1, 1, 1))},
      {"default", piMarginTop, V(6)},             {"default", piMarginRight, V(11)},
      {"default", piVisibility, V(2)},            {"::link", piTextDecoration, S("none")},
      {"::link", piColor, ColorValue(MakeRGB(0, 0, 255) | ExplicitColorFlag)},
      {"::hover", piColor, ColorValue(MakeRGB(255, 0, 0) | ExplicitColorFlag)},
      {"pre", piFontSize, V(12.5)},               {"pre", piFontFamily, S("Courier New")},
      {"p", piMarginBottom, V(ParaSpaceValue)},   {"p 11pre", piMarginTop, V(0)},
      {"menu", piListStyleType, V(int(lsBlank))}, {"dl", piListStyleType, V(int(lsNone))},
      {"dd", piMarginLeft, V(40)},                {"blockquote", piMarginBottom, V(14)},
      {"kbd", piFontSize, S("0.833em")},          {"th", piFontWeight, S("bold")},
      {"sub", piFontSize, S("75%")},              {"table", piTextAlign, S("none")},
      {"address", piFontStyle, S("italic")},      {"strike", piTextDecoration, S("line-through")},
      {"caption", piTextAlign, S("center")},      {"select", piFontFamily, S("MS sans serif, sans-serif")},
      {"textarea", piFontFamily, S("Courier New")}, {"textarea", piFontSize, S("10pt")},
      {"hr", piMarginTop, V(10)},                 {"h1", piFontSize, V(30.0)},
      {"h6", piFontSize, V(10.0)},                {"h3", piMarginBottom, V(19)},
  };
  for (const Case& c : cases) {
    const TProperties* rule = styles.Find(c.key);
    ASSERT_NE(rule, nullptr) << c.key;
    EXPECT_EQ(rule->Props[size_t(c.index)], c.value) << c.key << " " << PropName(c.index);
  }
  EXPECT_EQ(styles.DefaultProps()->Charset, 204);
  ASSERT_NE(styles.Find("null"), nullptr);

  // BODY's LINK recolours the viewer's rule; an unknown name changes nothing.
  styles.SetLinkColor("visited", MakeRGB(9, 9, 9));
  styles.SetLinkColor("nothing", MakeRGB(9, 9, 9));
  // The colour is stored just as passed, without the ExplicitColorFlag that Initialize adds to the
  // link colours.
  EXPECT_EQ(styles.Find("::visited")->Props[piColor], ColorValue(MakeRGB(9, 9, 9)));
  EXPECT_EQ(styles.Find("::nothing"), nullptr);

  // Initialize starts over: sheet rules and the contextual numbering go.
  ParseStyleSheetText(styles, "x y {color: red}", "");
  // The one contextual selector "x y" moved the counter on from 10. Starting over must bring it
  // back, since the number goes into such keys.
  EXPECT_EQ(styles.SeqCounter, 11);
  const int count = styles.Count();
  styles.Initialize("Arial", "Courier New", 12, 0, 0, 0, 0, true, 0, 0, 0);
  EXPECT_EQ(styles.Count(), count - 1);
  EXPECT_EQ(styles.SeqCounter, 10);

  TProperties& copy = styles.AddDuplicate("b", *styles.Find("h1"));
  EXPECT_EQ(copy.PropTag, "b");
  // The copy takes h1's values under the new tag: 24 points, as the default size is now 12.
  EXPECT_EQ(copy.Props[piFontSize], V(24.0));
  EXPECT_NE(&copy, styles.Find("b"));  // the first "b" rule is still found first
}

// Lists made with the same settings share their default rules until one of
// them changes a rule: the change is that list's alone.
TEST(StyleListDefaults, ListsWithTheSameSettingsChangeOnlyTheirOwnRules) {
  TFixedFontSystem fonts;
  const auto init = [](TStyleList& s) {
    s.Initialize("Arial", "Courier New", 12, 0, MakeRGB(0, 0, 255), 0, 0, true, 204, 6, 11);
  };
  TStyleList a(&fonts), b(&fonts), c(&fonts);
  init(a);
  init(b);
  init(c);
  // Generation tells whoever keeps looked-up rules that the list has changed, so recolouring a
  // link must alter it.
  const uint64_t before = b.Generation();
  b.SetLinkColor("link", MakeRGB(9, 9, 9));
  EXPECT_NE(b.Generation(), before);  // what was looked up in b is stale
  ParseStyleSheetText(c, "p {color: red} h1 {font-size: 40pt}", "");
  EXPECT_EQ(b.Find("::link")->Props[piColor], ColorValue(MakeRGB(9, 9, 9)));
  EXPECT_EQ(Held(c.Find("p")->Props[piColor].IntIf()), int(MakeRGB(255, 0, 0)));
  // The sheet was read into c alone, so a and b must still show the default paragraph colour and
  // the 24 point h1.
  for (TStyleList* s : {&a, &b}) {
    EXPECT_FALSE(IsIntValue(s->Find("p")->Props[piColor]));
    EXPECT_EQ(s->Find("h1")->Props[piFontSize], TPropValue(24.0));
  }
  // b recoloured its link; a was set up with the same settings and must still have the blue it
  // started with.
  EXPECT_EQ(a.Find("::link")->Props[piColor], ColorValue(MakeRGB(0, 0, 255) | ExplicitColorFlag));
  EXPECT_EQ(a.Count(), b.Count());
  EXPECT_EQ(c.Find("::link")->Props[piColor], a.Find("::link")->Props[piColor]);

  // Other settings make other rules; the first settings' rules stay right.
  TStyleList d(&fonts);
  d.Initialize("Arial", "Courier New", 12, 0, MakeRGB(1, 2, 3), 0, 0, true, 204, 6, 11);
  EXPECT_EQ(d.Find("::link")->Props[piColor], ColorValue(MakeRGB(1, 2, 3) | ExplicitColorFlag));
  TStyleList e(&fonts);
  // Set up after b and c changed their rules, so this would show a change that had slipped into
  // the shared defaults.
  init(e);
  EXPECT_EQ(e.Find("::link")->Props[piColor], a.Find("::link")->Props[piColor]);
}

}  // namespace
}  // namespace kniga
