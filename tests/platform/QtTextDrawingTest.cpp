// Painted text must take exactly the room that measuring gave it: layout
// breaks lines and places runs by the advance tables alone.
#include <gtest/gtest.h>

#include <QPainter>

#include "QtTestApp.h"
#include "base/FixedSurface.h"
#include "platform/QtFontSystem.h"
#include "platform/QtSurface.h"

namespace kniga {
namespace {

constexpr unsigned kWhite = 0xFFFFFF;

class QtTextDrawingTest : public ::testing::Test {
 protected:
  // gtest runs this before it constructs the first fixture, so the application already exists when
  // the fonts member is created.
  static void SetUpTestSuite() { test::EnsureQtApp(); }
  TQtFontSystem fonts{96};
  // In Windows-1251 every character is one byte, so the loops below that go char by char also go
  // character by character.
  const std::string pangram = test::Cp1251("Съешь же ещё этих мягких французских булок, да выпей чаю!");

  // Gives a surface of w by h pixels filled with white, so that any pixel other than kWhite was
  // put there by the test. The white brush stays selected until a test sets another.
  static std::unique_ptr<TQtSurface> Page(int w, int h) {
    auto s = std::make_unique<TQtSurface>(w, h);
    s->SetBrush(clWhite);
    s->FillRect({0, 0, w, h});
    return s;
  }
};

struct FontCase {
  const char* name;
  double size;
  uint8_t style;
};
const FontCase kFaces[] = {
    {"Times New Roman", 12, 0}, {"Times New Roman", 10, fsBold}, {"Arial", 12, 0},
    {"Arial", 18, fsBold},      {"Courier New", 10, 0},         {"Verdana", 9, 0},
    {"Times New Roman", 14, fsItalic}, {"Arial", 11, fsBold | fsItalic},
};

// Paints the pangram once in a single call and once byte by byte, moving the pen by each byte's
// advance. The two images must be equal pixel for pixel, so a run may not be kerned, joined or
// rounded differently from its single characters.
TEST_F(QtTextDrawingTest, OneRunPaintsLikeItsBytesAtTheirAdvances) {
  for (const FontCase& fc : kFaces) {
    SCOPED_TRACE(std::string(fc.name) + " " + std::to_string(fc.size));
    const FontRef font = fonts.CreateFont({fc.name, fc.size, fc.style, 204});
    auto whole = Page(900, 50), pieces = Page(900, 50);
    whole->SetFont(font, clBlack);
    pieces->SetFont(font, clBlack);
    whole->TextOut(7, 35, pangram.data(), pangram.size(), false);
    int x = 7;
    for (char c : pangram) {
      pieces->TextOut(x, 35, &c, 1, false);
      // Cyrillic bytes are above 127 and negative where char is signed. The cast turns them into
      // the table index 0 to 255.
      x += font->Advance(uint8_t(c));
    }
    // The pen started at 7, so x - 7 is the sum of the advances, and TextWidth must return that
    // same sum.
    EXPECT_EQ(x - 7, font->TextWidth(pangram));
    EXPECT_TRUE(whole->Image() == pieces->Image());
  }
}

TEST_F(QtTextDrawingTest, CharactersTheFaceLacksComeFromAFallbackAtTheirAdvances) {
  // Liberation Serif has no Arabic; DejaVu Sans does. Windows-1256: C7 alef, E4 lam.
  const FontRef ref = fonts.CreateFont({"Times New Roman", 14, 0, 178});
  const auto* font = dynamic_cast<const TQtFontFace*>(ref.get());
  ASSERT_TRUE(font);
  // Index 0 is the requested face itself and 1 the first fallback. The assertion on 0xC7 makes
  // sure that the rest of the test really mixes two fonts in one run.
  EXPECT_EQ(font->FontIndexOf('a'), 0);
  ASSERT_EQ(font->FontIndexOf(0xC7), 1);
  EXPECT_GT(font->Advance(0xC7), 0);
  // The literal is cut after each escape because b and c are hex digits: "\xC7b" would be read as
  // one escape that is too large for a char.
  const std::string mixed("a\xC7" "b\xE4" "c");
  auto whole = Page(200, 40), pieces = Page(200, 40);
  whole->SetFont(ref, clBlack);
  pieces->SetFont(ref, clBlack);
  whole->TextOut(5, 30, mixed.data(), mixed.size(), false);
  int x = 5;
  for (char c : mixed) {
    pieces->TextOut(x, 30, &c, 1, false);
    x += font->Advance(uint8_t(c));
  }
  EXPECT_TRUE(whole->Image() == pieces->Image());
  auto alone = Page(60, 40);
  alone->SetFont(ref, clBlack);
  alone->TextOut(5, 30, "\xC7", 1, false);
  // An image without ink gives Left -1, so this checks both that the fallback glyph is drawn and
  // that none of it lies left of the pen.
  EXPECT_GE(test::InkColumns(alone->Image(), kWhite).Left, 5);
}

// Looks for ink outside the room the layout reserves for a run. On the left none is allowed. On
// the right the last glyph may lean out by its InkOverrun, as slanted letters do.
TEST_F(QtTextDrawingTest, InkStaysWithinTheMeasuredWidth) {
  for (const FontCase& fc : kFaces) {
    SCOPED_TRACE(std::string(fc.name) + " " + std::to_string(fc.size));
    const auto* font = dynamic_cast<const TQtFontFace*>(fonts.CreateFont({fc.name, fc.size, fc.style, 204}).get());
    ASSERT_TRUE(font);
    const FontRef ref = fonts.CreateFont({fc.name, fc.size, fc.style, 204});
    auto page = Page(900, 50);
    page->SetFont(ref, clBlack);
    const int x = 20, width = font->TextWidth(pangram);
    page->TextOut(x, 35, pangram.data(), pangram.size(), false);
    const test::TInkSpan ink = test::InkColumns(page->Image(), kWhite);
    // A blank page gives -1 here. Stopping at that point keeps it apart from ink that merely
    // starts too far left.
    ASSERT_GE(ink.Left, 0);
    EXPECT_GE(ink.Left, x);
    EXPECT_LE(ink.Right, x + width + font->InkOverrun(uint8_t(pangram.back())));
    // ...and reaches the last glyph, so nothing was dropped at the end.
    EXPECT_GT(ink.Right, x + width - font->Advance(uint8_t(pangram.back())));
  }
}

// Opaque text must fill a box exactly as wide as the measured text and as high as ascent plus
// descent. The glyphs are white like the page, and the brush colour around them is what the scan
// finds.
TEST_F(QtTextDrawingTest, OpaqueTextFillsTheMeasuredCell) {
  const FontRef font = fonts.CreateFont({"Times New Roman", 12, 0, 204});
  const TFontMetrics& m = font->Metrics();
  auto page = Page(600, 60);
  const TColor red = MakeRGB(255, 0, 0);
  page->SetBrush(red);
  page->SetFont(font, clWhite);  // glyphs vanish into the page; the cell shows
  page->TextOut(10, 40, pangram.data(), pangram.size(), true);
  const QImage& img = page->Image();
  const int right = 10 + font->TextWidth(pangram);
  int left = -1, top = -1, rightSeen = -1, bottom = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) != kWhite) {
        // Rows are scanned from the top, so the first hit fixes top and the last one bottom.
        // Columns start again in every row, so left and rightSeen need a minimum and a maximum.
        if (left < 0 || x < left) left = x;
        if (top < 0) top = y;
        rightSeen = std::max(rightSeen, x + 1);
        bottom = y + 1;
      }
  EXPECT_EQ(left, 10);
  EXPECT_EQ(rightSeen, right);
  // The y given to TextOut is the baseline. With an ascent of 11 and a descent of 3, rows 29 to 42
  // would be filled, and bottom, being one past the last row, would be 43.
  EXPECT_EQ(top, 40 - m.Ascent);
  EXPECT_EQ(bottom, 40 + m.Descent);
}

