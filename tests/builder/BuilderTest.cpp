// The builder's constructs checked on the tree it builds: what a dump does
// not show (fonts, links, anchors, results, events, style sheets).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "BuilderTestUtil.h"
#include "base/SmallObjectPool.h"
#include "layout/BlockLI.h"
#include "style/Fonts.h"
#include "style/StyleList.h"
#include "support/TestPaths.h"

namespace kniga::test {
namespace {

// A null run counts as not bold, so a negated check also holds when there is no run.
bool Bold(const TFontObj* r) { return r && (r->Desc().Style & fsBold); }
bool Italic(const TFontObj* r) { return r && (r->Desc().Style & fsItalic); }

TEST(Builder, MisnestedPhraseTagsResolveOnTheStack) {
  TBuiltPage page("<body><b>x<i>y</b>z</i>w");
  EXPECT_TRUE(Bold(page.RunAt("x")) && !Italic(page.RunAt("x")));
  EXPECT_TRUE(Bold(page.RunAt("y")) && Italic(page.RunAt("y")));
  EXPECT_TRUE(!Bold(page.RunAt("z")) && Italic(page.RunAt("z")));
  EXPECT_TRUE(!Bold(page.RunAt("w")) && !Italic(page.RunAt("w")));
}

// Three P tags leave one block: the two without content vanish, and the alignment of the third
// decides how x is laid out.
TEST(Builder, EmptyParagraphsCollapseAndTheLastGivesTheLook) {
  TBuiltPage page("<p><p></p><p align=right>x");
  // The document's first item is the block of the body; the paragraphs are in that block's own
  // cell, not in the document's list.
  auto& body = *static_cast<TBlock*>(page.Doc->Items()[0].get())->MyCell;
  ASSERT_EQ(body.Count(), 1);
  auto* para = dynamic_cast<TBlock*>(body.Items()[0].get());
  ASSERT_NE(para, nullptr);
  ASSERT_EQ(page.Sections().size(), 1u);
  EXPECT_EQ(page.Sections()[0]->Justify, TJustify::Right);
}

// Relative sizes count from the base size, 3 unless BASEFONT changes it, and end up within 1 to 7.
// BASEFONT itself may be relative: +2 makes the base 5, and FONT +1 then gives 6.
TEST(Builder, FontSizes) {
  struct Case {
    const char* html;
    int size;
  } cases[] = {
      {"<font size=+1>x", 4},  {"<font size=9>x", 7},  {"<font size=-9>x", 1},
      {"<font size=2>x", 2},   {"<basefont size=5><font size=-1>x", 4},
      {"<basefont size=+2><font size=+1>x", 6},
  };
  for (const Case& c : cases) {
    TBuiltPage page(c.html);
    const TFontObj* run = page.RunAt("x");
    ASSERT_NE(run, nullptr) << c.html;
    // The HTML size is used directly as the index into the table of real sizes, so the expected
    // value follows the document's metrics.
    EXPECT_DOUBLE_EQ(run->Desc().Size, page.Doc->Metrics().HtmlSizes()[size_t(c.size)]) << c.html;
  }
  // Text in PRE takes its sizes from a separate table, even when a FONT inside it names the size.
  TBuiltPage pre("<pre><font size=7>x</font></pre>");
  EXPECT_DOUBLE_EQ(pre.RunAt("x")->Desc().Size, pre.Doc->Metrics().HtmlPreSizes()[7]);
}

// A face list gives the first font that can be had, so the unknown name is passed over for Arial;
// a list with no usable name falls back to another font. An unreadable colour leaves the text
// black.
TEST(Builder, FontFaceColourAndCharset) {
  TBuiltPage page(
      "<font face=\"NoSuchFont, Arial\" color=#00ff00>a</font>"
      "<font face=NoSuchFont>b</font>"
      "<font charset=greek_charset>c</font>"
      "<font color=nonsense>d</font>");
  EXPECT_EQ(page.RunAt("a")->Desc().Name, "Arial");
  EXPECT_EQ(page.RunAt("a")->Color & 0xFFFFFF, 0x00FF00u);
  EXPECT_NE(page.RunAt("b")->Desc().Name, "NoSuchFont");
  // 161 is the Windows number of the Greek character set named in the tag.
  EXPECT_EQ(page.RunAt("c")->Desc().Charset, 161);
  EXPECT_EQ(page.RunAt("d")->Color & 0xFFFFFF, 0u);
}

// The bold b is a run of its own inside the first link. The shared ID is what ties it to a, while
// the second link gets a higher one.
TEST(Builder, LinksShareANumberPerLinkAndEndAtTheEndTag) {
  TBuiltPage page("<a href=one.htm target=right>a<b>b</b></a>c<a href=two.htm>d</a>");
  const TFontObj* a = page.RunAt("a");
  const TFontObj* b = page.RunAt("b");
  const TFontObj* d = page.RunAt("d");
  ASSERT_TRUE(a && b && d);
  EXPECT_EQ(a->UrlTarget().Url, "one.htm");
  EXPECT_EQ(a->UrlTarget().Target, "right");
  EXPECT_EQ(a->UrlTarget().ID, b->UrlTarget().ID);
  EXPECT_GE(a->UrlTarget().ID, 10);
  EXPECT_FALSE(page.RunAt("c")->IsLink());
  EXPECT_EQ(d->UrlTarget().Url, "two.htm");
  EXPECT_GT(d->UrlTarget().ID, a->UrlTarget().ID);
}

// Names are found without regard to case. The "#" in front of an anchor's name is dropped when it
// is stored but not when it is looked up, so "#top" finds nothing.
TEST(Builder, AnchorNamesAndIds) {
  TBuiltPage page("<p>x<a name=\"#Top\">t</a><p id=Para>y<span id=inline>z</span>");
  EXPECT_NE(page.Doc->IDNameList.Find("TOP"), nullptr);
  EXPECT_NE(page.Doc->IDNameList.Find("top"), nullptr);
  EXPECT_NE(page.Doc->IDNameList.Find("inline"), nullptr);
  EXPECT_EQ(page.Doc->IDNameList.Find("#top"), nullptr);
}

TEST(Builder, ListItemsGetKindNumberAndLevel) {
  TBuiltPage page("<ol start=5 type=a><li>x<li>y<ul><li>z</ul></ol><li>loose<dl><dd>d</dl>");
  std::vector<TBlockLI*> items;
  // A lambda held in auto could not call itself, hence std::function. An item is recorded before
  // its content is walked, so a nested item follows the one that holds it; the indexes below rely
  // on the order x, y, z, loose, d.
  std::function<void(TCellBasic&)> walk = [&](TCellBasic& c) {
    for (auto& s : c.Items())
      if (auto* b = dynamic_cast<TBlock*>(s.get())) {
        if (auto* li = dynamic_cast<TBlockLI*>(b)) items.push_back(li);
        walk(*b->MyCell);
      }
  };
  walk(*page.Doc);
  ASSERT_EQ(items.size(), 5u);
  // Numbering begins at the list's start value and goes up by one for each item: x is 5, y is 6.
  EXPECT_EQ(items[0]->ListNumb, 5);
  EXPECT_EQ(items[0]->ListStyle, lsLowerAlpha);
  EXPECT_EQ(items[1]->ListNumb, 6);
  EXPECT_EQ(items[2]->ListStyle, lsCircle);  // second level of bullets
  // An LI after the list has closed still becomes an item, with the bullet of the first level.
  EXPECT_EQ(items[3]->ListKind, TListKind::Outside);
  EXPECT_EQ(items[3]->ListStyle, lsDisc);
  EXPECT_EQ(items[4]->ListKind, TListKind::Definition);
}

// Line ends split the text and spaces stay as written. Entities are decoded, and a "<" followed by
// a space is text, not a tag. B styles f and ends before g, though both share a line.
TEST(Builder, PreKeepsSpacesLinesAndTakesPhraseTags) {
  TBuiltPage page("<pre>  a  b\n&lt;c&gt; d < e\n<b>f</b><tt>g</tt></td>h");
  const auto texts = page.Texts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "  a  b");
  EXPECT_EQ(texts[1], "<c> d < e");
  EXPECT_EQ(texts[2], "fg");
  EXPECT_TRUE(Bold(page.RunAt("f")));
  EXPECT_FALSE(Bold(page.RunAt("g")));
  EXPECT_EQ(texts.back(), "h");  // the cell end ended the PRE
}

TEST(Builder, PreParagraphs) {
  // <p> followed by a line end adds no empty line; text before it on the
  // line stays a line of its own.
  TBuiltPage page("<pre>x<b>y</b><p>\nz</pre>");
  EXPECT_EQ(page.Texts(), (std::vector<std::string>{"xy", "z"}));
}

TEST(Builder, PreDropsControlCharacters) {
  // The literal is split before the b because b is a hex digit: written together, \x08b would be
  // read as a single escape.
  TBuiltPage page(std::string("<pre>a\x04\x08") + "b</pre>");
  EXPECT_EQ(page.Sections()[0]->Buff, "ab");
}

// The title has its entities decoded and its runs of spaces reduced to one. The second BASE has no
// href, so it replaces the target and leaves the URL of the first alone.
TEST(Builder, TitleBaseAndResults) {
  TBuiltPage page(
      "<title>A &amp;  B</title><base href=x/ target=main><base target=other>"
      "<body>text");
  EXPECT_EQ(page.Results.DocTitleText, "A & B");
  EXPECT_EQ(page.Results.BaseUrl, "x/");
  EXPECT_EQ(page.Results.BaseTargetText, "other");
}

// The second BODY comes too late to change the background, since the first has already set it.
// Here the text ahead of BODY is dropped; in the late page of the next test the banner, with
// inline tags after it, is kept.
TEST(Builder, BodyTagDropsEarlierTextAndSetsTheBackground) {
  TBuiltPage page("before<body bgcolor=#ff0000 text=#00ff00>after<body bgcolor=#0000ff>");
  EXPECT_EQ(page.Texts(), std::vector<std::string>{"after"});
  EXPECT_EQ(page.Doc->Background & 0xFFFFFF, 0x0000FFu);  // red: 0x00BBGGRR
  EXPECT_EQ(page.RunAt("after")->Color & 0xFFFFFF, 0x00FF00u);
}

// A BODY tag after the body began (a hosting banner or a script before
// it, a second BODY in a frame-set fallback) gives what no earlier BODY
// gave, as browsers do.
TEST(Builder, ALaterBodyTagAddsTheLooksNoEarlierOneGave) {
  // The first BODY gave text and link, so the second adds only the background colour, the image
  // and the visited colour. Colours are stored with blue in the high byte: #0000ff reads back as
  // 0xFF0000.
  TBuiltPage second(
      "<body text=#00ff00 link=#ff0000>a<script></script>"
      "<body bgcolor=#0000ff background=bg.gif text=#ff0000 link=#00ff00 vlink=#123456>b<a href=x>l</a>");
  EXPECT_EQ(second.Doc->Background & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(second.Doc->BackgroundName, "bg.gif");
  EXPECT_EQ(second.RunAt("b")->Color & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(second.RunAt("l")->Color & 0xFFFFFF, 0x0000FFu);
  // The run of l shows the colour of an unvisited link, so the visited one is read from the style
  // sheet: #123456 becomes 0x563412.
  EXPECT_EQ(second.Doc->Styles->Find("::visited")->Props[piColor].Int() & 0xFFFFFF, 0x563412);

  // Content before the only BODY: its text colour holds from there on,
  // also inside elements already open; an explicit colour stays.
  TBuiltPage late(
      "banner<b>x<font color=#00ff00>f<body bgcolor=#ff0000 text=#0000ff link=#ff00ff>g</font>y</b>"
      "t<a href=x>l</a><body text=#00ff00 bgcolor=#ffffff>u");
  EXPECT_EQ(late.Doc->Background & 0xFFFFFF, 0x0000FFu);
  ASSERT_NE(late.RunAt("banner"), nullptr);
  EXPECT_EQ(late.RunAt("banner")->Color & 0xFFFFFF, 0u);
  EXPECT_EQ(late.RunAt("g")->Color & 0xFFFFFF, 0x00FF00u);
  // y stands in a B opened before the BODY tag, t follows it, and u comes after a further BODY
  // whose green text colour is ignored. All three have the blue of the first BODY.
  for (const char* t : {"y", "t", "u"}) EXPECT_EQ(late.RunAt(t)->Color & 0xFFFFFF, 0xFF0000u) << t;
  EXPECT_EQ(late.RunAt("l")->Color & 0xFFFFFF, 0xFF00FFu);
}

// Inline elements left open inside a division, a centred part, a list, a
// table cell or a caption end with it: they neither style what follows
// nor nest into one another from block to block.
TEST(Builder, TheEndOfABlockClosesTheInlineElementsLeftOpenInIt) {
  TBuiltPage page(
      "p<div><code>x</div>y<div><code>a</div><div><code>b</div><div><code>c</div>z"
      "<center><b>k</center>w<table><tr><td><small>s</td>q<td>t</td></tr></table>u"
      "<table><caption><i>cap</caption><tr><td>r</table>o"
      "<div><a href=h>l</div>v<div><sub>d</div>e<ul><li><small>i</ul>f");
  // The font of the text before any markup is the yardstick for all that follows a closed block.
  const TFontDesc plain = page.RunAt("p")->Desc();
  // (The helpers see the text around tables, not in them.)
  for (const char* t : {"y", "z", "w", "q", "u", "o", "v", "e", "f"}) {
    ASSERT_NE(page.RunAt(t), nullptr) << t;
    EXPECT_EQ(page.RunAt(t)->Desc(), plain) << t;
  }
  // Each of these blocks leaves another CODE open. Fonts equal to that of x show that no change
  // piles up from one block to the next.
  for (const char* t : {"a", "b", "c"}) EXPECT_EQ(page.RunAt(t)->Desc(), page.RunAt("x")->Desc()) << t;
  // Without this, the comparisons above would also pass if CODE changed nothing at all.
  EXPECT_NE(page.RunAt("x")->Desc(), plain);
  EXPECT_TRUE(page.RunAt("l")->IsLink());
  EXPECT_FALSE(page.RunAt("v")->IsLink());
}

TEST(Builder, TheFirstDeclaredCharsetHoldsForTheWholePage) {
  std::vector<std::string> seen;
  TBuilderHooks hooks;
  // A META without one of the attributes gives an empty field, as in "|author|me" below. The
  // handler hears of all three tags, even the second charset that has no effect.
  hooks.OnMeta = [&](TDocHost*, const std::string& eq, const std::string& name, const std::string& content) {
    seen.push_back(eq + "|" + name + "|" + content);
  };
  TBuiltPage page({}, hooks);
  // The page is read in its first declared charset before any text is
  // built, so the text before the META is in it too and a later META,
  // which cannot change the bytes, changes nothing either.
  page.Parse(
      "a<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\">b"
      "<p>c<meta http-equiv=content-type content=\"text/html; charset=koi8-r\">d"
      "<meta name=author content=me>");
  for (const char* t : {"a", "b", "c", "d"}) EXPECT_EQ(page.RunAt(t)->Desc().Charset, 0) << t;
  EXPECT_EQ(page.Doc->PageCodePage, 1252);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], "|author|me");

  // A content-type META without a readable charset declares nothing; it
  // still switches the font charset of what follows, as it always has.
  TBuiltPage loose("a<meta http-equiv=content-type content=\"text/html; windows-1250\">b");
  EXPECT_EQ(loose.Doc->PageCodePage, 0);
  EXPECT_EQ(loose.RunAt("a")->Desc().Charset, 1);
  EXPECT_EQ(loose.RunAt("b")->Desc().Charset, 238);
}

// x is built before the rule is read and is not restyled afterwards, though it has the same class
// as y.
TEST(Builder, StyleElementsApplyToWhatFollowsWhereverTheyStand) {
  TBuiltPage page("<p class=c>x<style>.c { font-weight: bold }</style><p class=c>y");
  EXPECT_FALSE(Bold(page.RunAt("x")));
  EXPECT_TRUE(Bold(page.RunAt("y")));
}

TEST(Builder, LinkedStyleSheetsOnlyInTheHead) {
  TBuilderHooks hooks;
  std::vector<std::string> asked;
  hooks.OnStreamRequest = [&](const std::string& name, std::string& bytes) {
    asked.push_back(name);
    // Any name but a.css gets the rule for .b, so a request for b.css would also show as an italic
    // y.
    bytes = name == "a.css" ? ".a {\r\n\tfont-style: italic }" : ".b { font-style: italic }";
    return true;
  };
  TBuiltPage page({}, hooks);
  page.Parse(
      "<link rel=StyleSheet href=a.css><link rel=next href=n.css>"
      "<p class=a>x<link rel=stylesheet href=b.css><p class=b>y");
  // The rel value is matched without regard to case; n.css is not asked for because its rel is
  // another one, b.css because the paragraph before it has ended the head.
  EXPECT_EQ(asked, std::vector<std::string>{"a.css"});
  EXPECT_TRUE(Italic(page.RunAt("x")));
  EXPECT_FALSE(Italic(page.RunAt("y")));
}

TEST(Builder, LinkedStyleSheetFromAFileFoundWithoutRegardToCase) {
  const std::string dir = std::filesystem::temp_directory_path() / "kniga-builder-sheet";
  std::filesystem::create_directories(dir);
  WriteFile(dir + "/Site.CSS", "p { font-weight: bold }");
  TBuilderHooks hooks;
  // Turns the href into a path in the temporary directory. The page asks for site.css while the
  // file is Site.CSS, so on a file system that tells case apart the lookup itself must bridge the
  // difference.
  hooks.ExpandLinkName = [&](const std::string& name) { return dir + "/" + name; };
  TBuiltPage page({}, hooks);
  // The second sheet does not exist; the page is still built, with the first one applied.
  page.Parse("<link rel=stylesheet href=site.css><link rel=stylesheet href=missing.css><p>x");
  EXPECT_TRUE(Bold(page.RunAt("x")));
  std::filesystem::remove_all(dir);
}

TEST(Builder, ScriptsGoToTheHandlerOrAreSkipped) {
  // The script holds "<y", a comment opener and a quoted end tag. None of them may be taken for
  // markup: only the SCRIPT end tag ends the text.
  const std::string html = "a<script language=js name=s>if (x<y) <!-- w('</p>') // -->\n</script>b";
  TBuiltPage skipped(html);
  EXPECT_EQ(skipped.Texts(), std::vector<std::string>{"ab"});

  std::string got, lang, name;
  TBuilderHooks hooks;
  hooks.OnScript = [&](TDocHost*, const std::string& n, const std::string& l, std::string text) {
    name = n;
    lang = l;
    got = std::move(text);
  };
  TBuiltPage handled({}, hooks);
  handled.Parse(html);
  // The handler gets the script as written, except that its line end arrives as CR LF.
  EXPECT_EQ(got, "if (x<y) <!-- w('</p>') // -->\r\n");
  EXPECT_EQ(lang, "js");
  EXPECT_EQ(name, "s");
  EXPECT_EQ(handled.Texts(), std::vector<std::string>{"ab"});
}

TEST(Builder, BackgroundSound) {
  std::vector<std::pair<std::string, int>> sounds;
  TBuilderHooks hooks;
  hooks.OnSoundRequest = [&](TDocHost*, const std::string& src, int loop, bool terminate) {
    EXPECT_FALSE(terminate);
    sounds.emplace_back(src, loop);
  };
  TBuiltPage page({}, hooks);
  page.Parse("<bgsound src=a.wav><bgsound src=b.mid loop=3><bgsound loop=2>");
  // Without a loop attribute the sound plays once, and a tag without src makes no request at all.
  EXPECT_EQ(sounds, (std::vector<std::pair<std::string, int>>{{"a.wav", 1}, {"b.mid", 3}}));
}

TEST(Builder, PlainTextIsPreformattedWithoutTags) {
  TBuiltPage page;
  page.Builder->ParseTextStrings({"<b>not bold</b> &amp;", "  second"});
  // The line end after the last line starts no empty line.
  EXPECT_EQ(page.Texts(), (std::vector<std::string>{"<b>not bold</b> &amp;", "  second"}));
  EXPECT_FALSE(Bold(page.RunAt("not")));
}

TEST(Builder, IgnoredTagsKeepTheirContent) {
  TBuiltPage page(
      "<html><head></head><button>b</button><wrap>w</wrap><frameset><frame src=x>"
      "<noframes>n</noframes><blink>k</blink>");
  // One single text shows that these tags neither lose their content nor start a new block.
  EXPECT_EQ(page.Texts(), std::vector<std::string>{"bwnk"});
}

TEST(Builder, EveryEntryReadsTheSamePage) {
  const std::string html = "<title>T</title><p>one <b>two</b>\r\n<pre>a\r\n b</pre>";
  // The line end after the B element counts as a space, hence the one at the end of "one two ".
  const std::vector<std::string> expected{"one two ", "a", " b"};
  const std::string file = std::filesystem::temp_directory_path() / "kniga-builder-entry.htm";
  WriteFile(file, html);
  for (int entry = 0; entry < 4; ++entry) {
    // A new page and stream for each entry: reading uses up the stream, and a title left from the
    // last round would hide one that was not read.
    TBuiltPage page;
    std::istringstream stream(html);
    switch (entry) {
      case 0: page.Builder->ParseHtmlString(html.data(), html.size()); break;
      // These strings carry no line ends, yet the result is the same, so the builder supplies one
      // after each string.
      case 1: page.Builder->ParseHtmlStrings({"<title>T</title><p>one <b>two</b>", "<pre>a", " b</pre>"}); break;
      case 2: page.Builder->ParseHtmlStream(stream); break;
      default: page.Builder->ParseHtmlFile(file);
    }
    EXPECT_EQ(page.Texts(), expected) << entry;
    EXPECT_EQ(page.Builder->DocTitleText, "T") << entry;
  }
  std::filesystem::remove(file);
}

TEST(Builder, EachParseStartsAfresh) {
  // The first page ends with a title set and with B and the list still open, the state that could
  // leak into the next parse.
  TBuiltPage page("<title>one</title><b>bold<ul><li>item");
  page.Doc->Clear();
  page.Doc->SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF,
                        0x800080, 0xFF0000, clBlack, 12);
  page.Parse("plain");
  EXPECT_EQ(page.Results.DocTitleText, "");
  EXPECT_EQ(page.Texts(), std::vector<std::string>{"plain"});
  EXPECT_FALSE(Bold(page.RunAt("plain")));
}


