// Following links by target, the two-level history, visited links and
// refreshes, on fixture collections.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <set>
#include <sstream>

#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/SectionList.h"
#include "support/ManualTime.h"
#include "support/OffscreenApp.h"
#include "support/TestPaths.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {


std::string Fixture(const std::string& name) { return DataDir() + "/frames/" + name; }

std::string BaseName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

struct TAppFirst {
  TAppFirst() { EnsureApp(); }
};

struct TBrowser : TAppFirst {
  TManualTime time;  // the refreshes' timers run on it
  TFrameViewer fv{nullptr, &time};
  explicit TBrowser(int historyMax = 12, unsigned options = fvNoBorder | fvPrintTableBackground) {
    fv.setAttribute(Qt::WA_DontShowOnScreen);
    fv.SetFvOptions(options);
    fv.SetHistoryMaxCount(historyMax);
    fv.resize(600, 300);
    fv.show();
  }
  TFrameSet& Set() { return *fv.CurrentSet(); }
  TDocViewer* ViewerOf(const std::string& frame) {
    if (frame == "-") return Set().Viewers.empty() ? nullptr : Set().Viewers.front();
    auto it = Set().FrameNames.find(frame);
    return it == Set().FrameNames.end() ? nullptr : it->second->Viewer;
  }
  // What a click on a link does: the viewer reports it, the frame viewer
  // routes it once the click is over.
  void Click(TDocViewer* v, const std::string& url, const std::string& target) {
    ASSERT_NE(v, nullptr) << url;
    v->LinkTarget = target;
    bool handled = false;
    v->OnHotSpotClick(v, url, handled);
    EXPECT_TRUE(handled);
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Steps separated by ";": "open F", "click FRAME URL [TARGET]" (FRAME a
  // frame name in upper case, or "-" for the first viewer), "back", "fwd".
  void Run(const std::string& steps) {
    std::istringstream all(steps);
    std::string step;
    while (std::getline(all, step, ';')) {
      std::istringstream in(step);
      std::string verb, a, b, c;
      in >> verb >> a >> b >> c;
      if (verb == "open") fv.OpenFile(Fixture(a));
      if (verb == "click") Click(ViewerOf(a), b, c);
      if (verb == "back") fv.StepBack();
      if (verb == "fwd") fv.StepForward();
      Settle();
    }
  }
  // "top|frame sources|B F flags|top history index/count"
  std::string State() {
    std::string s = BaseName(fv.CurrentFileName()) + "|";
    Set().RegisterFrames();
    for (size_t i = 0; i < Set().Frames.size(); ++i)
      s += (i ? "," : "") + BaseName(Set().Frames[i]->Source);
    s += std::string("|") + (fv.BackButtonEnabled() ? "B" : "-") + (fv.FwdButtonEnabled() ? "F" : "-");
    return s + "|" + std::to_string(fv.HistoryIndex()) + "/" + std::to_string(fv.HistoryCount());
  }
};

TEST(FrameHistory, LinksAndBackAndForward) {
  struct Case {
    const char* steps;
    const char* state;
  } cases[] = {
      {"open two.htm", "two.htm|toc.htm,page1.htm|--|0/1"},
      {"open two.htm; click TOC page2.htm main", "two.htm|toc.htm,page2.htm|B-|0/1"},
      // Back undoes the newest frame navigation first, then the older one,
      // then leaves the frame set.
      {"open page2.htm; open two.htm; click TOC page2.htm main; click TOC page1.htm", "two.htm|page1.htm,page2.htm|B-|0/2"},
      {"open page2.htm; open two.htm; click TOC page2.htm main; click TOC page1.htm; back",
       "two.htm|toc.htm,page2.htm|BF|0/2"},
      {"open page2.htm; open two.htm; click TOC page2.htm main; click TOC page1.htm; back; back",
       "two.htm|toc.htm,page1.htm|BF|0/2"},
      {"open page2.htm; open two.htm; click TOC page2.htm main; click TOC page1.htm; back; back; back",
       "page2.htm|page2.htm|-F|1/2"},
      // Forward redoes the oldest undone navigation first.
      {"open page2.htm; open two.htm; click TOC page2.htm main; click TOC page1.htm; back; back; back; fwd",
       "two.htm|toc.htm,page1.htm|BF|0/2"},
      {"open page2.htm; open two.htm; click TOC page2.htm main; click TOC page1.htm; back; back; back; fwd; fwd",
       "two.htm|toc.htm,page2.htm|BF|0/2"},
      // A new link after going back cuts the forward branch.
      {"open two.htm; click TOC page2.htm main; back; click TOC page2.htm _self", "two.htm|page2.htm,page1.htm|B-|0/1"},
      {"open page1.htm; open page2.htm; back; open toc.htm", "toc.htm|toc.htm|B-|0/2"},
      // In a plain page a link to another file replaces the top document.
      {"open page1.htm; click - page2.htm", "page2.htm|page2.htm|B-|0/2"},
      {"open page1.htm; click - page2.htm; back", "page1.htm|page1.htm|-F|1/2"},
      // _top and _parent leave the frame set.
      {"open two.htm; click TOC page2.htm _top", "page2.htm|page2.htm|B-|0/2"},
      {"open two.htm; click TOC page2.htm _parent", "page2.htm|page2.htm|B-|0/2"},
      // A window that does not exist (a new one, a name no frame bears):
      // the whole view takes the page, anchor or not; an anchor alone means
      // the page of the frame that holds the link.
      {"open two.htm; click TOC page2.htm nowhere", "page2.htm|page2.htm|B-|0/2"},
      {"open two.htm; click TOC page2.htm#x _blank", "page2.htm|page2.htm|B-|0/2"},
      {"open two.htm; click MAIN #x _new", "page1.htm|page1.htm|B-|0/2"},
      {"open page1.htm; click - page2.htm#x _blank", "page2.htm|page2.htm|B-|0/2"},
      {"open page1.htm; click - page2.htm#x _blank; back", "page1.htm|page1.htm|-F|1/2"},
      // A target frame inside a nested frame-set document, and _parent from
      // inside it: the frame that holds the document takes the page.
      {"open rows.htm; click MAIN page2.htm toc", "rows.htm|page1.htm,two.htm,page2.htm,page1.htm|B-|0/1"},
      {"open rows.htm; click MAIN page2.htm _parent", "rows.htm|page1.htm,page2.htm|B-|0/1"},
      {"open rows.htm; click MAIN page2.htm _parent; back", "rows.htm|page1.htm,two.htm,toc.htm,page1.htm|-F|0/1"},
      // A link that loads a frame set into a frame replaces the frame's page.
      {"open drag.htm; click - two.htm _self", "drag.htm|two.htm,toc.htm,page1.htm,page1.htm|B-|0/1"},
      // A missing page in a frame is reported; the frame keeps its page.
      {"open two.htm; click TOC gone.htm main", "two.htm|toc.htm,page1.htm|--|0/1"},
  };
  for (const Case& c : cases) {
    TBrowser b;
    b.Run(c.steps);
    EXPECT_EQ(b.State(), c.state) << c.steps;
  }
}

TEST(FrameHistory, TheCapDropsTheOldestEntries) {
  TBrowser b(3);
  b.Run("open page1.htm; open page2.htm; open toc.htm; open long.htm");
  EXPECT_EQ(b.State(), "long.htm|long.htm|B-|0/3");
  b.Run("back; back");
  EXPECT_EQ(b.State(), "page2.htm|page2.htm|-F|2/3");
  b.Run("back");  // page1.htm is gone
  EXPECT_EQ(b.State(), "page2.htm|page2.htm|-F|2/3");
  EXPECT_EQ(b.fv.HistoryTitle(0), "");

  // No history: every open replaces the view.
  TBrowser none(0);
  none.Run("open page1.htm; open two.htm");
  EXPECT_EQ(none.State(), "two.htm|toc.htm,page1.htm|--|0/0");
}

TEST(FrameHistory, ScrollPlacesComeBack) {
  TBrowser b;
  b.Run("open long.htm");
  b.ViewerOf("-")->SetScrollTop(300);
  const int before = b.ViewerOf("-")->ScrollTop();
  ASSERT_GT(before, 0);
  b.Click(b.ViewerOf("-"), "page1.htm", "");
  EXPECT_EQ(BaseName(b.fv.CurrentFileName()), "page1.htm");
  b.Run("back");
  EXPECT_EQ(BaseName(b.fv.CurrentFileName()), "long.htm");
  EXPECT_EQ(b.ViewerOf("-")->ScrollTop(), before);

  // An anchor in the same page is a frame entry of its own.
  b.Run("open long.htm");
  b.Click(b.ViewerOf("-"), "#end", "");
  EXPECT_GT(b.ViewerOf("-")->ScrollTop(), 0);
  b.Run("back");
  EXPECT_EQ(b.ViewerOf("-")->ScrollTop(), 0);
  b.Run("fwd");
  EXPECT_GT(b.ViewerOf("-")->ScrollTop(), 0);

  // A link for another window goes to its anchor in the whole view: out of
  // a frame set to the page, and within a plain page as a step of its own.
  for (const char* target : {"_blank", "_new", "elsewhere"}) {
    b.Run("open two.htm");
    b.Click(b.ViewerOf("TOC"), "long.htm#end", target);
    EXPECT_EQ(BaseName(b.fv.CurrentFileName()), "long.htm") << target;
    ASSERT_NE(b.ViewerOf("-"), nullptr);
    EXPECT_GT(b.ViewerOf("-")->ScrollTop(), 0) << target;
    b.Run("open long.htm");
    b.Click(b.ViewerOf("-"), "#end", target);
    EXPECT_GT(b.ViewerOf("-")->ScrollTop(), 0) << target;
    b.Run("back");
    EXPECT_EQ(b.ViewerOf("-")->ScrollTop(), 0) << target;
  }
}

TEST(FrameHistory, VisitedLinksTakeTheVisitedColour) {
  TBrowser b;
  b.Run("open visited.htm");
  auto inkOf = [&](const char* word) {
    TDocViewer* v = b.ViewerOf("-");
    const QImage img = v->grab().toImage();
    // The first link is on the upper half, the second below it.
    const int y0 = word[0] == 'V' ? 0 : img.height() / 4, y1 = word[0] == 'V' ? img.height() / 4 : img.height() / 2;
    int green = 0, blue = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < img.width() / 2; ++x) {
        const QRgb p = img.pixel(x, y);
        green += p == qRgb(0, 0xFF, 0);
        blue += p == qRgb(0, 0, 0xFF);
      }
    return std::string(green > 20 ? "visited" : blue > 20 ? "link" : "none");
  };
  EXPECT_EQ(inkOf("VVVV"), "link");
  b.fv.RecordVisit(Fixture("page1.htm"));
  b.fv.MarkVisitedLinks();
  EXPECT_EQ(inkOf("VVVV"), "visited");
  EXPECT_EQ(inkOf("WWWW"), "link");
  // Going elsewhere and back keeps the list.
  b.Click(b.ViewerOf("-"), "page2.htm", "");
  b.Run("back");
  EXPECT_EQ(inkOf("VVVV"), "visited");
  EXPECT_EQ(inkOf("WWWW"), "visited");
  b.fv.SetVisitedMaxCount(0);
  EXPECT_EQ(inkOf("VVVV"), "link");
}

TEST(FrameHistory, TargetsThatStayInsideTheFrameSet) {
  TBrowser b;
  b.Run("open two.htm");
  for (const char* t : {"", "_self", "main", "TOC", "_parent"}) EXPECT_TRUE(b.fv.TargetStaysInFrames(t)) << t;
  for (const char* t : {"_top", "_blank", "other"}) EXPECT_FALSE(b.fv.TargetStaysInFrames(t)) << t;
  b.Run("open page1.htm");
  EXPECT_FALSE(b.fv.TargetStaysInFrames(""));
}

TEST(FrameHistory, TheVisitedList) {
  TBrowser b;
  // The history and the visited list are the frame viewer's own.
  EXPECT_EQ(TFrameViewer().VisitedMaxCount(), 50);
  EXPECT_EQ(TFrameViewer().HistoryMaxCount(), 0);
  b.fv.SetVisitedMaxCount(2);
  for (const char* n : {"a", "b", "A", "c"}) b.fv.RecordVisit(n);
  EXPECT_EQ(b.fv.Visited(), (std::vector<std::string>{"c", "A"}));
  b.fv.SetVisitedMaxCount(1);
  EXPECT_EQ(b.fv.Visited(), (std::vector<std::string>{"c"}));
}

TEST(FrameHistory, ARefreshWaitsAWholeSecondEvenAtDelayZero) {
  // refresh0.htm refreshes itself at once, refresh-a.htm and refresh-b.htm
  // name each other: each still waits a second, so the event loop runs
  // between two refreshes, and the history stays within its bound.
  for (const char* file : {"refresh0.htm", "refresh-a.htm"}) {
    SCOPED_TRACE(file);
    TBrowser b(12, fvNoBorder | fvMetaRefresh);
    int loads = 0;
    b.fv.OnProcessing = [&](TFrameViewer*, bool on) { loads += on ? 1 : 0; };
    b.Run(std::string("open ") + file);
    const bool cycle = std::string(file) == "refresh-a.htm";
    for (int second = 1; second <= 20; ++second) {
      const int before = loads;
      b.time.Advance(999);
      b.Settle();
      ASSERT_EQ(loads, before) << "second " << second;
      b.time.Advance(1);
      b.Settle();
      ASSERT_GT(loads, before) << "second " << second;
      const char* expected = !cycle ? "refresh0.htm" : second % 2 ? "refresh-b.htm" : "refresh-a.htm";
      EXPECT_EQ(BaseName(b.fv.CurrentFileName()), expected) << "second " << second;
    }
    EXPECT_LE(b.fv.HistoryCount(), 12);
    if (!cycle) {
      EXPECT_EQ(b.fv.HistoryCount(), 1) << "a page reloading itself adds no history";
    }
  }
}

TEST(FrameHistory, StepsWhileBusyAndTargetsThatGoAway) {
  TBrowser b;
  b.Run("open page1.htm; open two.htm");
  // A step asked for while a page loads is ignored.
  TDocViewer* main = b.ViewerOf("MAIN");
  bool stepped = false;
  main->OnProcessing = [&](TDocViewer*, bool on) {
    if (on && !stepped) {
      stepped = true;
      b.fv.StepBack();
      b.fv.StepForward();
    }
  };
  main->OpenFile(Fixture("page2.htm"));
  EXPECT_EQ(BaseName(b.fv.CurrentFileName()), "two.htm");
  // The frame set that holds the link is replaced by the load it asks for.
  b.Click(b.ViewerOf("TOC"), "page1.htm", "_top");
  b.Click(b.ViewerOf("-"), "two.htm", "_self");
  EXPECT_EQ(BaseName(b.fv.CurrentFileName()), "two.htm");
  b.Run("back; back; fwd; fwd");
  EXPECT_EQ(BaseName(b.fv.CurrentFileName()), "two.htm");
}

}  // namespace
}  // namespace kniga::test
