// The frame viewer on fixture frame sets: geometry, borders, dragging,
// nesting bounds, missing pages, the active frame and bad input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frames/FrameHeadless.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/LayoutDump.h"
#include "support/OffscreenApp.h"
#include "support/TestPaths.h"
#include "viewer/DocViewer.h"
#include "viewer/PageText.h"

namespace kniga::test {
namespace {


std::string Fixture(const std::string& name) { return DataDir() + "/frames/" + name; }

// A shown frame viewer of the given size.
struct TAppFirst {
  TAppFirst() { EnsureApp(); }
};

struct TView : TAppFirst {
  TFrameViewer fv;
  TView(int w, int h, unsigned options = fvPrintTableBackground) {
    fv.setAttribute(Qt::WA_DontShowOnScreen);
    fv.SetFvOptions(options);
    fv.resize(w, h);
    fv.show();
  }
  TFrameSet& Set() { return *fv.CurrentSet(); }
  // The header lines of the dump: the tree's geometry.
  std::string Tree() {
    std::string all;
    DumpFrameViewer(fv, [&](std::string_view s) { all += s; });
    std::istringstream in(all);
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("frame", 0) == 0) out += line + "\n";
    return out;
  }
  std::string Text(TDocViewer* v) { return DumpLayout(v->Document()); }
};

TEST(FrameViewer, FrameSetsTakeTheirGeometry) {
  struct Case {
    const char* file;
    int w, h;
    const char* tree;
  } cases[] = {
      {"two.htm", 600, 300,
       "frameset 0,0 600x300 cols\n"
       "frame 1 0,0 200x300 name=\"toc\" src=\"toc.htm\"\n"
       "frame 2 200,0 400x300 name=\"main\" src=\"page1.htm\"\n"},
      // Rows nested in a column; a third row entry gets an empty frame.
      {"nested.htm", 400, 300,
       "frameset 0,0 400x300 cols\n"
       "frame 1 0,0 100x300 name=\"toc\" src=\"toc.htm\"\n"
       "frameset 2 100,0 300x300 rows\n"
       "frame 2.1 100,0 300x100 name=\"top\" src=\"page2.htm\"\n"
       "frame 2.2 100,100 300x150 name=\"main\" src=\"page1.htm\"\n"
       "frame 2.3 100,250 300x50 empty\n"},
      {"mixes.htm", 200, 301,
       "frameset 0,0 200x301 rows\n"
       "frame 1 0,0 200x75 src=\"page1.htm\"\n"
       "frame 2 0,75 200x75 src=\"page2.htm\"\n"
       "frame 3 0,150 200x151 src=\"toc.htm\"\n"},
      // Three equal shares of 100: the last pixel stays empty.
      {"self.htm", 101, 50,
       "frameset 0,0 101x50 cols\n"
       "frame 1 0,0 51x50 src=\"self.htm\"\n"
       "frameset 1 0,0 51x50 cols\n"
       "frame 1.1 0,0 26x50 src=\"self.htm\"\n"
       "frameset 1.1 0,0 26x50 cols\n"
       "frame 1.1.1 0,0 13x50 src=\"self.htm\"\n"
       "frameset 1.1.1 0,0 13x50 cols\n"
       "frame 1.1.1.1 0,0 7x50 src=\"self.htm\"\n"
       "frameset 1.1.1.1 0,0 7x50 cols\n"
       "frame 1.1.1.1.1 0,0 4x50 src=\"self.htm\" empty\n"
       "frame 1.1.1.1.2 4,0 3x50 src=\"page1.htm\" empty\n"
       "frame 1.1.1.2 7,0 6x50 src=\"page1.htm\"\n"
       "frame 1.1.2 13,0 13x50 src=\"page1.htm\"\n"
       "frame 1.2 26,0 25x50 src=\"page1.htm\"\n"
       "frame 2 51,0 50x50 src=\"page1.htm\"\n"},
  };
  for (const Case& c : cases) {
    TView v(c.w, c.h, fvNoBorder);
    v.fv.OpenFile(Fixture(c.file));
    EXPECT_EQ(v.Tree(), c.tree) << c.file;
  }
}

TEST(FrameViewer, BordersAndBevels) {
  // Default borders: each frame has a lowered bevel of 2 pixels and its page
  // sits inside it; FRAMEBORDER=0 drops them and gives the set an outer one.
  TView bordered(400, 200);
  bordered.fv.OpenFile(Fixture("drag.htm"));
  ASSERT_EQ(bordered.Set().Viewers.size(), 2u);
  EXPECT_EQ(bordered.Set().Viewers[0]->geometry(), QRect(2, 2, 96, 196));
  const QImage img = bordered.fv.grab().toImage();
  EXPECT_EQ(img.pixel(0, 50), bordered.fv.palette().color(QPalette::Dark).rgb());
  EXPECT_EQ(img.pixel(99, 50), bordered.fv.palette().color(QPalette::Light).rgb());
  EXPECT_EQ(img.pixel(80, 180), qRgb(0xFF, 0xFF, 0xE0));   // toc.htm's background
  EXPECT_EQ(img.pixel(300, 150), qRgb(0xE0, 0xFF, 0xE0));  // page1.htm's

  TView borderless(400, 200);
  borderless.fv.OpenFile(Fixture("borderless.htm"));
  TFrameSet& s = borderless.Set();
  EXPECT_EQ(s.OuterBevel, 2);
  ASSERT_EQ(s.Frames.size(), 2u);
  EXPECT_EQ(s.Frames[0]->geometry(), QRect(2, 2, 100, 196));
  EXPECT_EQ(s.Viewers[0]->geometry(), QRect(0, 0, 100, 196));
  EXPECT_EQ(s.Viewers[0]->ScrollBars(), TScrollStyle::ssNone);  // scrolling=no
  EXPECT_EQ(s.Viewers[0]->MarginWidth(), 30);
  EXPECT_EQ(s.Viewers[1]->BorderStyle(), THTMLBorderStyle::htNone);
}

// The mouse moving over a widget with no button down.
void Hover(QWidget* w, QPoint p) {
  QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}

TEST(FrameViewer, DraggingABorderResizesItsNeighbours) {
  TView v(400, 200);
  v.fv.OpenFile(Fixture("drag.htm"));
  TFrameSet& s = v.Set();
  ASSERT_EQ(s.Frames.size(), 2u);
  TfvFrame* left = s.Frames[0];
  // The left frame's bevel, next to the border.
  Hover(left, QPoint(99, 50));
  EXPECT_EQ(left->cursor().shape(), Qt::SplitHCursor);
  QTest::mousePress(left, Qt::LeftButton, {}, QPoint(99, 50));
  EXPECT_EQ(s.DragSet, &s);
  QTest::mouseMove(left, QPoint(150, 50));
  QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(200, 50));
  EXPECT_EQ(s.DragSet, nullptr);
  EXPECT_EQ(s.Frames[0]->width(), 200);
  EXPECT_EQ(s.Frames[1]->geometry(), QRect(200, 0, 200, 200));
  // The declared sizes come back when the view is resized.
  v.fv.resize(500, 200);
  EXPECT_EQ(s.Frames[0]->width(), 100);
  EXPECT_EQ(s.Frames[1]->width(), 400);
}

