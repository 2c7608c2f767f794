// Text sections: the token rules, source-position mapping and line breaking
// around breaks, floats and long words.
#include <gtest/gtest.h>

#include "DocBuilder.h"
#include "layout/Panel.h"
#include "reader/TokenObj.h"

namespace kniga::test {
namespace {

// Builds a section from tokens; "~" in a token stands for code 5 (a space
// inside no-break text as the reader delivers it), "|" for code 8.
std::string Appended(const std::vector<std::string>& tokens, bool noBreak) {
  TDocBuilder b;
  b.Doc->NoBreak = noBreak;
  b.OpenSection();
  for (std::string t : tokens) {
    for (char& c : t) c = c == '~' ? ch::NoBrSpace : c == '|' ? ch::Break : c;
    TokenObj tok;
    for (char c : t) tok.AddChar(uint8_t(c), 0);
    b.Section()->AppendToken(tok);
  }
  std::string s(b.Section()->Buff);
  for (char& c : s) c = c == ch::Nbsp ? '_' : c == ch::Break ? '|' : c;
  return s;
}

TEST(SectionText, TokenRules) {
  struct Case {
    std::vector<std::string> tokens;
    bool noBreak;
    std::string text;  // "_" = non-breaking space, "|" = break
  } cases[] = {
      {{"a", " ", " ", "b"}, false, "a b"},          // two spaces in two tokens
      {{" ", "a"}, false, "a"},                      // never begins with a plain space
      {{" a"}, false, "a"},
      {{"a", " ", "|"}, false, "a|"},                // a break takes the space's place
      {{"a|", " b"}, false, "a|b"},
      {{"~", "a~b"}, true, "a_b"},                   // leading 5 dropped, inner 5 becomes 160
      {{"a~~b"}, true, "a_b"},                       // 5+5 keeps one
      {{"a ~b", "c~ d"}, true, "a bc d"},            // space+5 and 5+space lose the 5
      {{"a", "~"}, true, "a_"},
      {{"a_", "~b"}, true, "a_b"},
      {{""}, false, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> toks = c.tokens;
    for (auto& t : toks)
      for (char& ch : t)
        if (ch == '_') ch = char(160);
    EXPECT_EQ(Appended(toks, c.noBreak), c.text) << ::testing::PrintToString(c.tokens);
  }
}

TEST(SectionText, SourcePositionsMapBothWays) {
  TDocBuilder b;
  b.OpenSection();
  b.AppendText("abc", 100);  // 100..102
  b.AppendText("de", 110);   // 110..111
  b.AppendText("f", 120);
  TSection* s = b.Section();
  b.Finish();
  b.LayOut();
  ASSERT_EQ(s->SIndexList.size(), 3u);
  const int c0 = s->StartCurs;
  EXPECT_EQ(s->CursorToSource(c0), 100);
  EXPECT_EQ(s->CursorToSource(c0 + 4), 111);
  EXPECT_EQ(s->CursorToSource(c0 + 6), -1);  // past the end
  struct Case {
    int source;
    bool backward;
    int cursor;  // relative to the section start, -1 for none
  } cases[] = {{101, false, 1}, {50, false, 0}, {105, false, 3}, {130, false, -1},
               {111, true, 4},  {105, true, 2}, {130, true, 5},  {50, true, -1}};
  for (const Case& c : cases) {
    const int got = s->SourceToCursor(c.source, c.backward);
    EXPECT_EQ(got, c.cursor < 0 ? -1 : c0 + c.cursor) << c.source << (c.backward ? " backward" : "");
  }
  char ch = 0;
  TSectionBase* owner = nullptr;
  EXPECT_TRUE(b.Doc->CharAtCursor(c0 + 5, ch, owner));
  EXPECT_EQ(ch, 'f');
  EXPECT_FALSE(b.Doc->CharAtCursor(c0 + 6, ch, owner));  // one past the last position
}

TEST(SectionText, EmptySectionsAreDroppedUnlessTheyCarrySomething) {
  TDocBuilder b;
  const int before = b.Cell()->Count();
  b.OpenSection();
  b.FlushSection();
  EXPECT_EQ(b.Cell()->Count(), before);
  TAttributeList clear;
  clear.Add({syClear, 0, "all"});
  b.OpenSection(&clear);
  b.FlushSection();
  EXPECT_EQ(b.Cell()->Count(), before + 1);
}

// One line per break; the font is 12pt: 18 pixels high, 8 per character.
TEST(SectionLayout, BreaksMakeLines) {
  TDocBuilder b;
  b.OpenSection();
  b.Section()->AppendChar(ch::Break, 0);
  b.Section()->AppendChar(ch::Break, 1);
  TSection* s = b.Section();
  b.Finish();
  b.LayOut();
  ASSERT_EQ(s->Lines.size(), 2u);
  EXPECT_EQ(s->SectionHeight, 36);
}

TEST(SectionLayout, FloatAtLineStartIsPlacedAtOnceAndOneMidLineBelowIt) {
  TDocBuilder b;
  b.Width = 220;  // 200 pixels of content
  b.Command("panel align=left width=40 height=50 hspace=0");
  b.Command("text aaa bbb");
  b.Command("panel align=right width=30 height=20 hspace=0");
  b.Command("text ccc");
  TSection* s = b.Section();
  b.Finish();
  b.LayOut();
  auto* first = static_cast<TPanelObj*>(s->Images[0].get());
  auto* second = static_cast<TPanelObj*>(s->Images[1].get());
  EXPECT_EQ(first->FIndentX, 10);       // at the content's left edge
  EXPECT_EQ(first->FDrawTop, s->StartY);
  EXPECT_EQ(s->Lines[0].LineIndent, 40);  // the text starts beside it
  // The right float met mid-line is placed under that line.
  EXPECT_EQ(second->FIndentX, 210 - 30);
  EXPECT_EQ(b.Doc->OwnIMgr.NextFloatBottom(s->StartY + 18), s->StartY + 18 + 20);
  EXPECT_EQ(b.Doc->OwnIMgr.NextFloatBottom(s->StartY + 38), s->StartY + 50);
  EXPECT_GE(s->DrawHeight, 50);
}

TEST(SectionLayout, WideWordWaitsBelowAFloatThenTakesItsOwnLine) {
  TDocBuilder b;
  b.Width = 120;  // 100 pixels of content
  b.Command("block div style=\"float: left; width: 60px; height: 40px\"");
  b.Command("text f");
  b.Command("end");
  b.Command("text wwwwwwwwwwwwwwwwww end");  // 144 pixels: fits nowhere
  TSection* s = b.Section();
  b.Finish();
  b.LayOut();
  ASSERT_GE(s->Lines.size(), 3u);
  EXPECT_EQ(s->Lines[0].Ln, 0);  // an empty line down to the float's bottom
  EXPECT_EQ(s->Lines[0].LineHt, 40);
  EXPECT_EQ(s->Lines[1].LineIndent, 0);
  EXPECT_EQ(s->Lines[1].Ln, 19);  // the word and its space
  EXPECT_GE(b.MaxWidth, 144);
}

TEST(SectionLayout, PreformattedLinesNeverWrap) {
  TDocBuilder b;
  b.Width = 100;
  auto pre = std::make_unique<TPreFormated>(b.Doc.get(), b.Cell(), nullptr, b.Stack->Last(), nullptr);
  TPreFormated* p = pre.get();
  TokenObj t;
  for (int i = 0; i < 400; ++i) t.AddChar(i % 7 ? 'x' : ' ', i);
  p->AppendToken(t);
  b.Cell()->Add(std::move(pre));
  auto empty = std::make_unique<TPreFormated>(b.Doc.get(), b.Cell(), nullptr, b.Stack->Last(), nullptr);
  TPreFormated* e = empty.get();
  b.Cell()->Add(std::move(empty));
  b.LayOut();
  EXPECT_EQ(p->Lines.size(), 1u);
  int mn = 0, mx = 0;
  p->MeasureWidths(b.Surface, mn, mx);
  EXPECT_EQ(mx, 400 * 8);
  EXPECT_EQ(mn, 2000);
  EXPECT_EQ(b.MaxWidth, 400 * 8 + 20);
  // An empty line is as high as a line of text in its font.
  EXPECT_EQ(e->SectionHeight, p->SectionHeight);
  EXPECT_EQ(e->SectionHeight, 18);
}

TEST(SectionLayout, MeasuresWidestWordAndWidestLine) {
  TDocBuilder b;
  b.Command("text ab abcd");
  TSection* s = b.Section();
  s->AppendChar(ch::Break, 0);
  b.AppendText("abcdefgh ij");
  int mn = 0, mx = 0;
  s->MeasureWidths(b.Surface, mn, mx);
  EXPECT_EQ(mn, 64);       // "abcdefgh"
  EXPECT_EQ(mx, 11 * 8);   // "abcdefgh ij" is the widest piece between breaks
}

// Whether the narrowest width fits a limit is answered without measuring
// where the lengths of the words show it, and always as measuring would.
TEST(SectionLayout, MinWidthWithinAgreesWithMeasuring) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    int indent;
  } cases[] = {
      {"short words", {"text ab abcd abc"}, 0},
      {"one long word", {"text ab abcdefghijklmnop ab"}, 0},
      {"a bold run", {"text ab ", "push b", "text abcdef gh", "pop b", "text ij"}, 0},
      {"first-line indent", {"text abcd ab"}, 30},
      {"a break", {"text abc", "br", "text abcdefgh"}, 0},
  };
  for (const Case& c : cases) {
    for (int limit = -1; limit <= 200; ++limit) {
      TDocBuilder b;
      for (const std::string& cmd : c.commands) b.Command(cmd);
      TSection* s = b.Section();
      ASSERT_NE(s, nullptr) << c.name;
      s->FirstInBlock = c.indent > 0;
      s->TextIndent = c.indent;
      const bool within = s->MinWidthWithin(b.Surface, limit);
      s->MinMaxCached = false;
      int mn = 0, mx = 0;
      s->MeasureWidths(b.Surface, mn, mx);
      EXPECT_EQ(within, mn <= limit) << c.name << " at " << limit << " (narrowest " << mn << ")";
    }
  }
  // Room for every word: nothing had to be measured.
  TDocBuilder b;
  b.Command("text ab abcd abc");
  EXPECT_TRUE(b.Section()->MinWidthWithin(b.Surface, 400));
  EXPECT_FALSE(b.Section()->MinMaxCached);
}

}  // namespace
}  // namespace kniga::test
