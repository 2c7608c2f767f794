// The viewer under hostile pages and hostile use: huge lines, a million
// links, absurd sizes, scrolling far outside the page and odd search texts.
// Every case must end promptly with a sane state and a painted view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <climits>
#include <functional>
#include <sstream>
#include <string>

#include "layout/DocumentPaint.h"
#include "base/FixedSurface.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"
#include "viewer/DocViewer.h"
#include "support/OffscreenApp.h"

namespace kniga::test {
namespace {

class ViewerBadInput : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  static void Open(TDocViewer& v, const std::string& html) { v.OpenBuffer(html.data(), int(html.size())); }
  // The lowest reachable scroll position.
  static int Bottom(const TDocViewer& v) { return std::max(0, v.DocHeight() - v.PaintPanel()->height()); }
  // Paints the whole viewer and answers whether anything but the background
  // colour of the top-left pixel shows in the paint panel.
  static bool PaintsSomething(TDocViewer& v) {
    const QImage img = v.PaintPanel()->grab().toImage();
    if (img.isNull()) return false;
    const QRgb bg = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != bg) return true;
    return false;
  }
  // Turns the wheel over the page as the platform does (a spontaneous event,
  // which the paint panel passes on to the viewer).
  static void Wheel(TDocViewer& v, int dy) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(v.PaintPanel(), &e);
  }
};

