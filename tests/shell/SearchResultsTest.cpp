// The results window: its list holds exactly the pages and hit counts the
// hit-by-hit search stops at, most hits first, and opening a row shows the
// same selection that search shows for that hit.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>
#include <map>
#include <sstream>

#include "ShellFixture.h"
#include "frames/FrameViewer.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "platform/TextConvert.h"
#include "shell/CollectionSearch.h"
#include "shell/FramePageView.h"
#include "support/DumpReading.h"
#include "shell/FullToolBar.h"
#include "shell/IndexBuilder.h"
#include "shell/MainWindow.h"
#include "shell/PageMatch.h"
#include "shell/PageSkeleton.h"
#include "shell/ProgressForm.h"
#include "shell/SearchResults.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {

std::string Cp(const char* utf8, int codePage = 1251) { return FromQString(QString::fromUtf8(utf8), codePage); }

using TSel = TSearchStop;

TSel Shown(TForm1& f) { return ShownStop(f); }

std::vector<TSel> HitByHit(TForm1& f, const std::string& text, bool matchCase) {
  return HitByHitStops(f, text, matchCase);
}

bool WaitDone(TSearchResults& w, int ms = 60000) {
  return QTest::qWaitFor([&] { return !w.Running(); }, ms);
}

const std::pair<const char*, const char*> kTrickyPages[] = {
    {"one/split.htm", "<P>Ко<b>ш</b>ка и ко<i>шк</i>а, кош<br>ка</P>"},
    {"one/entities.htm", "<P>Ко&#1096;ка, &laquo;x&raquo;, a&nbsp;b, &amp;, Кош&shy;ка, &#75;&#111;t</P>"},
    {"two/head.htm", "<HTML><HEAD><TITLE>кошка в заголовке</TITLE><SCRIPT>var s=\"кошка\";</SCRIPT>"
                     "<STYLE>/* кошка */ P {color: red}</STYLE></HEAD><BODY><!-- кошка --><P>Пусто, var s.</BODY>"},
    {"two/img.htm", "<P>ко<IMG SRC=\"none.gif\" WIDTH=5 HEIGHT=5>шка и кошка<IMG SRC=\"none.gif\"></P>"},
    {"three/frames.htm", "<HTML><FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"../one/split.htm\">"
                         "<FRAME SRC=\"pre.htm\"></FRAMESET><NOFRAMES>кошка</NOFRAMES></HTML>"},
    {"three/pre.htm", "<PRE>Ко ш\n  ка\nКОШКА\tкот\n\n  кош ка</PRE>"},
    {"four/case.htm", "<P>КОШКА большими, кОшКа вперемешку, кошка малыми. Ёлка ёлка ЁЛКА</P><TABLE><TR><TD>кош</TD>"
                      "<TD>ка</TD></TR><TR><TD>кошкакошка</TD></TR></TABLE><P>Straße STRASSE straße</P>"},
    {"four/form.htm", "<FORM><P>ко<INPUT NAME=a VALUE=\"кошка\">шка и кошка <SELECT NAME=s><OPTION>кошка</SELECT>"
                      "<TEXTAREA NAME=t>кошка</TEXTAREA> кош<INPUT TYPE=hidden NAME=h>ка</FORM>"},
    {"four/lines.htm", "<P>Кош\r\nка через строку, кош  \r\n  ка с пробелами, ааа аааа</P>"},
};

struct TFixture {
  TCollection c;
  std::unique_ptr<TForm1> f;
  TFixture() {
    EnsureApp();
    for (const auto& p : kTrickyPages) c.Write(p.first, Cp(p.second));
    c.Write("two/koi.htm", "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">"
                           "</HEAD><BODY><P>" + Cp("Кошка на KOI8: кошка", 20866) + "</BODY></HTML>");
    f = std::make_unique<TForm1>(QString::fromStdString(c.Root().string()));
    f->IndexFolder = QString::fromStdString(c.Path(".cache"));
    f->FormCreate();
    f->OpenStartPage();
  }
};