TEST_F(QtTextDrawingTest, UnderlineAndStrikeOutSpanTheMeasuredWidth) {
  for (uint8_t style : {uint8_t(fsUnderline), uint8_t(fsStrikeOut)}) {
    const FontRef ref = fonts.CreateFont({"Arial", 12, style, 204});
    const auto* font = dynamic_cast<const TQtFontFace*>(ref.get());
    auto page = Page(600, 60);
    page->SetFont(ref, clBlack);
    const std::string word = test::Cp1251("ёлка ");  // ends in a space: the line still runs to the end
    page->TextOut(10, 40, word.data(), word.size(), false);
    // Both offsets count downwards from the baseline at 40. Only this one row is looked at, so the
    // thickness of the line is not tested.
    const int row = 40 + (style == fsUnderline ? font->UnderlineOffset() : font->StrikeOutOffset());
    const int width = font->TextWidth(word);
    const QImage& img = page->Image();
    // Every column from 10 to 10 + width - 1 must be black, under the trailing space as well. The
    // two checks after the loop make sure that the line neither starts a pixel early nor ends a
    // pixel late.
    for (int x = 10; x < 10 + width; ++x) ASSERT_EQ(img.pixel(x, row) & 0xFFFFFF, 0u) << x;
    EXPECT_EQ(img.pixel(9, row) & 0xFFFFFF, kWhite);
    EXPECT_EQ(img.pixel(10 + width, row) & 0xFFFFFF, kWhite);
  }
}