TEST(FrameViewer, NoResizeLocksTheBordersBesideIt) {
  TView v(400, 200);
  v.fv.OpenFile(Fixture("locked.htm"));
  TFrameSet& s = v.Set();
  ASSERT_EQ(s.Frames.size(), 3u);
  EXPECT_EQ(s.Locked, (std::vector<bool>{false, true, true, false}));
  TfvFrame* left = s.Frames[0];
  Hover(left, QPoint(99, 50));
  EXPECT_NE(left->cursor().shape(), Qt::SplitHCursor);
  QTest::mousePress(left, Qt::LeftButton, {}, QPoint(99, 50));
  QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(150, 50));
  EXPECT_EQ(s.Frames[0]->width(), 100);
}

TEST(FrameViewer, MissingSourcesAndNestingEndInEmptyOrErrorFrames) {
  TView missing(400, 200, fvNoBorder);
  missing.fv.OpenFile(Fixture("missing.htm"));
  ASSERT_EQ(missing.Set().Viewers.size(), 2u);
  EXPECT_NE(missing.Text(missing.Set().Viewers[1]).find("Can't load"), std::string::npos);
  EXPECT_NE(missing.Text(missing.Set().Viewers[1]).find("no-such-page.htm"), std::string::npos);
  EXPECT_NE(missing.Text(missing.Set().Viewers[0]).find("Contents"), std::string::npos);

  // A cycle between two frame-set documents stops at the fifth level.
  TView cycle(400, 200, fvNoBorder);
  cycle.fv.OpenFile(Fixture("cycle-a.htm"));
  const TFrameSet& s = cycle.Set();
  EXPECT_EQ(s.NestDepth, 0);
  EXPECT_TRUE(s.Viewers.empty());  // every page is a frame set down to the empty frames
  int empty = 0;
  for (TfvFrame* f : s.Frames) empty += !f->Viewer && !f->SubSet;
  EXPECT_EQ(empty, 32);
  EXPECT_EQ(s.Frames.size(), 62u);

  // Opening a missing file at the top level changes nothing.
  EXPECT_THROW(cycle.fv.OpenFile(Fixture("none.htm")), EfvLoadError);
  EXPECT_EQ(&cycle.Set(), &s);
}