TEST(SearchResultsModel, SortsByHitsThenCollectionOrder) {
  EnsureApp();
  TSearchResultsModel m;
  auto page = [](int hits, int order) {
    TPageResult p;
    p.File = "/c/p" + std::to_string(order) + ".htm";
    p.Path = QString::fromStdString("p" + std::to_string(order) + ".htm");
    p.Hits = hits;
    p.Order = order;
    for (int i = 0; i < std::min(hits, 3); ++i) p.Snippets.push_back({"a ", "<b>", " c"});
    return p;
  };
  m.AddPage(page(2, 5));
  m.AddPage(page(7, 9));
  m.AddPage(page(2, 1));
  m.AddPage(page(1, 0));
  m.AddPage(page(7, 3));
  std::vector<int> orders;
  for (int r = 0; r < m.rowCount(); ++r) orders.push_back(m.item(r)->data(TSearchResultsModel::OrderRole).toInt());
  EXPECT_EQ(orders, (std::vector<int>{3, 9, 1, 5, 0}));
  EXPECT_EQ(m.Hits(), 19);
  // Snippets are the page's children, numbered from 0, with the hit
  // emphasised and the page's text escaped.
  const QStandardItem* first = m.item(0);
  ASSERT_EQ(first->rowCount(), 3);
  EXPECT_EQ(first->child(2)->data(TSearchResultsModel::HitRole).toInt(), 2);
  EXPECT_TRUE(first->child(0)->data(TSearchResultsModel::HtmlRole).toString().contains("<b style=\"background-color:#FFE98A\">&lt;b&gt;</b>"));
}

// The list holds exactly the pages and counts of the hit-by-hit search, on
// pages built to trip a matcher up; opening each row shows the selection
// that search shows for the same hit.
class SearchResultsExactness : public ::testing::TestWithParam<bool> {};

TEST_P(SearchResultsExactness, ListsWhatTheHitByHitSearchFinds) {
  TFixture fx;
  TForm1& f = *fx.f;
  const bool withIndex = GetParam();
  f.IndexFolder = withIndex ? QString::fromStdString(fx.c.Path(".cache")) : QString();
  if (withIndex) {
    // The index made first, so that it answers for every page.
    f.UpdateIndex();
    ASSERT_TRUE(f.IndexBuilder());
    ASSERT_TRUE(f.IndexBuilder()->wait(60000));
  }
  // Longer than the view's find takes: found nowhere by either search.
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "кошка ";
  struct Query {
    const char* text;
    bool matchCase;
  } queries[] = {{longText.c_str(), false}, {"кошка", false}, {"Кошка", true}, {"кош ка", false}, {"ш", false},    {"a b", false},
                 {"заголовке", false}, {"var s", false}, {"ёлка", false}, {"straße", false}, {"аа", false},
                 {"кошкакошка", false}, {"\"*():NEAR OR -", false}};
  int listed = 0;
  for (const Query& q : queries) {
    const std::string text = Cp(q.text);
    const std::vector<TSel> slow = HitByHit(f, text, q.matchCase);
    std::map<std::string, int> perPage;
    std::vector<std::string> order;
    for (const TSel& h : slow) {
      if (!perPage.count(h.file)) order.push_back(h.file);
      ++perPage[h.file];
    }
    f.ShowSearchResults(ToQString(text));
    ASSERT_TRUE(f.SearchResults);
    ASSERT_TRUE(WaitDone(*f.SearchResults)) << q.text;
    TSearchResultsModel* m = f.SearchResults->Model();
    ASSERT_EQ(m->rowCount(), int(perPage.size())) << q.text;
    EXPECT_EQ(m->Hits(), int(slow.size())) << q.text;
    for (int r = 0; r < m->rowCount(); ++r) {
      const QStandardItem* row = m->item(r);
      const std::string file = row->data(TSearchResultsModel::FileRole).toByteArray().toStdString();
      ASSERT_TRUE(perPage.count(file)) << q.text << ": " << file;
      EXPECT_EQ(row->data(TSearchResultsModel::CountRole).toInt(), perPage[file]) << q.text << ": " << file;
      // Opening each snippet shows that hit as the hit-by-hit search does.
      std::vector<TSel> ofPage;
      for (const TSel& h : slow)
        if (h.file == file) ofPage.push_back(h);
      for (int k = 0; k < row->rowCount(); ++k) {
        f.SearchResults->OpenRow(row->child(k)->index());
        EXPECT_EQ(Shown(f), ofPage[size_t(k)]) << q.text << " " << file << " hit " << k;
        ++listed;
      }
    }
    // Texts of three characters and more are looked up in the index.
    if (withIndex && SearchSkeleton(text, 1251).size() >= 3 && text.size() <= TDocViewer::MaxSearchText) {
      EXPECT_TRUE(f.SearchResults->UsedIndex()) << q.text;
    }
    if (q.matchCase) f.flag_butClick();
  }
  EXPECT_GT(listed, 15);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, SearchResultsExactness, ::testing::Bool());

