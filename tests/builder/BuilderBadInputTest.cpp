// Broken, hostile and absurdly nested pages: the builder always ends with a
// document that lays out, never a crash or a stack overflow.
#include <gtest/gtest.h>

#include <random>

#include "BuilderTestUtil.h"

namespace kniga::test {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * size_t(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

int Depth(const TCellBasic& cell) {
  int deepest = 0;
  for (const auto& s : cell.Items())
    if (const auto* b = dynamic_cast<const TBlock*>(s.get())) deepest = std::max(deepest, 1 + Depth(*b->MyCell));
  return deepest;
}

TEST(BuilderBadInput, DeepNestingIsBoundedAndTheTextKept) {
  // Openers that bring items make one item each past the bound (the list
  // tags are passed over, the items are real content), so fewer of them
  // show the same bound at a tenth of the cost.
  const std::pair<const char*, int> openers[] = {{"<div>", 100000},   {"<blockquote>", 100000},
                                                 {"<ul>", 100000},    {"<center>", 100000},
                                                 {"<ol><li>", 10000}, {"<dl><dd>", 10000},
                                                 {"<ul><li><div>", 10000}};
  for (const auto& [open, count] : openers) {
    TBuiltPage page(Repeat(open, count) + "deep text");
    EXPECT_LE(Depth(*page.Doc), THtmlBuilder::MaxBlockDepth + 2) << open;
    EXPECT_EQ(page.Texts().back(), "deep text") << open;
    page.LayOut();
  }
}

TEST(BuilderBadInput, DeepInlineNestingIsBounded) {
  TBuiltPage page(Repeat("<b><i><font size=+1><a href=x>", 30000) + "text" + Repeat("</font></a>", 30000));
  EXPECT_EQ(page.Texts().back(), "text");
  page.LayOut();
}

TEST(BuilderBadInput, UnbalancedAndMisnestedTagsOfEveryKind) {
  const std::string html =
      "</p></li></ul></ol></div></center></blockquote></pre></a></font></b></h1></body></html>"
      "<li><dd><dt><p><h1><ul><li><ol><div><center><pre><b></td><tr><table></pre></center></div>"
      "</ol></li></ul></h1><p>text</p></dl></dir></menu></address><address>a</blockquote>"
      "<h0>x</h9><hr><hr><br clear=all><page><nobr><wbr></nobr><sub><sup></sub></sup>"
      "<big><small></big></small><form></form><select><option>o</select><textarea>t"
      "<img src=x><map name=m><area></map><panel><input>";
  TBuiltPage page(html);
  page.LayOut();
  EXPECT_FALSE(page.Texts().empty());
}

TEST(BuilderBadInput, ScriptWithoutEnd) {
  TBuiltPage page("a<script>while (1) { <p> never ends");
  EXPECT_EQ(page.Texts(), std::vector<std::string>{"a"});
}

TEST(BuilderBadInput, StyleWithoutEndAndThousandsOfStyles) {
  TBuiltPage open("a<style>p { color: red");
  open.LayOut();
  TBuiltPage many(Repeat("<style>.c { color: blue } p { margin: 1px }</style>x", 5000));
  many.LayOut();
  EXPECT_EQ(many.Texts().size(), 1u);
}

TEST(BuilderBadInput, OpenCommentAtTheEndKeepsWhatWasBuilt) {
  TBuiltPage page("<p>kept<p>also kept<!-- never closed");
  EXPECT_EQ(page.Texts(), (std::vector<std::string>{"kept", "also kept"}));
}

TEST(BuilderBadInput, MissingFilesGiveAnEmptyDocument) {
  TBuiltPage page;
  // No text comes from nowhere, and the page is no taller than its margins
  // and one empty line.
  auto noText = [&] {
    for (const std::string& t : page.Texts())
      if (!t.empty()) return false;
    return true;
  };
  page.Builder->ParseHtmlFile("/no/such/file.htm");
  EXPECT_TRUE(noText());
  EXPECT_LT(page.LayOut(), 40);
  page.Builder->ParseTextFile("/no/such/file.txt");
  EXPECT_TRUE(noText());
  EXPECT_LT(page.LayOut(), 40);
}

size_t CountOf(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(BuilderBadInput, RandomTagSoup) {
  static const char* pieces[] = {"<p>", "</p>", "<div>", "</div>", "<ul>", "<li>", "</ul>", "<ol>",
                                 "<dl>", "<dt>", "<dd>", "<pre>", "</pre>", "<b>", "</b>", "<i>",
                                 "<a href=x>", "</a>", "<a name=n>", "<font size=7>", "</font>",
                                 "<h2>", "</h2>", "<center>", "</center>", "<blockquote>", "<br>",
                                 "<hr>", "<table>", "<td>", "<style>", "</style>", "<script>",
                                 "</script>", "<body bgcolor=red>", "<title>", "&amp;", "&#", "<",
                                 " text ", "\r\n", "<!--", "-->", "<meta http-equiv=content-type>",
                                 "<basefont size=1>", "<sub>", "<nobr>", "<wbr>", "<form>", "<page>"};
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string html;
    const int n = int(rng() % 300);
    for (int i = 0; i < n; ++i) html += pieces[rng() % std::size(pieces)];
    TBuiltPage page(html);
    const int height = page.LayOut(int(rng() % 500) + 1);
    // Whatever the soup, the words it holds survive into the document and
    // the layout is a finite, non-negative height.
    EXPECT_GE(height, 0);
    EXPECT_LT(height, 1000000);
    const size_t words = CountOf(html, " text ");
    size_t kept = 0;
    for (const std::string& t : page.Texts()) kept += CountOf(t, "text");
    EXPECT_LE(kept, words);
    if (words > 0 && html.find("<style>") == std::string::npos && html.find("<script>") == std::string::npos &&
        html.find("<!--") == std::string::npos && html.find("<title>") == std::string::npos) {
      EXPECT_EQ(kept, words) << html;
    }
  }
}

}  // namespace
}  // namespace kniga::test
