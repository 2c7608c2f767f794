// The marks on every hit of the searched text in the pages the search
// shows: as many in a page as the results window counts for it (frames
// each for their own page), the hit-by-hit search stepping back with
// Shift+F3 through the same stops in reverse, and Escape or an emptied
// search field taking the marks away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>

#include "ShellFixture.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "platform/TextConvert.h"
#include "shell/FramePageView.h"
#include "shell/MainWindow.h"
#include "shell/PageMatch.h"
#include "shell/ProgressForm.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {

std::string Cp(const char* utf8, int codePage = 1251) { return FromQString(QString::fromUtf8(utf8), codePage); }

const std::pair<const char*, const char*> kPages[] = {
    {"one/split.htm", "<P>Ко<b>ш</b>ка и ко<i>шк</i>а, кош<br>ка</P><P>кошкакошка</P>"},
    {"one/refs.htm", "<P>Ко&#1096;ка, &laquo;кошка&raquo;, a&nbsp;b, Кош&shy;ка, ёлка &#1025;лка</P>"},
    {"two/table.htm", "<TABLE><TR><TD>кошка</TD><TD>кош</TD><TD>ка КОШКА</TD></TR>"
                      "<CAPTION ALIGN=bottom>и кошка</CAPTION></TABLE><PRE>Кошка\n  кошка</PRE>"},
    {"three/frames.htm", "<HTML><FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"../one/split.htm\">"
                         "<FRAME SRC=\"../two/table.htm\"></FRAMESET></HTML>"},
    {"four/none.htm", "<P>Собака.</P>"},
};

struct TFixture {
  TCollection c;
  std::unique_ptr<TForm1> f;
  TFixture() {
    EnsureApp();
    for (const auto& p : kPages) c.Write(p.first, Cp(p.second));
    c.Write("two/koi.htm", "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">"
                           "</HEAD><BODY><P>" + Cp("Кошка на KOI8: кошка, ёлка", 20866) + "</BODY></HTML>");
    f = std::make_unique<TForm1>(QString::fromStdString(c.Root().string()));
    f->FormCreate();
    f->OpenStartPage();
  }
  std::vector<TDocViewer*> Viewers() const {
    return static_cast<TFramePageView*>(f->wb.get())->Viewer()->CurrentSet()->Viewers;
  }
};

int ResultsCount(const std::string& file, const std::string& text, bool matchCase) {
  const std::optional<TPageMatches> m = MatchPage(file, text, matchCase, 0);
  return m ? m->Hits : -1;
}

TEST(HitMarks, EachPageHasAsManyAsTheResultsWindowCounts) {
  TFixture fx;
  TForm1& f = *fx.f;
  struct Query {
    const char* text;
    bool matchCase;
  } queries[] = {{"кошка", false}, {"Кошка", true}, {"кош ка", false}, {"ш", false},
                 {"ёлка", false},  {"a b", false},  {"кошкакошка", false}};
  int marked = 0;
  for (const Query& q : queries) {
    const std::string text = Cp(q.text);
    for (const char* page : {"one/split.htm", "one/refs.htm", "two/table.htm", "two/koi.htm", "four/none.htm",
                             "three/frames.htm"}) {
      f.OpenSearchHit(fx.c.Path(page), 0, text, q.matchCase);
      const std::vector<TDocViewer*> viewers = fx.Viewers();
      ASSERT_FALSE(viewers.empty()) << page;
      int total = 0;
      // A frame set's frames are marked each for the page it shows.
      for (TDocViewer* v : viewers) {
        EXPECT_EQ(v->HitMarkCount(), ResultsCount(v->CurrentFile(), text, q.matchCase))
            << q.text << " in " << v->CurrentFile() << " of " << page;
        total += v->HitMarkCount();
      }
      EXPECT_EQ(f.wb->HitMarkCount(), total) << q.text << " " << page;
      marked += total;
    }
  }
  // The pages do hold hits, so the comparison means something.
  EXPECT_GT(marked, 40);
}