// The viewer reads page after page into one document, clearing it in
// between: what a page leaves behind must not add up, and the room its
// objects had serves the next one.
TEST(Builder, ADocumentReadAgainAndAgainKeepsTheRoomOfOnePage) {
  // Styles, links, nested lists and tables bring many kinds of objects into the pool.
  std::string html = "<style>p.note { margin-left: 2em; color: #336 }</style><h1>Title</h1>";
  for (int i = 0; i < 40; ++i)
    html += "<p class=note>Paragraph <a href=\"p" + std::to_string(i) + ".htm\">link <b>bold</b></a> text" +
            "<ul><li>one<li>two</ul><table border=1><tr><td>cell<td width=50%>other</table>";
  TBuiltPage page;
  size_t reservedByPage = 0;
  for (int round = 0; round < 6; ++round) {
    page.Parse(html);
    page.LayOut();
    {
      // ReservedBytes takes no argument; this object selects the document's pool for it, and the
      // braces end that before the document is cleared.
      const smallpool::TUse use(page.Doc->Pool());
      // The first round sets the measure after parsing and layout. Later rounds must match it
      // exactly, so any room not used again shows as growth.
      if (round == 0) reservedByPage = smallpool::ReservedBytes();
      EXPECT_EQ(smallpool::ReservedBytes(), reservedByPage) << round;
    }
    page.Doc->Clear();
  }
  // Guards against a count that stays at zero, with which every round would agree.
  EXPECT_GT(reservedByPage, 16u * 1024);
}

}  // namespace
}  // namespace kniga::test