// Links route by the frame of the viewer clicked: a viewer its frame let
// go (it is deleted once the event that led there is over) has none.
TEST(FrameViewer, AViewerHasAFrameOnlyWhileTheFrameHoldsIt) {
  TView v(400, 200, fvNoBorder);
  v.fv.OpenFile(Fixture("missing.htm"));
  TFrameSet& s = v.Set();
  ASSERT_EQ(s.Viewers.size(), 2u);
  for (TfvFrame* f : s.Frames) {
    if (f->Viewer) {
      EXPECT_EQ(TfvFrame::Holding(f->Viewer), f);
    }
  }
  TfvFrame* frame = TfvFrame::Holding(s.Viewers[0]);
  ASSERT_NE(frame, nullptr);
  QPointer<TDocViewer> released(frame->Viewer);
  frame->FreeViewer();
  ASSERT_TRUE(released);
  EXPECT_EQ(TfvFrame::Holding(released), nullptr);
  EXPECT_EQ(TfvFrame::Holding(nullptr), nullptr);
}

TEST(FrameViewer, ActiveFrameTakesTheTextOperations) {
  TView v(600, 300);
  v.fv.OpenFile(Fixture("two.htm"));
  TFrameSet& s = v.Set();
  ASSERT_EQ(s.Viewers.size(), 2u);
  EXPECT_EQ(v.fv.ActiveViewer(), nullptr);
  EXPECT_FALSE(v.fv.FindInPage("First", false));
  QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(s.Viewers[1], &focus);
  EXPECT_EQ(v.fv.ActiveViewer(), s.Viewers[1]);
  EXPECT_TRUE(v.fv.FindInPage("First", false));
  EXPECT_FALSE(v.fv.FindInPage("Contents", false));
  v.fv.SelectAllInPage();
  EXPECT_NE(s.Viewers[1]->SelectionLength(), 0);
  EXPECT_EQ(s.Viewers[0]->SelectionLength(), 0);
  QApplication::clipboard()->clear();
  v.fv.CopyFromPage();
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("First")));
  // One image cache for every frame.
  for (TDocViewer* d : s.Viewers) EXPECT_FALSE(d->OwnsImageCache());
  EXPECT_EQ(v.fv.DocumentTitle(), "Two columns");

  // A plain page is a set with one frame, which is always the active one.
  v.fv.OpenFile(Fixture("page1.htm"));
  ASSERT_EQ(v.Set().Viewers.size(), 1u);
  EXPECT_EQ(v.fv.ActiveViewer(), v.Set().Viewers[0]);
}