TEST(HitMarks, ShiftF3StepsBackThroughTheStopsOfF3) {
  TFixture fx;
  TForm1& f = *fx.f;
  f.show();
  QApplication::setActiveWindow(&f);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 30000));
  const std::string text = Cp("кошка");
  const std::vector<TSearchStop> forward = HitByHitStops(f, text);
  ASSERT_GT(forward.size(), 8u);

  // A fresh search backwards starts at the last page's last hit and meets
  // every stop of the forward walk in reverse.
  std::vector<TSearchStop> backward;
  for (size_t n = 0; n < forward.size() + 2; ++n) {
    f.FindPreviousHit();
    if (f.Form2->Button1->isVisible()) {
      f.Form2->Button1->click();
      break;
    }
    backward.push_back(ShownStop(f));
  }
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);

  // From the middle, with the keys typed in the page: F3 three times and
  // Shift+F3 once come back to the second stop; from the first stop of a
  // page Shift+F3 goes back onto the last stop of the page before.
  const auto press = [&f](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(&f);
    f.wb->Widget()->setFocus();
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : static_cast<QWidget*>(&f), key, mods);
  };
  f.Edit1->setText("");
  f.Edit1->setText(ToQString(text));
  for (int i = 0; i < 3; ++i) press(Qt::Key_F3);
  EXPECT_EQ(ShownStop(f), forward[2]);
  press(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(ShownStop(f), forward[1]);
  size_t j = 2;
  while (j < forward.size() && forward[j].file == forward[1].file) ++j;
  ASSERT_LT(j, forward.size());
  for (size_t i = 2; i <= j; ++i) press(Qt::Key_F3);
  EXPECT_EQ(ShownStop(f), forward[j]);
  press(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(ShownStop(f), forward[j - 1]);
  press(Qt::Key_F3);
  EXPECT_EQ(ShownStop(f), forward[j]);

  // The page shown is marked; Escape takes the marks away and leaves the
  // hit selected.
  EXPECT_EQ(f.wb->HitMarkCount(), ResultsCount(forward[j].file, text, false));
  EXPECT_GT(f.wb->HitMarkCount(), 0);
  press(Qt::Key_Escape);
  EXPECT_EQ(f.wb->HitMarkCount(), 0);
  EXPECT_EQ(ShownStop(f), forward[j]);
}

TEST(HitMarks, StayOnPagesShownLaterUntilTheFieldIsEmptied) {
  TFixture fx;
  TForm1& f = *fx.f;
  const std::string text = Cp("кошка");
  f.Edit1->setText(ToQString(text));
  // Typing alone marks nothing: only a search shows hits.
  EXPECT_EQ(f.wb->HitMarkCount(), 0);
  f.find_butClick();
  ASSERT_GT(f.wb->HitMarkCount(), 0);

  // A page opened after the search (a link, a history step) is marked as
  // well, each frame of a frame set for its own page, and so is a page
  // the history brings back.
  const std::string frames = fx.c.Path("three/frames.htm");
  f.wb->OpenFile(frames);
  ASSERT_EQ(fx.Viewers().size(), 2u);
  for (TDocViewer* v : fx.Viewers()) {
    EXPECT_GT(v->HitMarkCount(), 0) << v->CurrentFile();
    EXPECT_EQ(v->HitMarkCount(), ResultsCount(v->CurrentFile(), text, false)) << v->CurrentFile();
  }
  f.back_butClick();
  const int first = f.wb->HitMarkCount();
  EXPECT_EQ(first, ResultsCount(f.wb->CurrentFileName(), text, false));

  // A changed text keeps them until the next search; an empty field takes
  // them away, here and on the pages the history brings back.
  f.Edit1->setText(ToQString(Cp("кош")));
  EXPECT_EQ(f.wb->HitMarkCount(), first);
  f.Edit1->setText("");
  EXPECT_EQ(f.wb->HitMarkCount(), 0);
  f.forw_butClick();
  ASSERT_EQ(std::filesystem::path(f.wb->CurrentFileName()).filename(), "frames.htm");
  EXPECT_EQ(f.wb->HitMarkCount(), 0);
}

}  // namespace
}  // namespace kniga::test
