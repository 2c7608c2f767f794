// The skeleton that lets the search skip pages never changes what it
// finds: on pages built to trip it up, the search with and without it
// shows the same hits, in the same order, with the same selection.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "ShellFixture.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "platform/TextConvert.h"
#include "shell/CollectionSearch.h"
#include "shell/FramePageView.h"
#include "shell/MainWindow.h"
#include "shell/PageSkeleton.h"
#include "shell/ProgressForm.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {

std::string Cp(const char* utf8, int codePage = 1251) { return FromQString(QString::fromUtf8(utf8), codePage); }

using THit = TSearchStop;

std::vector<THit> AllHits(TForm1& f, const std::string& text, bool matchCase, bool fast) {
  f.Search().FastPath = fast;
  return HitByHitStops(f, text, matchCase);
}

TEST(SearchSkeleton, FoldsByThePagesCodePagesAndDropsWhiteSpace) {
  EXPECT_EQ(SearchSkeleton(Cp("Кошка"), 1251), Cp("кошка"));
  EXPECT_EQ(SearchSkeleton(Cp("КОШКА", 20866), 20866), Cp("кошка", 20866));
  EXPECT_EQ(SearchSkeleton("A b\r\n\tc\xA0" "d\x05\x08", 1252), "abcd");
  const std::optional<TPageSkeleton> page = PageSkeleton(Cp("<b>Ко</b>ш&#1082;а &amp; <!-- x --> Y"));
  ASSERT_TRUE(page && !page->Unsure);
  ASSERT_EQ(page->Parts.size(), 1u);
  EXPECT_EQ(page->Parts[0].second, Cp("кошка&y"));
  // A page that names a character set gets a skeleton for each code page
  // its text may be folded in.
  const std::optional<TPageSkeleton> greek = PageSkeleton(
      "<P>a<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-7\"><P>b");
  ASSERT_TRUE(greek && !greek->Unsure);
  EXPECT_EQ(greek->Parts.size(), 2u);
  // Frame sets show other files, and fonts with a character set fold
  // otherwise: such pages always pass.
  EXPECT_TRUE(PageSkeleton("<FRAMESET><FRAME SRC=a.htm></FRAMESET>")->Unsure);
  EXPECT_TRUE(PageSkeleton("<FONT CHARSET=GREEK_CHARSET>x</FONT>")->Unsure);
}

TEST(SearchExactness, TheSkeletonSkipsOnlyPagesWithoutTheText) {
  EnsureApp();
  TCollection c;
  const std::pair<const char*, std::string> pages[] = {
      {"one/split.htm", Cp("<P>Ко<b>ш</b>ка и ко<i>шк</i>а, кош<br>ка</P>")},
      {"one/entities.htm", Cp("<P>Ко&#1096;ка, &laquo;x&raquo;, a&nbsp;b, &amp;, Кош&shy;ка, &#75;&#111;t</P>")},
      {"two/head.htm", Cp("<HTML><HEAD><TITLE>кошка в заголовке</TITLE><SCRIPT>var s=\"кошка\";</SCRIPT>"
                          "<STYLE>/* кошка */ P {color: red}</STYLE></HEAD><BODY><!-- кошка --><P>Пусто, var s."
                          "</BODY></HTML>")},
      {"two/koi.htm", "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\"></HEAD>"
                      "<BODY><P>" + Cp("Кошка на KOI8: кошка", 20866) + "</BODY></HTML>"},
      {"two/greek.htm", "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1253\">"
                        "</HEAD><BODY><P>" + Cp("ΓΑΤΑ γάτα", 1253) + Cp(" и кошка") + "</BODY></HTML>"},
      {"three/frames.htm", Cp("<HTML><FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"../one/split.htm\">"
                              "<FRAME SRC=\"pre.htm\"></FRAMESET><NOFRAMES>кошка</NOFRAMES></HTML>")},
      {"three/pre.htm", Cp("<PRE>Ко ш\n  ка\nКОШКА\tкот\n\n  кош ка</PRE>")},
      {"four/case.htm", Cp("<P>КОШКА большими, кОшКа вперемешку, кошка малыми.</P><TABLE><TR><TD>кош</TD>"
                           "<TD>ка</TD></TR></TABLE>")},
      {"four/lines.htm", Cp("<P>Кош\r\nка через строку, кош  \r\n  ка с пробелами</P>")},
  };
  for (const auto& p : pages) c.Write(p.first, p.second);
  TForm1 f(QString::fromStdString(c.Root().string()));
  f.FormCreate();
  f.OpenStartPage();
  struct Query {
    const char* text;
    bool matchCase;
  } queries[] = {{"кошка", false}, {"кошка", true},  {"Кошка", true}, {"КОШКА", false}, {"кош ка", false},
                 {"ш", false},     {"«x»", false},   {"a b", false},  {"&", false},     {"заголовке", false},
                 {"var s", false}, {"Kot", false},   {"кот", true},   {"ка к", false},  {" ", false}};
  size_t total = 0;
  for (const Query& q : queries) {
    const std::string text = Cp(q.text);
    const std::vector<THit> slow = AllHits(f, text, q.matchCase, false);
    const std::vector<THit> fast = AllHits(f, text, q.matchCase, true);
    total += slow.size();
    ASSERT_EQ(fast.size(), slow.size()) << q.text << (q.matchCase ? " (case)" : "");
    for (size_t i = 0; i < slow.size(); ++i)
      EXPECT_EQ(fast[i], slow[i]) << q.text << " hit " << i << ": " << fast[i].file << " vs " << slow[i].file;
  }
  // The pages do hold hits, so the comparison means something.
  EXPECT_GT(total, 20u);
  EXPECT_GT(f.Search().Skeletons().KeptBytes(), 0u);
}

}  // namespace
}  // namespace kniga::test