TEST_F(ViewerBadInput, FiftyMegabyteLine) {
  constexpr size_t Size = 50u << 20;
  struct Case {
    const char* name;
    std::string unit;  // repeated to the size
  } cases[] = {{"one word", "x"}, {"words", "word "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string html = "<html><body><p>";
    html.reserve(Size + 64);
    while (html.size() < Size) html += c.unit;
    html += "</p><p>after</p></body></html>";
    TDocViewer v;
    v.resize(500, 400);
    v.show();  // sized now, not again at the first paint
    Open(v, html);
    EXPECT_GT(v.DocHeight(), 0);
    EXPECT_LE(v.DocWidth(), 6000);
    EXPECT_TRUE(PaintsSomething(v));
    v.ScrollTo(INT_MAX);
    EXPECT_EQ(v.ScrollTop(), Bottom(v));
    EXPECT_TRUE(PaintsSomething(v));
    // A near miss at every position must not make the search quadratic.
    const std::string miss = std::string(254, c.unit[0]) + "#";
    EXPECT_EQ(v.Document().FindText(0, miss, false), -1);
    EXPECT_EQ(v.Document().FindText(0, miss, true), -1);
    EXPECT_GE(v.Document().FindText(0, "AFTER", false), 0);
  }
}

TEST_F(ViewerBadInput, AMillionLinks) {
  constexpr int Links = 1000000;
  std::string html = "<html><body>";
  html.reserve(size_t(Links) * 24);
  for (int i = 0; i < Links; ++i) html += "<a href=\"p" + std::to_string(i % 1000) + ".htm\">L</a> ";
  html += "</body></html>";
  TDocViewer v;
  v.resize(600, 400);
  v.show();
  Open(v, html);
  EXPECT_EQ(v.Document().LinkList.size(), size_t(Links));
  EXPECT_TRUE(PaintsSomething(v));
  v.SetScrollTop(v.DocHeight() / 2);
  EXPECT_TRUE(PaintsSomething(v));
  v.ScrollTo(INT_MAX);
  EXPECT_EQ(v.ScrollTop(), Bottom(v));
  EXPECT_TRUE(PaintsSomething(v));
}

TEST_F(ViewerBadInput, ExtremeSizesLayOutAndPaint) {
  std::string html = "<html><body><h1>Title</h1>";
  for (int i = 0; i < 200; ++i)
    html += "<p>Paragraph " + std::to_string(i) + " <a href=\"x.htm\">link</a> <b>bold</b> text.</p>";
  html += "<table border=1><tr><td>cell</td><td width=50%>wide cell</td></tr></table></body></html>";
  struct Case {
    int w, h;
  } cases[] = {{1, 1}, {1, 400}, {400, 1}, {10000, 200}, {200, 10000}, {10000, 10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TDocViewer v;
    Open(v, html);
    v.show();  // resize events reach a shown control at once
    v.resize(c.w, c.h);
    EXPECT_GE(v.LayoutWidth(), 1);
    EXPECT_GE(v.PaintPanel()->width(), 0);
    EXPECT_GE(v.PaintPanel()->height(), 0);
    EXPECT_GE(v.ScrollTop(), 0);
    EXPECT_LE(v.ScrollTop(), Bottom(v));
    if (int64_t(c.w) * c.h <= 4000000) {
      const QImage img = v.grab().toImage();
      EXPECT_EQ(img.size(), QSize(c.w, c.h));
    } else {
      // The corner of a huge viewer, painted in a bounded amount of memory.
      const QImage img = v.grab(QRect(c.w - 300, 0, 300, 300)).toImage();
      EXPECT_EQ(img.size(), QSize(300, 300));
    }
    v.ScrollTo(INT_MAX);
    EXPECT_EQ(v.ScrollTop(), Bottom(v));
    v.hide();
  }
}

TEST_F(ViewerBadInput, ScrollingOutsideThePageIsClamped) {
  std::string html = "<html><body>";
  for (int i = 0; i < 300; ++i) html += "<p>Line " + std::to_string(i) + "</p>";
  html += "</body></html>";
  TDocViewer v;
  v.resize(400, 300);
  Open(v, html);
  ASSERT_GT(Bottom(v), 1000);
  struct Case {
    const char* how;
    int value;
    int expected;  // -1: the bottom
  } cases[] = {
      {"scroll", -100, 0},       {"scroll", INT_MIN, 0},    {"scroll", INT_MAX, -1}, {"scroll", 123, 123},
      {"top", -1, 0},            {"top", INT_MIN, 0},       {"top", INT_MAX, -1},    {"top", 77, 77},
      {"wheel", 120, 17},        {"wheel", -120, 137},      {"wheel", INT_MAX, 0},   {"wheel", INT_MIN, -1},
      {"wheel", -(1 << 30), -1}, {"wheel", (1 << 30), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.value));
    if (std::string(c.how) == "scroll") {
      v.ScrollTo(c.value);
    } else if (std::string(c.how) == "top") {
      v.SetScrollTop(c.value);
    } else {
      v.SetScrollTop(77);
      Wheel(v, c.value);
    }
    const int expected = c.expected < 0 ? Bottom(v) : c.expected;
    EXPECT_EQ(v.ScrollTop(), expected);
    EXPECT_EQ(v.Document().ScrollOffset, expected);
  }
  // An empty document has nowhere to go.
  v.ClearView();
  for (int y : {INT_MIN, -5, 5, INT_MAX}) {
    v.ScrollTo(y);
    EXPECT_EQ(v.ScrollTop(), 0);
    v.SetScrollTop(y);
    EXPECT_EQ(v.ScrollTop(), 0);
  }
  Wheel(v, -120);
  EXPECT_EQ(v.ScrollTop(), 0);
  EXPECT_FALSE(PaintsSomething(v));
}

TEST_F(ViewerBadInput, SearchTextRejectsEmptyAndOverlongTexts) {
  const std::string run(300, 'a');
  const std::string html = "<html><body><p>" + run + "</p><p>tail</p></body></html>";
  TDocViewer v;
  v.resize(400, 300);
  Open(v, html);
  EXPECT_EQ(v.Document().FindText(0, "", false), -1);
  EXPECT_EQ(v.Document().FindText(0, "", true), -1);
  struct Case {
    std::string text;
    bool found;
  } cases[] = {
      {"", false},
      {std::string(256, 'a'), false},  // longer than a search text may be
      {std::string(100000, 'a'), false},
      {std::string(255, 'a'), true},
      {std::string(255, 'A'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    v.Document().SelStart = v.Document().SelEnd = -1;
    v.CaretPos = 0;
    EXPECT_EQ(v.SearchText(c.text, false), c.found);
    if (c.found) {
      EXPECT_EQ(v.Document().SelEnd - v.Document().SelStart, int(c.text.size()));
      EXPECT_EQ(v.CaretPos, v.Document().SelEnd);
    } else {
      EXPECT_EQ(v.Document().SelStart, -1);  // the selection stays
      EXPECT_EQ(v.CaretPos, 0);
    }
  }
}

// Load calls with nothing sensible to load leave an empty page or report
// the file error; the viewer stays usable.
TEST_F(ViewerBadInput, OddLoadCalls) {
  const std::string dir = ::testing::TempDir();
  struct Case {
    const char* name;
    std::function<void(TDocViewer&)> load;
    bool raises;
  } cases[] = {
      {"null buffer", [](TDocViewer& v) { v.OpenBuffer(nullptr, 100); }, false},
      {"negative count", [](TDocViewer& v) { v.OpenBuffer("<p>x</p>", -5); }, false},
      {"no strings", [](TDocViewer& v) { v.OpenStrings({}); }, false},
      {"failed stream",
       [](TDocViewer& v) {
         std::istringstream in("<p>x</p>");
         in.setstate(std::ios::badbit);
         v.OpenStream(in);
       },
       false},
      {"empty file name", [](TDocViewer& v) { v.OpenFile(""); }, false},
      {"a folder", [&dir](TDocViewer& v) { v.OpenFile(dir); }, true},
      {"a folder as text", [&dir](TDocViewer& v) { v.OpenTextFile(dir); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocViewer v;
    v.resize(300, 200);
    Open(v, "<p>old page</p>");
    bool raised = false;
    try {
      c.load(v);
    } catch (const std::exception&) {
      raised = true;
    }
    if (!c.raises) {
      EXPECT_FALSE(raised);
    }
    EXPECT_FALSE(v.Processing());
    EXPECT_EQ(v.ScrollTop(), 0);
    v.PaintPanel()->grab();
    Open(v, "<p>next page</p>");  // still usable
    EXPECT_GE(v.Document().FindText(0, "next page", true), 0);
  }
}

// A line of tens of thousands of characters is drawn only where it meets the
// clip, with every character where a full draw would put it.
TEST_F(ViewerBadInput, ALongLineIsDrawnWhereItMeetsTheClip) {
  std::string line;
  for (int i = 0; line.size() < 20000; ++i) line += std::to_string(i) + "-";
  TFixedFontSystem fonts;
  TSectionList doc(fonts);
  doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080, 0xFF0000,
                  clBlack, 12);
  const std::string html = "<pre>" + line + "</pre>";
  ParseHtmlString(doc, html);
  TFixedSurface surface(800, 600);
  int maxWidth = 0, curs = 0;
  doc.LayOut(surface, 0, 400, 600, maxWidth, curs);
  // The first characters of the line, then a window far to the right.
  struct Drawn {
    int x = 0;
    std::string text;
  };
  auto paint = [&](int left, int right) {
    surface.ClearCalls();
    PaintDocument(doc, surface, TRect{left, 0, right, 100}, 0, 0, 400, 1 << 20);
    Drawn d;
    for (const std::string& call : surface.Calls()) {
      if (call.rfind("text ", 0) != 0) continue;
      const size_t text = call.find(' ', call.find(" clip ") + 6);  // after the clip rectangle
      d.x = std::stoi(call.substr(5));
      d.text = call.substr(text + 1);
    }
    return d;
  };
  const Drawn start = paint(0, 800);
  ASSERT_TRUE(surface.Font());
  const int advance = surface.Font()->Advance('0');  // the fixed font gives every byte one width
  ASSERT_EQ(advance, surface.Font()->Advance('-'));
  ASSERT_EQ(start.text, line.substr(0, start.text.size()));
  EXPECT_LT(start.text.size(), line.size());  // not the whole line for a small clip
  EXPECT_GE(start.x + int(start.text.size()) * advance, 800);
  const int end = start.x + int(line.size()) * advance;
  for (int left : {3000, end / 2 + 7, end - 200}) {
    SCOPED_TRACE(left);
    const Drawn window = paint(left, left + 300);
    ASSERT_FALSE(window.text.empty());
    ASSERT_EQ((window.x - start.x) % advance, 0);
    const size_t first = size_t((window.x - start.x) / advance);
    EXPECT_EQ(window.text, line.substr(first, window.text.size()));
    EXPECT_LE(window.x, left);
    EXPECT_GE(window.x + int(window.text.size()) * advance, std::min(left + 300, end));
  }
}

// Searches that fail part-way and must resume inside the failed attempt
// (the search runs in linear time, so it must not skip a real match).
TEST_F(ViewerBadInput, FindResumesInsideAFailedPartialMatch) {
  struct Case {
    std::string page, text;
    bool matchCase;
    int offset;  // of the match in the paragraph, -1 for none
  } cases[] = {
      {"aaab", "aab", true, 1},          {"ababac", "abac", true, 2},
      {"AbAbAc", "abac", false, 2},      {"aabaabaaab", "aabaaab", true, 3},
      {"xyxyxz", "XYXZ", false, 2},      {"xyxyxz", "XYXZ", true, -1},
      {"abcabd", "abd", false, 3},       {"aaaa", "aaaaa", false, -1},
      {"\xE0\xE0\xC1", "\xC0\xE1", false, 1},  // Cyrillic letters in either case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page + " / " + c.text);
    const std::string html = "<html><body><p>" + c.page + "</p></body></html>";
    TDocViewer v;
    Open(v, html);
    const int start = v.Document().FindText(0, c.page, true);
    ASSERT_GE(start, 0);
    const int found = v.Document().FindText(0, c.text, c.matchCase);
    EXPECT_EQ(found, c.offset < 0 ? -1 : start + c.offset);
  }
}

}  // namespace
}  // namespace kniga::test
