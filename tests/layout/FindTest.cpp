// Find with and without case, and the text that copying a selection gives.
#include <gtest/gtest.h>

#include <cstring>

#include "DocBuilder.h"
#include "TableTestKit.h"
#include "layout/DocumentPaint.h"
#include "layout/TextCollectors.h"
#include "layout/TextHits.h"

namespace kniga::test {
namespace {

// The cursor of the first occurrence of c in the document.
int CursorOf(TSectionList& doc, char c) {
  // Positions that give no character are passed over rather than ending the scan, and a character
  // beyond position 9999 is answered as -1 as if it were absent.
  char got;
  TSectionBase* owner = nullptr;
  for (int i = 0; i < 10000; ++i)
    if (doc.CharAtCursor(i, got, owner) && got == c) return i;
  return -1;
}

TEST(FindText, WithAndWithoutCase) {
  // The Cyrillic letters are written as byte escapes, so the test does not depend on the encoding
  // of the source file.
  TDocBuilder b;
  // Windows-1251: "Привет" and "AB".
  b.Run("text x AB y \xCF\xF0\xE8\xE2\xE5\xF2 z\nblock p\ntext ab again\nend");
  TSectionList& doc = *b.Doc;
  const int ab = CursorOf(doc, 'A');
  const int privet = CursorOf(doc, '\xCF');
  int second = -1;
  {
    char got;
    TSectionBase* owner = nullptr;
    // Starting at ab + 2 steps over both letters of "AB", and the first small "a" after it opens
    // "ab" in the second paragraph, ahead of the one in "again".
    for (int i = ab + 2; i < 10000 && second < 0; ++i)
      if (doc.CharAtCursor(i, got, owner) && got == 'a') second = i;
  }
  ASSERT_GE(second, 0);
  // The expected values are cursor positions in the document, with -1 for no hit, which is also
  // the answer to an empty search text.
  struct Case {
    std::string text;
    bool matchCase;
    int from;
    int expected;
  } cases[] = {
      {"ab", false, 0, ab},
      {"AB", true, 0, ab},
      {"ab", true, 0, second},      // exact case skips "AB"
      {"aB", true, 0, -1},
      {"ab", false, ab + 1, second},  // searching on after the first hit
      {"\xEF\xD0\xC8\xC2\xC5\xD2", false, 0, privet},  // "пРИВЕТ" for "Привет"
      {"\xEF\xD0\xC8\xC2\xC5\xD2", true, 0, -1},
      {"zzz", false, 0, -1},
      {"", false, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(doc.FindText(c.from, c.text, c.matchCase), c.expected) << c.text << " case " << c.matchCase;
}

TEST(FindText, ASpaceDoesNotMatchANonBreakingSpace) {
  TDocBuilder b;
  // In no-break mode the blank of "a b" is held as \xA0, so a search finds it only when it asks
  // for that code.
  b.Run("nobr\ntext a b\nendnobr");
  EXPECT_EQ(b.Doc->FindText(0, "a b", false), -1);
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape \xA0.
  EXPECT_GE(b.Doc->FindText(0, "a\xA0" "b", false), 0);
}

// The one walk for every hit stops where finds repeated from after each hit
// stop, in the same order, through blocks, lists, tables with a caption
// below and a table nested in a cell; and it ends when asked to.
TEST(FindAllText, StopsWhereRepeatedFindsStop) {
  TDocBuilder b;
  TTableKit kit(b);
  kit.Run(
      "text aaa ab Ab\n"
      "block p\ntext xaaay\nlist ul\nli\ntext aa\nend\nend\nend\n"
      "table border=1\ncaption align=bottom\nt aa cap ab\ntd\nt aaaa\ntd\n"
      "table\ntd\nt baab\ntd\nt AB\nendtable\nendtable\n"
      "text tail AA ab");
  TSectionList& doc = *b.Doc;
  struct Query {
    const char* text;
    bool matchCase;
  } queries[] = {{"a", false}, {"aa", false}, {"AA", true}, {"ab", false}, {"ab", true}, {"zz", false}};
  size_t total = 0;
  for (const Query& q : queries) {
    std::vector<int> repeated;
    // The next search starts behind the whole hit, so overlapping hits do not count: "aa" is found
    // once in "aaa" and twice in "aaaa".
    for (int from = 0, at; (at = doc.FindText(from, q.text, q.matchCase)) >= 0; from = at + int(strlen(q.text)))
      repeated.push_back(at);
    std::vector<int> all;
    // A callback that keeps answering true lets the walk reach the end of the document, and the
    // result is then true.
    EXPECT_TRUE(FindAllText(doc, q.text, q.matchCase, [&](int at) {
      all.push_back(at);
      return true;
    }));
    EXPECT_EQ(all, repeated) << q.text << (q.matchCase ? " (case)" : "");
    total += all.size();
  }
  // Two empty lists would compare equal as well, so the total proves that the queries did find
  // something.
  EXPECT_GT(total, 25u);

  std::vector<int> two;
  // Answering false at the second hit must stop the walk at once: the result is false and no third
  // position arrives.
  EXPECT_FALSE(FindAllText(doc, "a", false, [&](int at) {
    two.push_back(at);
    return two.size() < 2;
  }));
  EXPECT_EQ(two.size(), 2u);
}

TEST(CopySelection, ParagraphLinesAreSeparatedAndMarkersDropped) {
  TDocBuilder b;
  b.Width = 110;  // about 12 characters a line
  b.Run("nobr\ntext one two\nendnobr\nspace\ntext three four five six");
  PaintDocument(*b.Doc, b.Surface, {0, 0, 800, 600}, 0, 0, b.Width, 6000);
  TSectionList& doc = *b.Doc;
  doc.SelStart = CursorOf(doc, 'o');
  // The text has only 27 characters, so this end lies well past the last one and the copy has to
  // stop by itself.
  doc.SelEnd = doc.SelStart + 100;
  const std::string text = SelectedText(doc);
  // The no-break blank in "one two" must come out as an ordinary blank.
  EXPECT_EQ(text.find('\xA0'), std::string::npos);
  EXPECT_EQ(text.rfind("one two", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n"), std::string::npos) << text;
  // Where the lines break depends on the width, so breaks are removed and runs of blanks reduced
  // to one. The words then match only if the copy kept a blank beside each break; without it two
  // words would run together.
  std::string flat = text;
  std::erase(flat, '\r');
  std::erase(flat, '\n');
  std::string collapsed;
  for (char c : flat)
    if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
  EXPECT_NE(collapsed.find("one two three four five six"), std::string::npos) << text;

  // The clipboard gets the same, and nothing for an empty selection.
  std::string clip;
  int calls = 0;
  CopySelection(doc, [&](const std::string& t) {
    clip = t;
    ++calls;
  });
  EXPECT_EQ(clip, text);
  // With start and end equal the callback is not called at all, rather than called with an empty
  // string, so the count stays at 1.
  doc.SelEnd = doc.SelStart;
  CopySelection(doc, [&](const std::string&) { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(CopySelection, IndentedLineGetsThreeSpacesPer35Pixels) {
  TDocBuilder b;
  b.Width = 400;
  b.Run("block p align=center\ntext abc\nend");
  PaintDocument(*b.Doc, b.Surface, {0, 0, 800, 600}, 0, 0, b.Width, 6000);
  TSectionList& doc = *b.Doc;
  doc.SelStart = CursorOf(doc, 'a');
  doc.SelEnd = doc.SelStart + 3;
  char c;
  TSectionBase* owner = nullptr;
  ASSERT_TRUE(doc.CharAtCursor(doc.SelStart, c, owner));
  const int indent = static_cast<TSection*>(owner)->Lines[0].LineIndent;
  // More than 70 pixels means at least two steps of 35, so the comparison below cannot pass with
  // no blanks at all. The division drops the remainder: an indent of 100 gives 100 / 35 = 2 steps,
  // or six blanks.
  ASSERT_GT(indent, 70);
  EXPECT_EQ(SelectedText(doc), std::string(size_t(3 * (indent / 35)), ' ') + "abc\r\n");
}

TEST(TextCollectors, BufferDropsWhatExceedsItsCapacityAndCountSkipsMarkers) {
  char buf[8];
  SelTextBuf sb(buf, sizeof buf);
  // The first call leaves five characters, "abc d", as codes 4 and 8 are dropped and \xA0 becomes
  // a blank. "e" and "f" make seven, the terminator takes the eighth place, and the rest of the
  // line is lost with its line end. Finish counts the terminator.
  sb.AddText("ab\x04" "c\xA0" "d\x08", 7);
  sb.AddLine("efghij", 6);
  EXPECT_EQ(sb.Finish(), 8);
  EXPECT_STREQ(buf, "abc def");
  SelTextCount count;
  count.AddText("ab\x02\x06\x07\x08", 6);
  // A line of length zero still adds its CR and LF to the count.
  count.AddLine("", 0);
  EXPECT_EQ(count.Finish(), 5);  // a, b, code 8, CR, LF

  std::string clip;
  ClipBuffer cb([&](const std::string& t) { clip = t; });
  const std::string big(40000, 'x');
  cb.AddText(big.data(), int(big.size()));
  // The answer includes the terminator, as in SelTextBuf, so the string handed to the callback is
  // one character shorter.
  EXPECT_EQ(cb.Finish(), ClipBuffer::ClipCapacity);
  EXPECT_EQ(clip.size(), size_t(ClipBuffer::ClipCapacity - 1));
}

}  // namespace
}  // namespace kniga::test
