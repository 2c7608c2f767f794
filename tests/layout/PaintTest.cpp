// Painting of text sections and the document, and the hit tests that read
// back what painting recorded.
#include <gtest/gtest.h>

#include "DocBuilder.h"
#include "layout/DocumentPaint.h"
#include "layout/DrawList.h"
#include "layout/TextHits.h"

namespace kniga::test {
namespace {

// A picture that records where it was painted.
class TRecordingPicture : public TFloatingObj, public TPaintedObject {
 public:
  // The log is only borrowed, so it must outlive the picture and its duplicates, which write to
  // the same one.
  TRecordingPicture(TObjAlign align, int w, int h, std::vector<std::string>* log) : log_(log) {
    FAlign = align;
    FFullWidth = w;
    FFullHeight = h;
  }
  void Paint(TSurface& s, int x, TFontObj*, int baselineY, int lineTopY) override {
    log_->push_back("picture x=" + std::to_string(x) + " top=" + std::to_string(lineTopY));
    // The fill also leaves an entry in the surface's own call list, which lets a test compare the
    // order of pictures and text.
    s.FillRect({x, lineTopY, x + FFullWidth, lineTopY + FFullHeight});
  }
  std::unique_ptr<TFloatingObj> Duplicate(TSectionList*) const override {
    return std::make_unique<TRecordingPicture>(FAlign, FFullWidth, FFullHeight, log_);
  }

