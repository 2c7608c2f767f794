/*
 * Feeds small pieces of HTML to ReadSitemap and ReadLinkList and compares the flat list of entries
 * that comes back. An entry carries a name, a target and a depth, and the depth alone keeps the
 * shape of the nested lists, with 0 for the outermost one. Item writes one list item in the
 * sitemap form, which the tests string together with list tags.
 */
#include <gtest/gtest.h>

#include "reader/Sitemap.h"

namespace kniga {
namespace {

std::string Item(const std::string& name, const std::string& local) {
  return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
         "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
}

TEST(Sitemap, ReadsTheTreeOfNestedLists) {
  const std::string text = "<HTML><BODY><OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"no\"></OBJECT>"
                           "<UL>" + Item("One", "a.htm") + "<UL>" + Item("Two &amp; more", "b.htm#x") + "<UL>" +
                           Item("Three", "c/d.htm") + "</UL></UL>" + Item("Four", "") +
                           "<!-- " + Item("hidden", "h.htm") + " --></UL></BODY></HTML>";
  const std::vector<TSitemapEntry> entries = ReadSitemap(text);
  // Neither the object of the other type nor the item inside the comment becomes an entry. "Four"
  // comes after two closed lists and is back at depth 0, and its empty target is kept.
  ASSERT_EQ(entries.size(), 4u);
  struct {
    int depth;
    const char* name;
    const char* local;
  } expected[] = {{0, "One", "a.htm"}, {1, "Two & more", "b.htm#x"}, {2, "Three", "c/d.htm"}, {0, "Four", ""}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].Depth, expected[i].depth) << i;
    EXPECT_EQ(entries[i].Name, expected[i].name) << i;
    EXPECT_EQ(entries[i].Local, expected[i].local) << i;
  }
}

TEST(Sitemap, AttributesInAnyQuotingAndCase) {
  const auto entries = ReadSitemap(
      "<ul><li><object TYPE=text/sitemap><PARAM NAME=name VALUE='It''s'><param name=LOCAL value=x.htm>"
      "<param name=\"Local\" value=\"second.htm\"></object></ul>");
  ASSERT_EQ(entries.size(), 1u);
  // The second single quote ends the value, so the name is "It" and the rest is dropped.
  EXPECT_EQ(entries[0].Name, "It");
  EXPECT_EQ(entries[0].Local, "x.htm");  // a keyword's first page is the one it opens
}

// A contents tree ten thousand lists deep is read in one pass; what lies
// below the depth limit stays at the limit.
TEST(Sitemap, DeepAndBrokenListsAreBounded) {
  std::string deep;
  // None of these lists is closed, so entry i lies i levels deep until the limit stops the count.
  for (int i = 0; i < 10000; ++i) deep += "<UL>" + Item("n" + std::to_string(i), "p.htm");
  const auto entries = ReadSitemap(deep);
  ASSERT_EQ(entries.size(), 10000u);
  EXPECT_EQ(entries[10].Depth, 10);
  EXPECT_EQ(entries.back().Depth, kMaxSitemapDepth - 1);

  // List ends without a beginning must not push the depth below 0, and an object cut off by the
  // end of the text yields no entry.
  const auto broken = ReadSitemap("</UL></UL>" + Item("a", "a.htm") + "<UL><OBJECT type=\"text/sitemap\"><param name=\"Na");
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].Depth, 0);
}

}  // namespace
}  // namespace kniga

namespace kniga {
namespace {

TEST(Sitemap, LinksOfAContentsPage) {
  const auto entries = ReadLinkList(
      "<P><A HREF=\"intro.htm\">Intro&nbsp;page</A> <A HREF=\"#top\">top</A>"
      "<UL><LI><A HREF=ch1.htm>Chapter\n  <B>one</B></A><UL><LI><A HREF='ch1.htm#s'>Part</A></UL>"
      "<LI><A HREF=\"ch2.htm\"><IMG SRC=x.gif></A></UL><A NAME=x>no link</A>");
  // The link to "#top" names no file and the last anchor has no HREF, so both are left out. A link
  // that holds just an image takes its target as its name. A link before any list has depth 0, the
  // same as one in the outermost list.
  ASSERT_EQ(entries.size(), 4u);
  struct {
    int depth;
    const char* name;
    const char* local;
  } expected[] = {{0, "Intro page", "intro.htm"}, {0, "Chapter one", "ch1.htm"}, {1, "Part", "ch1.htm#s"},
                  {0, "ch2.htm", "ch2.htm"}};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].Depth, expected[i].depth) << i;
    EXPECT_EQ(entries[i].Name, expected[i].name) << i;
    EXPECT_EQ(entries[i].Local, expected[i].local) << i;
  }
}

}  // namespace
}  // namespace kniga