TEST(SearchResultsWindow, SnippetsShowTheTextAroundTheHit) {
  EnsureApp();
  TCollection c;
  c.Write("a.htm", Cp("<TITLE>Маяк</TITLE><P>Старый смотритель зажигал <B>огонь</B> маяка\r\nкаждый вечер.</P>"));
  const std::optional<TPageMatches> m = MatchPage(c.Path("a.htm"), Cp("ОГОНЬ маяка"), false, 3);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Hits, 1);
  EXPECT_EQ(m->Title, Cp("Маяк"));
  ASSERT_EQ(m->First.size(), 1u);
  EXPECT_EQ(m->First[0].Before, Cp("Старый смотритель зажигал "));
  EXPECT_EQ(m->First[0].Match, Cp("огонь маяка"));
  EXPECT_EQ(m->First[0].After, Cp(" каждый вечер."));
  // Longer texts than the view's find takes, and a missing page, find
  // nothing.
  EXPECT_EQ(MatchPage(c.Path("a.htm"), std::string(10000, 'a'), false, 3)->Hits, 0);
  EXPECT_FALSE(MatchPage(c.Path("gone.htm"), "a", false, 3));
}

TEST(SearchResultsWindow, KeysOpenHitsAndEscapeStops) {
  TFixture fx;
  TForm1& f = *fx.f;
  // The full-window tool bar's button and Ctrl+Shift+F both open it.
  f.Edit1->setText(ToQString(Cp("кошка")));
  f.max_butClick();
  f.ToolBar1->SpeedButton5->click();
  ASSERT_TRUE(f.SearchResults && f.SearchResults->isVisible());
  ASSERT_TRUE(WaitDone(*f.SearchResults));
  EXPECT_TRUE(f.SearchResults->Summary()->text().contains(QString::fromUtf8("страниц"))) << f.SearchResults->Summary()->text().toStdString();
  f.SearchResults->hide();
  f.SpeedButton3Click();
  f.activateWindow();
  f.Edit1->setFocus();
  QTest::keyClick(f.Edit1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(f.SearchResults->isVisible());
  ASSERT_TRUE(WaitDone(*f.SearchResults));

  // Down to the second snippet of the first page, Enter: that hit is shown.
  QTreeView* list = f.SearchResults->List();
  TSearchResultsModel* m = f.SearchResults->Model();
  const QModelIndex page = m->index(0, 0);
  ASSERT_GE(m->itemFromIndex(page)->rowCount(), 2);
  list->setCurrentIndex(page);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentIndex(), m->index(1, 0, page));
  QTest::keyClick(list, Qt::Key_Return);
  const std::string file = page.data(TSearchResultsModel::FileRole).toByteArray().toStdString();
  EXPECT_EQ(f.wb->CurrentFileName(), file);
  const TSel second = Shown(f);
  f.OpenSearchHit(file, 0, Cp("кошка"), false);
  EXPECT_NE(Shown(f), second);
  EXPECT_GT(second.start, Shown(f).start);

  // Escape stops a running search; the list keeps what was found.
  for (int i = 0; i < 400; ++i) fx.c.Write("many/p" + std::to_string(i) + ".htm", Cp("<P>много текста без слова</P>"));
  f.SearchResults->QueryField()->setText(ToQString(Cp("слово")));
  QTest::keyClick(f.SearchResults->QueryField(), Qt::Key_Return);
  ASSERT_TRUE(f.SearchResults->Running());
  QTest::keyClick(f.SearchResults, Qt::Key_Escape);
  EXPECT_TRUE(f.SearchResults->Summary()->text().contains(QString::fromUtf8("прерван")));
  ASSERT_TRUE(WaitDone(*f.SearchResults));
  EXPECT_TRUE(f.SearchResults->isVisible());
  // Escape on a finished search closes the window.
  QTest::keyClick(f.SearchResults, Qt::Key_Escape);
  EXPECT_FALSE(f.SearchResults->isVisible());
}