 private:
  std::vector<std::string>* log_;
};

// Keeps the painting order, so the index of an entry tells which run came first.
std::vector<std::string> TextCalls(const TFixedSurface& s) {
  std::vector<std::string> out;
  for (const std::string& c : s.Calls())
    if (c.rfind("text ", 0) == 0) out.push_back(c);
  return out;
}

// Earlier calls are cleared first, so a test sees those of the latest painting only. The document
// must have been laid out before.
void Paint(TDocBuilder& b, TRect clip = {0, 0, 800, 600}) {
  b.Surface.ClearCalls();
  PaintDocument(*b.Doc, b.Surface, clip, 0, 0, b.Width, 6000);
}

// Gives the painted text only if that has no blanks, since it cuts after the last one in the call.
std::string Tail(const std::string& call) { return call.substr(call.rfind(' ') + 1); }

TEST(SectionPaint, RunsSplitAtTheSelectionWhichIsPaintedOpaqueInSwappedColours) {
  TDocBuilder b;
  b.Run("text abcdef");
  Paint(b);
  ASSERT_EQ(TextCalls(b.Surface).size(), 1u);
  EXPECT_EQ(TextCalls(b.Surface)[0].find(" on "), std::string::npos);  // transparent

  const int start = [&] {
    char c;
    TSectionBase* owner = nullptr;
    for (int i = 0; i < 100; ++i)
      if (b.Doc->CharAtCursor(i, c, owner) && c == 'a') return i;
    return -1;
  }();
  ASSERT_GE(start, 0);
  // The end is exclusive: start + 2 to start + 4 selects "c" and "d", which splits the run into
  // three.
  b.Doc->SelStart = start + 2;
  b.Doc->SelEnd = start + 4;
  Paint(b);
  const auto calls = TextCalls(b.Surface);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(Tail(calls[0]), "ab");
  EXPECT_EQ(Tail(calls[1]), "cd");
  EXPECT_EQ(Tail(calls[2]), "ef");
  // Black text selected: painted on black in white.
  EXPECT_NE(calls[1].find("#FFFFFF on #000000"), std::string::npos) << calls[1];
  EXPECT_EQ(calls[2].find(" on "), std::string::npos);
  // The runs follow one another without gaps.
  const int x0 = std::stoi(calls[0].substr(5)), x1 = std::stoi(calls[1].substr(5));
  // The x follows the five characters of "text " and stoi stops at the comma after it. "ab" is two
  // characters wide, so "cd" must start two advances further on.
  EXPECT_EQ(x1 - x0, 2 * FixedMetrics::Advance(12, false));

  // An end before the start selects nothing.
  b.Doc->SelStart = start + 4;
  b.Doc->SelEnd = start + 2;
  Paint(b);
  EXPECT_EQ(TextCalls(b.Surface).size(), 1u);
}

// Marked stretches are painted opaque on the mark colour in the text's own
// colour; the selection wins where both lie, and light text gets a dark
// mark.
TEST(SectionPaint, HitMarksArePaintedUnderTheirTextApartFromTheSelection) {
  TDocBuilder b;
  b.Run("text abcabcab\nblock p\npush span style=\"color:white\"\ntext zab\npop span\nend");
  std::vector<int> hits;
  FindAllText(*b.Doc, "ab", false, [&](int at) {
    hits.push_back(at);
    return true;
  });
  ASSERT_EQ(hits.size(), 4u);
  // A mark is a start and an exclusive end, like the selection, so two characters need at + 2.
  for (int at : hits) b.Doc->HitMarks.push_back({at, at + 2});
  // The second hit is both marked and selected, and is therefore expected in the selection's
  // colours.
  b.Doc->SelStart = hits[1];
  b.Doc->SelEnd = hits[1] + 2;
  Paint(b);
  std::vector<std::string> pieces;
  // Cutting at the first "#" drops the position and leaves the text colour, the background if
  // there is one, and the text.
  for (const std::string& c : TextCalls(b.Surface)) pieces.push_back(c.substr(c.find('#')));
  const std::vector<std::string> expected = {
      "#000000 on #FFE98A ab", "#000000 c", "#FFFFFF on #000000 ab", "#000000 c",
      "#000000 on #FFE98A ab", "#FFFFFF z", "#FFFFFF on #806000 ab"};
  EXPECT_EQ(pieces, expected);

  // Without marks the runs are whole again.
  b.Doc->HitMarks.clear();
  b.Doc->SelStart = b.Doc->SelEnd = 0;
  Paint(b);
  // One run for each of the two paragraphs: the splits came from the marks and the selection
  // alone.
  EXPECT_EQ(TextCalls(b.Surface).size(), 2u);
}

TEST(SectionPaint, NonBreakingSpacesPaintAsSpacesAndATrailingSpaceIsNotPainted) {
  TDocBuilder b;
  b.Run("nobr\ntext a b\nendnobr\nspace\ntext c \nbr\ntext d");
  Paint(b);
  const auto calls = TextCalls(b.Surface);
  ASSERT_FALSE(calls.empty());
  std::string all;
  // The text starts after the blank that follows the colour, which holds because nothing here is
  // painted with a background. The "|" closes each run, so finding "a b c|" proves that nothing
  // was painted after the "c" in its run.
  for (const auto& c : calls) all += c.substr(c.find(' ', c.find('#')) + 1) + "|";
  EXPECT_EQ(all.find('\xA0'), std::string::npos) << all;
  EXPECT_NE(all.find("a b c|"), std::string::npos) << all;  // trailing space and break dropped
}

TEST(SectionPaint, DummyCaretIsAOnePixelBarAtTheCaret) {
  TDocBuilder b;
  b.Run("text abcdef");
  b.Doc->ShowDummyCaret = true;
  int y = 0, x = 0;
  char c;
  TSectionBase* owner = nullptr;
  int start = 0;
  while (!(b.Doc->CharAtCursor(start, c, owner) && c == 'a') && start < 50) ++start;
  // An empty selection is the caret; here it stands between "c" and "d".
  b.Doc->SelStart = b.Doc->SelEnd = start + 3;
  Paint(b);
  // The vertical position comes before the horizontal one in the arguments; only x is compared
  // with the bar.
  ASSERT_TRUE(b.Doc->CursorPoint(&b.Surface, start + 3, y, x));
  bool found = false;
  for (const std::string& call : b.Surface.Calls()) {
    if (call.rfind("fill ", 0) != 0) continue;
    int l, t, r, bt;
    ASSERT_EQ(std::sscanf(call.c_str(), "fill %d,%d,%d,%d", &l, &t, &r, &bt), 4) << call;
    // Other fills would not disturb the search: the bar is known by its width of one pixel and its
    // left edge at the caret.
    if (r - l == 1 && l == x) found = true;
  }
  EXPECT_TRUE(found);
  // Without the option no bar.
  b.Doc->ShowDummyCaret = false;
  Paint(b);
  // Nothing else on this page is painted as a fill, so a single one would mean that the bar is
  // still drawn.
  for (const std::string& call : b.Surface.Calls()) EXPECT_NE(call.rfind("fill ", 0), 0u) << call;
}

TEST(SectionPaint, NothingOutsideTheClipIsPaintedAndScrollingShiftsLines) {
  TDocBuilder b;
  std::string d;
  // Each text is followed by a break, which gives fifty lines, far more than the clip of 40 pixels
  // can show.
  for (int i = 0; i < 50; ++i) d += "text line" + std::to_string(i) + "\nbr\n";
  b.Run(d);
  Paint(b, {0, 0, 800, 40});
  const auto top = TextCalls(b.Surface);
  ASSERT_FALSE(top.empty());
  EXPECT_LT(top.size(), 5u);
  EXPECT_NE(top[0].find("line0"), std::string::npos);
  b.Doc->SetScrollOffset(200);
  Paint(b, {0, 0, 800, 40});
  const auto scrolled = TextCalls(b.Surface);
  ASSERT_FALSE(scrolled.empty());
  EXPECT_EQ(scrolled[0].find("line0"), std::string::npos);
  // This clip lies far below the last line, so no text at all may be painted.
  Paint(b, {0, 5000, 800, 5040});
  EXPECT_TRUE(TextCalls(b.Surface).empty());
}

TEST(SectionPaint, FloatingPictureAtLineStartPaintsAtTheLineTopAndLaterOneBelowTheLine) {
  TDocBuilder b;
  std::vector<std::string> log;
  b.OpenSection();
  // Objects cannot be added through description lines, so the section is opened and filled by
  // hand, and Finish and LayOut are called separately instead of Run.
  b.Section()->AddObject(std::make_unique<TRecordingPicture>(oaLeft, 20, 20, &log), 0);
  b.AppendText("aaa bbb ");
  b.Section()->AddObject(std::make_unique<TRecordingPicture>(oaRight, 20, 20, &log), 0);
  b.AppendText("ccc");
  // The pointer is taken while the section is still open, because Finish flushes it.
  TSection* s = b.Section();
  b.Finish();
  b.LayOut();
  Paint(b);
  ASSERT_EQ(log.size(), 2u);
  const LineRec& line = s->Lines[0];
  // DrawY lies below the space before the line, so that space is taken off to get the line's top.
  // The second picture comes after text on its line and has to start at the line's bottom, DrawY +
  // LineHt.
  const int lineTop = line.DrawY - line.SpaceBefore;
  EXPECT_EQ(log[0], "picture x=10 top=" + std::to_string(lineTop));
  EXPECT_NE(log[1].find("top=" + std::to_string(line.DrawY + line.LineHt)), std::string::npos) << log[1];
  // Pictures are painted after all the text.
  const auto& calls = b.Surface.Calls();
  ASSERT_GE(calls.size(), 3u);
  // Counted from the end, the two pictures are the last calls and the one before them is text.
  EXPECT_EQ(calls[calls.size() - 1].rfind("fill ", 0), 0u);
  EXPECT_EQ(calls[calls.size() - 2].rfind("fill ", 0), 0u);
  EXPECT_EQ(calls[calls.size() - 3].rfind("text ", 0), 0u);
}

TEST(HitTest, CursorLeftOfALineIsItsStartAndRightOfItIsAfterItsEnd) {
  TDocBuilder b;
  // Centring leaves room to the left of the text, so a point 5 pixels before it is still on the
  // page.
  b.Run("block p align=center\ntext abc\nend");
  Paint(b);
  const TSection* s = nullptr;
  char c;
  TSectionBase* owner = nullptr;
  int start = 0;
  while (!(b.Doc->CharAtCursor(start, c, owner) && c == 'a') && start < 50) ++start;
  s = static_cast<const TSection*>(owner);
  ASSERT_NE(s, nullptr);
  // The expected points are derived from the line record, so they hold wherever the centred line
  // ends up.
  const LineRec& l = s->Lines[0];
  const int y = l.DrawY + 2;
  int cx = 0, cy = 0, ch = 0;
  bool inText = true;
  EXPECT_EQ(b.Doc->CursorAtPoint(b.Surface, l.DrawXX - 5, y, cx, cy, ch, inText), start);
  EXPECT_FALSE(inText);
  const int adv = FixedMetrics::Advance(12, false);
  // A point 30 pixels past the third character gives the cursor behind it, start + 3, but does not
  // count as in the text.
  EXPECT_EQ(b.Doc->CursorAtPoint(b.Surface, l.DrawXX + 3 * adv + 30, y, cx, cy, ch, inText), start + 3);
  EXPECT_FALSE(inText);
  // Inside: the nearer side of the character wins.
  EXPECT_EQ(b.Doc->CursorAtPoint(b.Surface, l.DrawXX + adv + 1, y, cx, cy, ch, inText), start + 1);
  EXPECT_TRUE(inText);
  // Both points lie in "b": one pixel from its left side gives start + 1, one pixel from its right
  // side start + 2. The x handed back is that side of the character, not the point asked for.
  EXPECT_EQ(b.Doc->CursorAtPoint(b.Surface, l.DrawXX + 2 * adv - 1, y, cx, cy, ch, inText), start + 2);
  EXPECT_EQ(cx, l.DrawXX + 2 * adv);
  // CursorPoint answers the same place back; the end of the section has none.
  int px = 0, py = 0;
  ASSERT_TRUE(b.Doc->CursorPoint(&b.Surface, start + 2, py, px));
  EXPECT_EQ(px, l.DrawXX + 2 * adv);
  EXPECT_FALSE(b.Doc->CursorPoint(&b.Surface, start + 3, py, px));
}

TEST(HitTest, LinkUnderThePointAnswersItsUrlAndPlainTextNone) {
  TDocBuilder b;
  b.Run("text see \na next.htm\ntext here\nenda\ntext now");
  Paint(b);
  const auto calls = TextCalls(b.Surface);
  // The -1 stays if no run reads "here", and the assertion below then ends the test before a point
  // is derived from it.
  int linkX = -1, linkY = 0;
  for (const auto& c : calls)
    if (Tail(c) == "here") std::sscanf(c.c_str(), "text %d,%d", &linkX, &linkY);
  ASSERT_GE(linkX, 0);
  TInlineControl* ctl = nullptr;
  TUrlTarget link;
  // The point is taken from where the link's text was painted, 2 pixels to the right and 3 up, so
  // the document has to be painted first.
  EXPECT_TRUE(b.Doc->LinkAtPoint(b.Surface, linkX + 2, linkY - 3, ctl, link));
  EXPECT_EQ(link.Url, "next.htm");
  // The lookup also changes the document: a hit sets ActiveLink, and the miss over plain text
  // below clears it again.
  EXPECT_NE(b.Doc->ActiveLink, nullptr);
  EXPECT_FALSE(b.Doc->LinkAtPoint(b.Surface, 12, linkY - 3, ctl, link));
  EXPECT_EQ(b.Doc->ActiveLink, nullptr);
  EXPECT_FALSE(b.Doc->LinkAtPoint(b.Surface, linkX + 2, linkY + 500, ctl, link));
}

}  // namespace
}  // namespace kniga::test