// Every frame zooms together, the frames of a page loaded later and of a
// set brought back from the history too; Ctrl and the wheel over any frame
// reach the frame viewer's host.
TEST(FrameViewer, EveryFrameZoomsTogether) {
  TView v(600, 300);
  v.fv.SetHistoryMaxCount(5);
  v.fv.SetZoom(150);
  v.fv.OpenFile(Fixture("two.htm"));
  auto zooms = [&] {
    std::vector<int> out;
    for (TDocViewer* d : v.Set().Viewers) out.push_back(d->Zoom());
    return out;
  };
  EXPECT_EQ(zooms(), (std::vector<int>{150, 150}));
  v.fv.SetZoom(200);
  EXPECT_EQ(zooms(), (std::vector<int>{200, 200}));
  v.fv.OpenFile(Fixture("page1.htm"));
  EXPECT_EQ(zooms(), (std::vector<int>{200}));
  v.fv.SetZoom(75);
  v.fv.StepBack();
  ASSERT_EQ(v.fv.CurrentFileName(), Fixture("two.htm"));
  EXPECT_EQ(zooms(), (std::vector<int>{75, 75}));
  v.fv.SetZoom(1000);
  EXPECT_EQ(v.fv.Zoom(), 300);

  int notches = 0;
  v.fv.OnZoomWheel = [&](TFrameViewer*, int n) { notches += n; };
  QWheelEvent e(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(v.Set().Viewers[1], &e);
  EXPECT_EQ(notches, 2);
}

TEST(FrameViewer, CopyFromPageCopiesASelectionOfAnyLength) {
  TView v(600, 300);
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kniga_copy_long";
  fs::create_directories(dir);
  // Well past the 31,999 characters an old copy buffer held.
  const int length = 200000;
  const std::string page = (dir / "page.htm").string();
  {
    std::ofstream out(page, std::ios::binary);
    out << "<p>" << std::string(length, 'x') << "</p>";
  }
  v.fv.OpenFile(page);
  v.fv.SelectAllInPage();
  ASSERT_EQ(std::abs(v.fv.ActiveViewer()->SelectionLength()), length);
  QApplication::clipboard()->setText(QStringLiteral("before"));
  v.fv.CopyFromPage();
  EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QString(length, QLatin1Char('x')));
  fs::remove_all(dir);
}

TEST(FrameViewer, BadFrameSetsEndWithBoundedTrees) {
  EnsureApp();
  const std::string dir = std::filesystem::temp_directory_path().string() + "/kniga-frames-bad";
  std::filesystem::create_directories(dir);
  std::string manyFrames = "<frameset cols=*>", longRows = "<frameset rows=\"", deep;
  for (int i = 0; i < 10000; ++i) manyFrames += "<frame src=p.htm>";
  for (int i = 0; i < 10000; ++i) longRows += "10,";
  longRows += "\"><frame src=p.htm></frameset>";
  for (int i = 0; i < 1000; ++i) deep += "<frameset rows=*,*><frame src=p.htm>";
  WriteFile(dir + "/p.htm", "<p>page");
  const std::pair<const char*, std::string> files[] = {
      {"many.htm", manyFrames},
      {"rows.htm", longRows},
      {"huge.htm", "<frameset cols=\"2147483647,2147483647,4294967296%\"><frame src=p.htm><frame src=p.htm>"},
      {"zero.htm", "<frameset cols=\"0,-5,0%,-0*\" rows=\"\"><frame src=p.htm><frame><frame src=\"\">"},
      {"deep.htm", deep},
      {"x.htm", "<frameset cols=*,*,*><frame src=y.htm><frame src=y.htm><frame src=x.htm></frameset>"},
      {"y.htm", "<frameset rows=*,*,*><frame src=x.htm><frame src=x.htm><frame src=y.htm></frameset>"},
  };
  for (const auto& [name, text] : files) WriteFile(dir + "/" + name, text);
  for (const auto& [name, text] : files) {
    TView v(300, 200);
    v.fv.OpenFile(dir + "/" + name);
    TFrameSet& s = v.Set();
    EXPECT_LE(s.LivePanels, TFrameSet::MaxPanels) << name;
    EXPECT_LE(int(s.Viewers.size()), TFrameSet::MaxPanels) << name;
    EXPECT_FALSE(s.Frames.empty()) << name;
    for (TfvFrame* f : s.Frames) {
      EXPECT_GE(f->width(), 0);
      EXPECT_LE(f->geometry().right(), 300) << name;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kniga::test