// The "search is over" window offers the whole list.
TEST(SearchResultsWindow, OfferedAtTheEndOfTheHitByHitSearch) {
  TFixture fx;
  TForm1& f = *fx.f;
  f.Edit1->setText(ToQString(Cp("нигдеНет")));
  f.find_butClick();
  ASSERT_TRUE(f.Form2->Button2->isVisible());
  f.Form2->Button2->click();
  EXPECT_FALSE(f.Form2->isVisible());
  ASSERT_TRUE(f.SearchResults && f.SearchResults->isVisible());
  ASSERT_TRUE(WaitDone(*f.SearchResults));
  EXPECT_EQ(f.SearchResults->Model()->rowCount(), 0);
  EXPECT_TRUE(f.SearchResults->Summary()->text().contains(QString::fromUtf8("ничего не найдено")));
}

int DivMargin(TSectionList& doc) { return FirstDivMargin(DumpLayout(doc)); }

// The search reads pages on a thread of its own at 96 pixels per inch; the
// page shown meanwhile on a screen of 120 keeps its lengths in points as
// that screen has them when it is laid out again afterwards.
TEST(SearchResultsWindow, ShownPageKeepsItsResolution) {
  EnsureApp();
  TCollection c;
  // 30 points: 50 pixels at 120 per inch, 40 at 96.
  c.Write("one/index.htm", Cp("<DIV STYLE=\"margin-left: 30pt\">кошка у окна</DIV>"));
  for (int i = 0; i < 12; ++i)
    c.Write("two/p" + std::to_string(i) + ".htm",
            Cp("<P STYLE=\"margin: 1cm 2pt; font-size: 11pt\">кошка и кот</P><DIV STYLE=\"margin-left: 1in\">x</DIV>"));
  TForm1 f(QString::fromStdString(c.Root().string()));
  f.IndexFolder = QString::fromStdString(c.Path(".cache"));
  f.FormCreate();
  TFrameViewer* view = static_cast<TFramePageView*>(f.wb.get())->Viewer();
  view->SetPixelsPerInch(120);
  f.OpenStartPage();
  TDocViewer* shown = view->ActiveViewer();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->PixelsPerInch(), 120);
  ASSERT_EQ(DivMargin(shown->Document()), 50);

  f.ShowSearchResults(ToQString(Cp("кошка")));
  ASSERT_TRUE(f.SearchResults);
  ASSERT_TRUE(WaitDone(*f.SearchResults));
  EXPECT_EQ(f.SearchResults->Model()->rowCount(), 13);
  ASSERT_EQ(view->ActiveViewer(), shown);
  shown->Relayout();
  EXPECT_EQ(DivMargin(shown->Document()), 50);
}

}  // namespace
}  // namespace kniga::test
