#include <gtest/gtest.h>

#include <sstream>

#include "base/CodePage.h"
#include "reader/HtmlReader.h"
#include "tests/reader/TokenizerTestUtil.h"

namespace kniga {
namespace {

using test::AllText;
using test::Describe;
using test::ReadAll;
using test::StartReader;
using test::Tokenize;

// Raw characters through GetChar, as the style-sheet reader sees them.
std::string GetChars(const std::string& input) {
  THtmlReader reader;
  reader.SetInput(ikString, input);
  std::string out;
  for (uint8_t c = reader.GetChar(); c != EofChar; c = reader.GetChar()) out += char(c);
  return out;
}

TEST(Tokenizer, LineEndsFoldToOneCarriageReturn) {
  struct {
    const char* input;
    const char* chars;
  } cases[] = {
      {"a\r\nb", "a\rb"},    {"a\n\rb", "a\rb"},      {"a\rb", "a\rb"},       {"a\nb", "a\rb"},
      {"a\r\rb", "a\r\rb"},  {"a\n\nb", "a\r\rb"},    {"a\r\n\r\nb", "a\r\rb"}, {"a\tb", "a b"},
      {"a\r\n\nb", "a\r\rb"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetChars(c.input), c.chars) << testing::PrintToString(c.input);
}

TEST(Tokenizer, WhitespaceCollapsesOutsidePreformattedText) {
  EXPECT_EQ(Describe(Tokenize("a\r\r b\t\tc")), "\"a b c\" syEof");
  EXPECT_EQ(Describe(Tokenize("  a  ")), "\" a \" syEof");

  THtmlReader reader;
  reader.SetInput(ikString, "a \r\n b\tc");
  reader.InPre = true;
  reader.NextChar();
  reader.GetSymbol();
  EXPECT_EQ(AllText(ReadAll(reader)), "a \r b c");

  reader.SetInput(ikString, "a  \r b");
  reader.NoBreak = true;
  reader.NextChar();
  reader.GetSymbol();
  EXPECT_EQ(AllText(ReadAll(reader)), "a\x05" "b");
}

TEST(Tokenizer, TextComesInPiecesOfAtMostHundredCharacters) {
  const std::string text(250, 'x');
  auto symbols = Tokenize(text + "<b>");
  ASSERT_EQ(Describe(symbols), "\"" + std::string(100, 'x') + "\" \"" + std::string(100, 'x') + "\" \"" +
                                   std::string(50, 'x') + "\" syB syEof");
}

TEST(Tokenizer, SourcePositionsFollowTheMainInput) {
  THtmlReader reader;
  StartReader(reader, "<p>ab &amp; c\r\nd</p>");
  ASSERT_EQ(reader.Sy, syP);
  EXPECT_EQ(reader.TagStartPos, 0);
  reader.GetSymbol();
  ASSERT_EQ(reader.CurToken.AsString(), "ab ");
  EXPECT_EQ(reader.CurToken.Positions(), (std::vector<int>{3, 4, 5}));
  reader.GetSymbol();
  ASSERT_EQ(reader.CurToken.AsString(), "&");
  EXPECT_EQ(reader.CurToken.Positions(), (std::vector<int>{6}));
  reader.GetSymbol();
  ASSERT_EQ(reader.CurToken.AsString(), " c d");
  // A folded CR LF keeps the position of its CR.
  EXPECT_EQ(reader.CurToken.Positions(), (std::vector<int>{11, 12, 13, 15}));
  reader.GetSymbol();
  EXPECT_EQ(reader.Sy, syPEnd);
  EXPECT_EQ(reader.TagStartPos, 16);
}

TEST(Tokenizer, CommentsAndDeclarationsAreSkipped) {
  struct {
    const char* input;
    const char* symbols;
  } cases[] = {
      {"a<!-- x -- >b", "\"ab\" syEof"},
      {"a<!-- a -- b -->b", "\"ab\" syEof"},
      {"a<!-- x -- \r\n >b", "\"ab\" syEof"},
      {"<!---->b", "\"b\" syEof"},
      {"<!-- <p> -->b<!--c--><!--d-->e", "\"be\" syEof"},
      {"<!DOCTYPE html PUBLIC \"x\">\r\n<p>", "\" \" syP syEof"},
      {"<!>x", "\"x\" syEof"},
      {"<p><!-- a --->b", "syP \"b\" syEof"},
      {"<!-x-y>z", "\"z\" syEof"},
      // processing instructions: an XML declaration, a word processor's namespace note
      {"<?xml version=\"1.0\" encoding=\"koi8-r\"?>\r\n<p>", "\" \" syP syEof"},
      {"a<?xml:namespace prefix = o ns=\"urn:x\" />b", "\"ab\" syEof"},
      {"<?--x>y--", "\"y--\" syEof"},  // no comment: it ends at the first ">"
      {"a <b>?</b> c", "\"a \" syB \"?\" syBEnd \" c\" syEof"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(Tokenize(c.input)), c.symbols) << c.input;
}

TEST(Tokenizer, EndOfInputInsideACommentRaisesAfterTheTextBefore) {
  for (const char* input : {"<p>kept<!-- open", "<p>kept<!DOCTYPE", "<p>kept<!-- a -- b", "<p>kept<!",
                            "<p>kept<?xml "}) {
    THtmlReader reader;
    StartReader(reader, input);
    EXPECT_EQ(reader.Sy, syP);
    std::string message;
    try {
      reader.GetSymbol();
      EXPECT_EQ(reader.CurToken.AsString(), "kept");
      reader.GetSymbol();
    } catch (const EParseError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "Open Comment at End of HTML File") << input;
  }
}

TEST(Tokenizer, PlainTextKeepsCommentMarkers) {
  THtmlReader reader;
  reader.SetInput(ikString, "<!-- x -->");
  reader.PlainText = true;
  reader.NextChar();
  reader.GetSymbol();
  EXPECT_EQ(AllText(ReadAll(reader)), "<!-- x -->");
}

TEST(Tokenizer, TagsAndEndTags) {
  struct {
    const char* input;
    const char* symbols;
  } cases[] = {
      {"<p><P></p>", "syP syP syPEnd syEof"},
      {"< p>", "\"<\" \" p>\" syEof"},
      {"a<3", "\"a\" \"<\" \"3\" syEof"},
      {"</br><br/><br />", "syUnknownTag syBr syBr syEof"},
      {"</><blink>x</blink>", "syUnknownTag syUnknownTag \"x\" syUnknownTag syEof"},
      {"<style>", "syStyle \">\" syEof"},  // the ">" is left for the style-sheet reader
      {"<TaBlE><tr><TD></td></TR></table>", "syTable syTr syTd syTdEnd syTrEnd syTableEnd syEof"},
      {"<link><selected><wrap><text>", "syLink sySelected syWrap syUnknownTag syEof"},
      {"<p", "syP syEof"},
      {"<a href=x<b>c", "syA \"c\" syEof"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(Tokenize(c.input)), c.symbols) << c.input;

  auto symbols = Tokenize("</ p>");
  ASSERT_EQ(symbols[0].Sy, syUnknownTag);
  ASSERT_EQ(symbols[0].Attributes.size(), 1u);
  EXPECT_EQ(symbols[0].Attributes[0].Symbol, syUnknownAttr);
}

TEST(Tokenizer, HeadingLevels) {
  struct {
    const char* input;
    THtmlSymbol sy;
    int level;
  } cases[] = {
      {"<h1>", syH, 1}, {"<H 1>", syH, 1}, {"<h6>", syH, 6},       {"<h7>", syH, 0},
      {"<h>", syH, 0},  {"</h3>", syHEnd, 3}, {"<hr>", syHr, 0}, {"<p>", syP, 0},
  };
  for (const auto& c : cases) {
    auto symbols = Tokenize(c.input);
    EXPECT_EQ(symbols[0].Sy, c.sy) << c.input;
    EXPECT_EQ(symbols[0].HeadingLevel, c.level) << c.input;
    EXPECT_EQ(symbols[1].Sy, syEof) << c.input;
  }
  auto h2 = Tokenize("<h2 align=center>");
  ASSERT_EQ(h2[0].Attributes.size(), 1u);
  EXPECT_EQ(h2[0].HeadingLevel, 2);
  EXPECT_EQ(h2[0].Attributes[0].Symbol, syAlign);
  EXPECT_EQ(h2[0].Attributes[0].StrValue, "center");
}

TEST(Tokenizer, AttributeValues) {
  struct {
    const char* tag;
    THtmlSymbol symbol;
    const char* str;
    int value;
  } cases[] = {
      {"<table border>", syBorder, "", 1},
      {"<table border=\"\">", syBorder, "", 0},
      {"<td nowrap>", syNowrap, "", 0},
      {"<td width=50%>", syWidth, "50%", 50},
      {"<td width=\"50%\">", syWidth, "50%", 50},
      {"<td width=50 %>", syWidth, "50%", 50},
      {"<td width=\" 75 \">", syWidth, " 75 ", 75},
      {"<td width=\"2.5\">", syWidth, "2.5", 2},
      {"<td width=\"3.5\">", syWidth, "3.5", 4},
      {"<td width=\"5%%\">", syWidth, "5%%", 0},
      {"<font size=+2>", sySize, "+2", 2},
      {"<font size=-1>", sySize, "-1", -1},
      {"<font size=3x>", sySize, "3X", 0},
      {"<img src=2a.gif>", sySrc, "2A.GIF", 0},
      {"<img src=a2.gif>", sySrc, "a2.gif", 0},
      {"<img src=\"2a.gif\">", sySrc, "2a.gif", 0},
      {"<img src='x y.gif'>", sySrc, "x y.gif", 0},
      {"<img alt=\"Tom &amp; Jerry\">", syAlt, "Tom & Jerry", 0},
      {"<img alt=Tom&amp;Jerry>", syAlt, "Tom&amp;Jerry", 0},
      {"<img alt=\"a\r\nb\">", syAlt, "ab", 0},
      {"<img alt = \"x\" >", syAlt, "x", 0},
      {"<img alt=\"it's\">", syAlt, "it's", 0},
      {"<img alt='say \"hi\"'>", syAlt, "say \"hi\"", 0},
      {"<p data-x=\"1\">", syUnknownAttr, "1", 1},
      {"<td width=\"99999999999\">", syWidth, "99999999999", 2147483647},
      {"<img alt=\"unterminated>", syAlt, "unterminated>", 0},
  };
  for (const auto& c : cases) {
    auto symbols = Tokenize(c.tag);
    ASSERT_FALSE(symbols[0].Attributes.empty()) << c.tag;
    const TAttribute& a = symbols[0].Attributes[0];
    EXPECT_EQ(a.Symbol, c.symbol) << c.tag;
    EXPECT_EQ(a.StrValue, c.str) << c.tag;
    EXPECT_EQ(a.IntValue, c.value) << c.tag;
  }
}

TEST(Tokenizer, AttributeNamesAndOrder) {
  auto symbols = Tokenize("<p h1x=\"2\" class=Big>text");
  ASSERT_EQ(symbols[0].Sy, syP);
  // The digit ends the name "H"; what follows is skipped up to ">".
  ASSERT_EQ(symbols[0].Attributes.size(), 1u);
  EXPECT_EQ(symbols[0].Attributes[0].Symbol, syUnknownAttr);
  EXPECT_EQ(Describe(symbols), "syP \"text\" syEof");

  THtmlReader reader;
  StartReader(reader, "<meta HTTP-EQUIV=\"Content-Type\" content=\"text/html\" value=1 data-x=y>");
  ASSERT_EQ(reader.Sy, syMeta);
  ASSERT_EQ(reader.Attributes.Count(), 4);
  EXPECT_EQ(reader.Attributes[0].Symbol, syHttpEquiv);
  EXPECT_EQ(reader.Attributes[1].Symbol, syContent);
  EXPECT_EQ(reader.Attributes[2].Symbol, syValue);
  EXPECT_EQ(reader.Attributes[3].Symbol, syUnknownAttr);
  EXPECT_EQ(reader.Attributes[3].StrValue, "y");
  // The next tag refills the list.
  reader.GetSymbol();
  EXPECT_EQ(reader.Sy, syEof);
}

TEST(Tokenizer, CharacterReferences) {
  SetSystemCodePage(1251);
  struct {
    const char* input;
    const char* text;
  } cases[] = {
      {"&copy;", "\xA9"},
      {"&copy", "\xA9"},
      {"&copy x", "\xA9 x"},
      {"&Copy;", "&Copy;"},
      {"&copyx;", "&copyx;"},
      {"&#65;", "A"},
      {"&#65", "A"},
      {"&#065;", "A"},
      {"&#1047;", "\xC7"},       // CYRILLIC CAPITAL LETTER ZE in 1251
      {"&#99999;", "?"},         // low 16 bits: U+869F, not in 1251
      {"&#66577;", "\xC1"},      // low 16 bits: U+0411
      {"&#000065;", "&#000065;"},
      {"&#13;", "&#13;"},
      {"&#9;", " "},
      {"&#10;", "\n"},
      {"&#;", "&#;"},
      {"&#x41;", "A"},
      {"&#X41", "A"},
      {"&#x201C;&#x201d;", "\x93\x94"},  // quotes of 1251
      {"&#x80;&#128;", "\x88\x80"},      // hex reads 128-159 as browsers do; decimal keeps the byte
      {"&#x2192;&#8594;", "->->"},         // no arrow in 1251: a close fallback
      {"&#x1F600;", "?"},
      {"&#xD800;&#x110000;&#x1000000;", "&#xD800;&#x110000;&#x1000000;"},
      {"&#x;&#xg", "&#x;&#xg"},
      {"&#x4;", "&#x4;"},
      // The other references of HTML 4: the page's character, or a fallback.
      {"&mdash;&ldquo;&rdquo;&bull;&euro;&laquo;", "\x97\x93\x94\x95\x88\xAB"},
      {"&thetasym;&alpha;&rarr;&le;&zwnj;|", "th" "a->" "<=|"},
      {"&Alpha;&Mdash;", "A&Mdash;"},
      {"&apos;&lsquo;&sbquo;&dagger;", "'\x91\x82\x86"},
      // Latin-1 names are characters: in 1251 a close fallback, never the
      // Cyrillic letter that has their Latin-1 code.
      {"&nbsp;&times;&divide;&yuml;", "\xA0x/y"},
      {"&sup2;&frac12;&eacute;&deg;&copy;&laquo;", "2" "1/2" "e\xB0\xA9\xAB"},
      {"<meta charset=windows-1252>&times;&eacute;&nbsp;", "\xD7\xE9\xA0"},
      // Dash, ellipsis, quotes and trade mark are the page's own where it
      // has them; a page without them gets a stand-in (Thai has no "™" and
      // no "«").
      {"&ndash;&hellip;&rsquo;&laquo;&raquo;&trade;", "\x96\x85\x92\xAB\xBB\x99"},
      {"<meta charset=windows-874>&ndash;&hellip;&rsquo;&trade;&laquo;", "\x96\x85\x92(TM)<<"},
      {"&quot;&lt;&gt;&amp;", "\"<>&"},
      {"a & b", "a & b"},
      {"&abcdefgh;", "&abcdefgh;"},
      {"&", "&"},
      {"&#65540;", "&#65540;"},  // would be control character 4
  };
  for (const auto& c : cases) EXPECT_EQ(AllText(Tokenize(c.input)), c.text) << c.input;
}

TEST(Tokenizer, WhiteSpaceCollapsesToTheFirstSpaceOfARun) {
  // Single spaces, runs of spaces, a tab, line ends and a space before a
  // tag: each run is one space at the place of its first byte.
  THtmlReader reader;
  StartReader(reader, "<p>ab cd  e\tf\ng \r\n h <b>");
  reader.GetSymbol();
  ASSERT_EQ(reader.CurToken.AsString(), "ab cd e f g h ");
  EXPECT_EQ(reader.CurToken.Positions(),
            (std::vector<int>{3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 19, 20}));
  reader.GetSymbol();
  EXPECT_EQ(reader.Sy, syB);
}

TEST(Tokenizer, EntityPositions) {
  THtmlReader reader;
  StartReader(reader, "x&rarr;&bogus");
  reader.GetSymbol();
  ASSERT_EQ(reader.CurToken.AsString(), "->");  // no arrow in 1251: a stand-in of two
  EXPECT_EQ(reader.CurToken.Positions(), (std::vector<int>{1, 2}));
  reader.GetSymbol();
  ASSERT_EQ(reader.CurToken.AsString(), "&bogus");
  EXPECT_EQ(reader.CurToken.Positions(), (std::vector<int>{7, 8, 9, 10, 11, 12}));
}

TEST(Tokenizer, ControlCharactersAreOtherChars) {
  EXPECT_EQ(Describe(Tokenize(std::string("a\x01" "b\x1b", 4))), "\"a\" syOtherChar \"b\" syOtherChar syEof");
  // Ctrl-Z ends the input, as it did in files written on DOS.
  EXPECT_EQ(Describe(Tokenize("a\x1a<p>")), "\"a\" syEof");
  EXPECT_EQ(Describe(Tokenize(std::string("a\0b", 3))), "\"a\" syOtherChar \"b\" syEof");
}

TEST(Tokenizer, StyleTagLeavesItsBracketForTheRawReader) {
  THtmlReader reader;
  StartReader(reader, "<style type=text/css><!-- p {} --></style>x");
  ASSERT_EQ(reader.Sy, syStyle);
  EXPECT_EQ(reader.Ch, '>');
  std::string body;
  while (reader.GetChar() != '<' || reader.PeekChar() == '!') body += char(reader.Ch);
  EXPECT_EQ(body, "<!-- p {} -->");
  reader.SetCurrent(reader.Ch);
  reader.GetSymbol();
  EXPECT_EQ(reader.Sy, syStyleEnd);
  reader.GetSymbol();
  EXPECT_EQ(reader.CurToken.AsString(), "x");
}

TEST(Tokenizer, IncludeCommentsInsertTheHandlersText) {
  THtmlReader reader;
  std::string command;
  std::vector<std::string> params;
  reader.OnInclude = [&](const std::string& cmd, std::vector<std::string> p) {
    command = cmd;
    params = std::move(p);
    return std::string("<b>in<!--#include file=x-->side</b>");
  };
  StartReader(reader, "a<!--#Include file=\"x.htm\" virtual=y -->z");
  auto symbols = ReadAll(reader);
  EXPECT_EQ(command, "Include");
  EXPECT_EQ(params, (std::vector<std::string>{"FILE=\"x.htm\"", "VIRTUAL=\"y\""}));
  // Text inside included text is not searched for further includes.
  EXPECT_EQ(Describe(symbols), "\"a\" syB \"inside\" syBEnd \"z\" syEof");
  // Included characters keep the source position of the comment's end.
  reader.SetInput(ikString, "<!--#x-->ab");
  reader.OnInclude = [](const std::string&, std::vector<std::string>) { return std::string("cd"); };
  reader.NextChar();
  reader.GetSymbol();
  EXPECT_EQ(reader.CurToken.AsString(), "cdab");
  EXPECT_EQ(reader.CurToken.Positions(), (std::vector<int>{8, 8, 9, 10}));
}

TEST(Tokenizer, IncludeCommentsWithoutHandlerOrTextAreComments) {
  EXPECT_EQ(Describe(Tokenize("a<!--#include file=x -->b")), "\"ab\" syEof");
  THtmlReader reader;
  int calls = 0;
  reader.OnInclude = [&](const std::string&, std::vector<std::string>) {
    ++calls;
    return std::string();
  };
  StartReader(reader, "a<!--#echo-->b");
  EXPECT_EQ(AllText(ReadAll(reader)), "ab");
  EXPECT_EQ(calls, 1);
}

TEST(Tokenizer, CommentsInsideIncludeCommandsDoNotCloseThem) {
  // An unclosed quote swallows a whole later comment; the include comment is
  // still open at the end of the input and must be reported, not spun on.
  THtmlReader reader;
  int calls = 0;
  reader.OnInclude = [&](const std::string&, std::vector<std::string>) {
    ++calls;
    return std::string("x");
  };
  StartReader(reader, "a<!--#include file=\"x.htm -->b<!--#echo var=x-->c");
  EXPECT_EQ(reader.CurToken.AsString(), "a");
  EXPECT_THROW(reader.GetSymbol(), EParseError);
  EXPECT_EQ(calls, 0);

  // A nested include command is an ordinary comment; the outer one runs.
  StartReader(reader, "a<!--#include file=\"<!--#include file=y-->\" -->b");
  EXPECT_EQ(AllText(ReadAll(reader)), "axb");
  EXPECT_EQ(calls, 1);
}

TEST(Tokenizer, IdAttributesRegisterSourceAnchors) {
  THtmlReader reader;
  std::vector<std::pair<std::string, int>> anchors;
  reader.OnSourceAnchor = [&](const std::string& name, int pos) { anchors.emplace_back(name, pos); };
  StartReader(reader, "<p id=Intro>x<div ID=\"\"><span id='Two'>");
  ReadAll(reader);
  EXPECT_EQ(anchors, (std::vector<std::pair<std::string, int>>{{"Intro", 11}, {"Two", 38}}));
}

TEST(Tokenizer, LargeDegenerateInputsAreReadInOnePass) {
  const size_t n = 1 << 18;
  {
    // One tag with a huge number of attributes.
    std::string html = "<p";
    while (html.size() < n) html += " a=1";
    auto symbols = Tokenize(html + ">x");
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0].Attributes.size(), (n - 2 + 3) / 4);
  }
  {
    // A comment made of dashes, closed at the very end.
    auto symbols = Tokenize("<!--" + std::string(n, '-') + ">x");
    EXPECT_EQ(Describe(symbols), "\"x\" syEof");
  }
  {
    // An unclosed quote runs to the end of the input.
    auto symbols = Tokenize("<img alt=\"" + std::string(n, 'q'));
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].Attributes.at(0).StrValue.size(), n);
  }
  {
    // Ampersands and angle brackets that begin nothing.
    std::string html;
    for (size_t i = 0; i < n / 2; ++i) html += i % 2 ? "&" : "<";
    EXPECT_TRUE(AllText(Tokenize(html)) == html);
  }
}

// Long text with white space, references and non-Latin bytes at every
// offset, against a model of what the characters become and where each
// came from: in normal text a run of white space is one space, in
// preformatted text each byte stays (a line end as a carriage return, a tab
// as a space), in no-break text a run is one no-break marker.
TEST(Tokenizer, LongTextAgreesWithAModelOfWhiteSpaceAndReferences) {
  enum Mode { Normal, Pre, NoBreak };
  const char* const pieces[] = {"a", "b", "\xdf", " ", " ", "  ", "\t", "\n", "&amp;", "xyzxyzxyz"};
  uint32_t seed = 7;
  for (Mode mode : {Normal, Pre, NoBreak}) {
    for (int round = 0; round < 30; ++round) {
      std::string html, chars;
      std::vector<int> positions;
      bool inWhite = false;
      while (html.size() < 600) {
        seed = seed * 1664525u + 1013904223u;
        const std::string piece = pieces[(seed >> 10) % (sizeof pieces / sizeof pieces[0])];
        for (char c : piece == "&amp;" ? std::string("&") : piece) {
          const int at = int(html.size());
          const bool white = c == ' ' || c == '\t' || c == '\n';
          if (mode == Pre) {
            chars += c == '\n' ? '\r' : c == '\t' ? ' ' : c;
            positions.push_back(at);
          } else if (!white || !inWhite) {
            chars += white ? (mode == NoBreak ? '\x05' : ' ') : c;
            positions.push_back(at);
          }
          inWhite = white && mode != Pre;
          html += c;
        }
        if (piece == "&amp;") html += "amp;";
      }
      THtmlReader reader;
      reader.SetInput(ikString, html);
      reader.InPre = mode == Pre;
      reader.NoBreak = mode == NoBreak;
      reader.NextChar();
      std::string gotChars;
      std::vector<int> gotPositions;
      for (reader.GetSymbol(); reader.Sy != syEof; reader.GetSymbol()) {
        ASSERT_EQ(reader.Sy, syText);
        gotChars += reader.CurToken.AsString();
        for (int p : reader.CurToken.Positions()) gotPositions.push_back(p);
      }
      ASSERT_EQ(gotChars, chars) << "mode " << mode << " round " << round;
      ASSERT_EQ(gotPositions, positions) << "mode " << mode << " round " << round;
    }
  }
}

TEST(Tokenizer, InputKinds) {
  THtmlReader reader;
  reader.SetInputStrings({"<p>a", "b"});
  EXPECT_EQ(reader.InputKind, ikStrings);
  reader.InPre = true;
  reader.NextChar();
  reader.GetSymbol();
  EXPECT_EQ(reader.Sy, syP);
  reader.InPre = false;
  EXPECT_EQ(AllText(ReadAll(reader)), "a b ");

  std::istringstream stream("<b>s</b>");
  reader.SetInputStream(stream);
  EXPECT_EQ(reader.InputKind, ikStream);
  EXPECT_FALSE(reader.InPre);
  reader.NextChar();
  reader.GetSymbol();
  EXPECT_EQ(Describe(ReadAll(reader)), "syB \"s\" syBEnd syEof");

  EXPECT_FALSE(reader.SetInputFile("/nonexistent/dir/page.htm"));
  reader.NextChar();
  reader.GetSymbol();
  EXPECT_EQ(reader.Sy, syEof);
  EXPECT_EQ(reader.PeekChar(), EofChar);
}

}  // namespace
}  // namespace kniga
