/*
 * Checks the tables that turn HTML names into symbols, the token buffer that remembers where each
 * character stood in the source, and the attribute list of a tag. The table tests look names up in
 * both directions and fix the numbers of the symbols. The buffer tests edit and join tokens, then
 * compare text, positions and the compact stretches in which the positions are kept.
 */
#include <gtest/gtest.h>

#include "reader/Attributes.h"
#include "reader/HtmlSymbols.h"
#include "base/StringHelpers.h"
#include "reader/TokenObj.h"

namespace kniga {
namespace {

TEST(HtmlSymbols, OrdinalsAreFixed) {
  struct {
    THtmlSymbol sy;
    int ordinal;
  } cases[] = {{syHtml, 0},        {syP, 4},         {syAlign, 66},      {syOtherChar, 67},
               {syUnknownTag, 69}, {syText, 70},     {syEof, 71},        {syTable, 75},
               {syStyle, 183},     {syListNone, 187}, {syCharset, 193},  {syTextLineEnd, 194}};
  for (const auto& c : cases) EXPECT_EQ(int(c.sy), c.ordinal) << SymbolName(c.sy);
  EXPECT_EQ(SymbolName(syBlockquoteEnd), "syBlockquoteEnd");
  // Number 68 lies between syOtherChar and syUnknownTag and has no name, so the result is empty.
  EXPECT_EQ(SymbolName(THtmlSymbol(68)), "");
}

// Goes through all symbols and looks each tag name up again, both as a start tag and as an end
// tag.
TEST(HtmlSymbols, TagTableRoundTrips) {
  int tags = 0, withEnd = 0;
  for (int i = 0; i < HtmlSymbolCount; ++i) {
    const THtmlSymbol sy = THtmlSymbol(i);
    const std::string name = TagName(sy);
    if (name.empty()) continue;
    ++tags;
    EXPECT_EQ(TagSymbol(UpperAscii(name), false), sy) << name;
    const THtmlSymbol end = EndSymbolOf(sy);
    // syHtml doubles as the answer "no end symbol". The end tag of such a name must then be
    // unknown.
    if (end != syHtml) {
      ++withEnd;
      EXPECT_EQ(EndTagName(end), name);
      EXPECT_EQ(TagSymbol(UpperAscii(name), true), end) << name;
    } else {
      EXPECT_EQ(TagSymbol(UpperAscii(name), true), syUnknownTag) << name;
    }
  }
  // The loop passes over symbols without a name, so a tag lost from the table would go unnoticed
  // there. The totals catch it: 71 tags, of which 20 have no end symbol.
  EXPECT_EQ(tags, 71);
  EXPECT_EQ(withEnd, 51);
}

TEST(HtmlSymbols, NamesOfSymbolsThatAreNoTag) {
  EXPECT_EQ(TagName(syText), "");
  EXPECT_EQ(TagName(syHref), "");
  EXPECT_EQ(TagName(syPEnd), "");
  EXPECT_EQ(EndTagName(syP), "");
  EXPECT_EQ(TagName(syStyle), "style");
  EXPECT_EQ(TagName(syH), "h");
  EXPECT_EQ(EndSymbolOf(syLi), syHtml);
  EXPECT_EQ(EndSymbolOf(syHref), syHtml);
  EXPECT_EQ(TagSymbol("p", false), syUnknownTag);  // look-ups take upper-cased names
  EXPECT_EQ(TagSymbol("", true), syUnknownTag);
}

TEST(HtmlSymbols, AttributeAndEntityLookups) {
  struct {
    const char* name;
    THtmlSymbol sy;
  } attrs[] = {{"VALUE", syValue},         {"TEXT", syText},   {"LINK", syLink},
               {"HTTP-EQUIV", syHttpEquiv}, {"STYLE", syStyle}, {"BORDERCOLORDARK", syBordercolordark},
               {"href", syUnknownAttr},    {"DATA-X", syUnknownAttr}};
  // Names are expected in upper case, so "href" is unknown. TEXT gives syText, the same symbol
  // that marks a piece of page text.
  for (const auto& a : attrs) EXPECT_EQ(AttributeSymbol(a.name), a.sy) << a.name;

  // An entity is known either by ready text or by a code point. The look-up that does not apply
  // answers with an empty string or 0, as nbsp and times show from both sides.
  EXPECT_EQ(EntityText("nbsp"), "\xA0");
  EXPECT_EQ(EntityCodePoint("nbsp"), 0u);
  EXPECT_EQ(EntityText("times"), "");
  EXPECT_EQ(EntityCodePoint("iexcl"), 0xA1u);
  EXPECT_EQ(EntityCodePoint("iquest"), 0xBFu);
  EXPECT_EQ(EntityCodePoint("Agrave"), 0xC0u);
  EXPECT_EQ(EntityCodePoint("times"), 0xD7u);
  EXPECT_EQ(EntityCodePoint("yuml"), 0xFFu);
  EXPECT_EQ(EntityText("hellip"), "");
  EXPECT_EQ(EntityCodePoint("hellip"), 0x2026u);
  EXPECT_EQ(EntityCodePoint("ndash"), 0x2013u);
  EXPECT_EQ(EntityCodePoint("rsquo"), 0x2019u);
  EXPECT_EQ(EntityCodePoint("trade"), 0x2122u);
  EXPECT_EQ(EntityText("AMP"), "");
  EXPECT_EQ(EntityText("euro"), "");
}

TEST(HtmlSymbols, CharsetFromName) {
  struct {
    const char* text;
    int charset;
  } cases[] = {
      {"text/html; charset=windows-1251", 204}, {"text/html; charset=iso-8859-1", 0},
      {"text/html; charset=KOI8-R", 204},       {"text/html; charset=utf-8", 77},
      {"text/html; charset=windows-1250", 238}, {"text/html; charset=ISO-8859-9", 162},
      {"charset=windows-1257", 186},            {"charset=iso-8859-7", 161},
      {"", 77},
  };
  // The first argument is the charset to fall back on. It comes back for an empty text and for
  // utf-8, which has no charset number of its own here.
  for (const auto& c : cases) EXPECT_EQ(CharsetFromName(77, c.text), c.charset) << c.text;
}

TEST(TokenObj, EditsKeepCharactersAndPositionsTogether) {
  TokenObj t;
  for (int i = 0; i < 5; ++i) t.AddChar(uint8_t('a' + i), 10 + i);
  // Delete and Replace count from 1. Deleting 2 takes out b with its position 11, and replacing 1
  // turns a into X, which keeps position 10. Indexes 0, 6 and 5 lie outside the four characters
  // left and change nothing.
  t.Delete(2);
  t.Replace(1, 'X');
  t.Delete(0);
  t.Delete(6);
  t.Replace(5, '!');
  EXPECT_EQ(t.AsString(), "Xcde");
  EXPECT_EQ(t.Positions(), (std::vector<int>{10, 12, 13, 14}));

  TokenObj u;
  u.AddChar('z', 99);
  u.Append(t);
  EXPECT_EQ(u.AsString(), "zXcde");
  // PositionAt counts from 0, unlike Delete and Replace: index 4 is the last character, e, which
  // came from 14.
  EXPECT_EQ(u.PositionAt(4), 14);
  u.Clear();
  EXPECT_TRUE(u.Empty());
  EXPECT_EQ(u.AsString(), "");
}

TEST(TokenObj, KeepsPositionsAsStretchesOfFollowingOffsets) {
  // "a&amp;bc  d": an entity and collapsed white space break the stretches.
  TokenObj t;
  t.AddChar('a', 0);
  t.AddChar('&', 1);
  t.AddRun("bc", 2, 6);
  t.AddChar(' ', 8);
  t.AddChar('d', 10);
  using S = TokenObj::Stretch;
  // A stretch is the index of its first character and that character's position; the ones after it
  // follow one by one. The space at 8 goes on from b and c at 6 and 7, while d at 10 begins a new
  // stretch. Index 3 is thus found as 6 + (3 - 2) = 7.
  EXPECT_EQ(t.Stretches(), (std::vector<S>{{0, 0}, {2, 6}, {5, 10}}));
  EXPECT_EQ(t.Positions(), (std::vector<int>{0, 1, 6, 7, 8, 10}));
  EXPECT_EQ(t.PositionAt(3), 7);

  // A token that goes on where this one stopped joins its last stretch.
  TokenObj more;
  more.AddRun("ef", 2, 11);
  more.AddChar('g', 11);
  t.Append(more);
  // d stood at 10 and "ef" begins at 11, so they share the stretch {5, 10}. The g goes back to 11
  // and needs a stretch of its own at index 8.
  EXPECT_EQ(t.Stretches(), (std::vector<S>{{0, 0}, {2, 6}, {5, 10}, {8, 11}}));
  EXPECT_EQ(t.Positions(), (std::vector<int>{0, 1, 6, 7, 8, 10, 11, 12, 11}));

  // Taking out a character inside a stretch splits it.
  t.Delete(3);
  EXPECT_EQ(t.AsString(), "a&c defg");
  EXPECT_EQ(t.Positions(), (std::vector<int>{0, 1, 7, 8, 10, 11, 12, 11}));
  // The third character, b, is gone. It was the first of the stretch {2, 6}, which now begins with
  // c at 7, and the later stretches start one index earlier.
  EXPECT_EQ(t.Stretches(), (std::vector<S>{{0, 0}, {2, 7}, {4, 10}, {7, 11}}));
}

TEST(TokenObj, GrowsPastItsInitialCapacity) {
  TokenObj t;
  for (int i = 0; i < 1000; ++i) t.AddChar(uint8_t(i), i);
  ASSERT_EQ(t.Count(), 1000);
  // The stored byte is i modulo 256, so the last one is 231, while its position stays 999.
  EXPECT_EQ(t.CharAt(999), uint8_t(999));
  EXPECT_EQ(t.PositionAt(999), 999);
}

TEST(TAttributeList, FindClassAndId) {
  TAttributeList list;
  list.Add({syClass, 0, "Intro Big"});
  list.Add({syId, 0, "Top"});
  list.Add({syWidth, 50, "50%"});
  list.Add({syClass, 0, "second"});
  const TAttribute* a = nullptr;
  ASSERT_TRUE(list.Find(syWidth, a));
  EXPECT_EQ(a->IntValue, 50);
  EXPECT_FALSE(list.Find(syHeight, a));
  // The first class attribute counts and "second" is ignored. Class and id both come back in lower
  // case.
  EXPECT_EQ(list.TheClass(), "intro big");
  EXPECT_EQ(list.TheID(), "top");
  EXPECT_EQ(list.CachedID, "top");

  list.Clear();
  // Clear must also empty the cached id, or the next tag would inherit it.
  EXPECT_EQ(list.CachedID, "");
  EXPECT_EQ(list.TheClass(), "");
  EXPECT_EQ(list.TheID(), "");
  list.Add({syId, 0, "\xC0\xC1" "Z"});  // only A-Z are lowered
  EXPECT_EQ(list.TheID(), "\xC0\xC1" "z");
}

}  // namespace
}  // namespace kniga