// First lets the call's own clip cut an opaque run, then combines it with a clip set on the
// surface.
TEST_F(QtTextDrawingTest, ClipRectangleBoundsTheText) {
  const FontRef font = fonts.CreateFont({"Courier New", 12, 0, 204});
  auto page = Page(600, 60);
  page->SetFont(font, clBlack);
  const TRect clip{40, 10, 90, 50};
  page->SetBrush(MakeRGB(0, 0, 255));
  // The text starts at 10, left of the clip's edge at 40, and is opaque, so both the blue
  // background and the glyphs have to be cut.
  page->TextOut(10, 40, pangram.data(), pangram.size(), true, &clip);
  const QImage& img = page->Image();
  int inside = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const bool ink = (img.pixel(x, y) & 0xFFFFFF) != kWhite;
      if (!clip.Contains(x, y)) {
        ASSERT_FALSE(ink) << x << "," << y;
      }
      inside += ink;
    }
  // Without this check a page on which nothing was drawn would pass the loop above.
  EXPECT_GT(inside, 0);
  // A surface clip and the call's clip both hold.
  auto page2 = Page(600, 60);
  page2->SetFont(font, clBlack);
  const TRect surfaceClip{0, 0, 60, 60};
  page2->SetClip(&surfaceClip);
  page2->TextOut(10, 40, pangram.data(), pangram.size(), false, &clip);
  page2->SetClip(nullptr);
  const test::TInkSpan ink = test::InkColumns(page2->Image(), kWhite);
  // The surface clip ends at 60 and the call's clip begins at 40, so ink may lie in columns 40 to
  // 59 only. If either clip replaced the other, ink could show outside that range.
  EXPECT_GE(ink.Left, 40);
  EXPECT_LE(ink.Right, 60);
}

TEST_F(QtTextDrawingTest, PainterSurfaceKeepsTheCallersClip) {
  QImage target(300, 40, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&target);
    painter.setClipRect(0, 0, 50, 40);
    TQtSurface s(&painter, 300, 40);
    s.SetFont(fonts.CreateFont({"Arial", 12, 0, 204}), clBlack);
    const TRect clip{20, 0, 300, 40};
    s.TextOut(5, 30, pangram.data(), pangram.size(), false, &clip);
  }
  const test::TInkSpan ink = test::InkColumns(target, kWhite);
  // The caller's painter allows columns 0 to 49 and the call's clip starts at 20, which leaves 20
  // to 49. Ink beyond column 40 shows that the caller's area was not cut down further.
  EXPECT_GE(ink.Left, 20);
  EXPECT_LE(ink.Right, 50);
  EXPECT_GT(ink.Right, 40);
  TQtSurface none(nullptr, 10, 10);  // no painter: a surface that draws nothing
  none.SetFont(fonts.CreateFont({"Arial", 12, 0, 204}), clBlack);
  none.TextOut(0, 5, "x", 1, true);
  none.FillRect({0, 0, 5, 5});
  // The surface reports width 0 although 10 was asked for.
  EXPECT_EQ(none.Width(), 0);
}

TEST_F(QtTextDrawingTest, FacesFromAnotherFontSystemStillDrawAtTheirAdvances) {
  TFixedFontSystem fixed;
  const FontRef font = fixed.CreateFont({"Arial", 12, fsUnderline, 204});
  auto page = Page(600, 40);
  page->SetFont(font, clBlack);
  const std::string word = test::Cp1251("Проверка");
  page->TextOut(10, 30, word.data(), word.size(), false);
  // The underline runs exactly across the measured width...
  const QImage& img = page->Image();
  // The underline lies half the descent below the baseline, but at least one pixel: a descent of 5
  // gives row 32, a descent of 1 gives row 31.
  const int row = 30 + std::max(1, font->Metrics().Descent / 2), width = font->TextWidth(word);
  for (int x = 10; x < 10 + width; ++x) ASSERT_EQ(img.pixel(x, row) & 0xFFFFFF, 0u) << x;
  EXPECT_EQ(img.pixel(10 + width, row) & 0xFFFFFF, kWhite);
  // ...and the glyphs sit in it, give or take a stand-in glyph's pixel.
  const test::TInkSpan ink = test::InkColumns(img, kWhite);
  EXPECT_EQ(ink.Left, 10);
  EXPECT_LE(ink.Right, 10 + width + 2);
}

TEST_F(QtTextDrawingTest, ControlCodesAndOddInputDrawNothingExtra) {
  const FontRef font = fonts.CreateFont({"Arial", 12, 0, 204});
  auto page = Page(200, 40);
  page->SetFont(font, clBlack);
  const std::string controls("\x01\x04\x07\x08\x0D", 5);
  page->TextOut(10, 30, controls.data(), controls.size(), false);
  page->TextOut(10, 30, nullptr, 3, false);
  page->TextOut(-2000000000, 30, pangram.data(), pangram.size(), false);
  page->TextOut(2000000000, 2000000000, pangram.data(), pangram.size(), true);
  // Covers the four calls above together: control codes, a null pointer with a count of 3, and
  // positions so far out that no part of the text meets the page. The last of them is opaque, so
  // its background must stay away too.
  EXPECT_EQ(test::InkColumns(page->Image(), kWhite).Left, -1);
  // A long line far to the left still shows its visible end.
  std::string longLine(100000, 'x');
  // Puts the end of the line at column 150. With an advance of 7 the text would be 700000 wide and
  // start at -699850, so a surface that skips what is out of sight must still place the tail
  // exactly.
  const int start = 150 - font->TextWidth(longLine);
  page->TextOut(start, 30, longLine.data(), longLine.size(), false);
  const test::TInkSpan ink = test::InkColumns(page->Image(), kWhite);
  EXPECT_EQ(ink.Left, 0);
  EXPECT_LE(ink.Right, 150 + 1);
  EXPECT_GT(ink.Right, 145);
}

}  // namespace
}  // namespace kniga
