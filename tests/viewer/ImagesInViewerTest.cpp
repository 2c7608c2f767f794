// Pictures in the running viewer (offscreen platform): pages are loaded,
// the viewer is grabbed, and the painted pixels are checked. The pictures
// (tests/data/images-viewer, drawn by tools/make-viewer-image-fixtures.sh)
// use flat colours that neither the text nor the page uses, so each one is
// found on the grab by its colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <zlib.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/SectionList.h"
#include "platform/QtSurface.h"
#include "support/ManualTime.h"
#include "support/TestPaths.h"
#include "viewer/DocViewer.h"
#include "support/OffscreenApp.h"

namespace kniga::test {
namespace {

constexpr QRgb Red = 0xE02020, Blue = 0x2020E0, Green = 0x20A020, Brown = 0xA05020, Magenta = 0xC000C0,
               Orange = 0xFF8000, Purple = 0x8000FF, Teal = 0x00A0A0, Amber = 0xF0A000, Sky = 0x00A0F0;

std::string Picture(const std::string& name) { return DataDir() + "/images-viewer/" + name; }

class ImagesInViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    // The animations run on a clock the tests advance.
    viewer_ = std::make_unique<TDocViewer>(nullptr, &time_);
    viewer_->resize(500, 400);
    // Shown, as in the program: grabbing a hidden widget sends it a resize
    // event first, and every layout restarts the animations.
    viewer_->show();
  }

  void Load(const std::string& html) { viewer_->OpenBuffer(html.data(), int(html.size())); }

  // What the paint panel shows, in its own coordinates (which are the
  // document's, less the scroll position).
  QImage Grab() {
    const QImage whole = viewer_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = viewer_->PaintPanel()->mapTo(viewer_.get(), QPoint(0, 0));
    return whole.copy(QRect(at, viewer_->PaintPanel()->size()));
  }

  static QRect BoxOf(const QImage& img, QRgb color) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == color) box |= QRect(x, y, 1, 1);
    return box;
  }
  static int Count(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& pred) {
    int n = 0;
    const QRect c = r & img.rect();
    for (int y = c.top(); y <= c.bottom(); ++y)
      for (int x = c.left(); x <= c.right(); ++x) n += pred(img.pixel(x, y) & 0xFFFFFF);
    return n;
  }
  static bool Dark(QRgb c) { return qGray(c) < 110; }

  TManualTime time_;
  std::unique_ptr<TDocViewer> viewer_;  // made once the application exists
};

TEST_F(ImagesInViewerTest, InlineAndFloatingPicturesSitWhereTheTextPutsThem) {
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " text ";
  Load("<body><p><img src=\"" + Picture("float-left.gif") + "\" align=left><img src=\"" +
       Picture("float-right.gif") + "\" align=right>" + words + "</p><p>before <img src=\"" +
       Picture("inline.bmp") + "\"> after</p></body>");
  const QImage img = Grab();

  const QRect left = BoxOf(img, Green), right = BoxOf(img, Brown);
  ASSERT_EQ(left.size(), QSize(60, 50));
  ASSERT_EQ(right.size(), QSize(50, 40));
  // Whole blocks of their colour: no text was drawn over them.
  EXPECT_EQ(Count(img, left, [](QRgb c) { return c == Green; }), 60 * 50);
  EXPECT_EQ(Count(img, right, [](QRgb c) { return c == Brown; }), 50 * 40);
  EXPECT_LT(left.left(), 30);
  EXPECT_GT(right.right(), img.width() - 50);
  EXPECT_EQ(left.top(), right.top()) << "both start the first line, so both stand at its top";

  // Text runs between the floats, never beside them on the outer sides,
  // and takes the whole width again below the taller one.
  const QRect between(left.right() + 1, left.top(), right.left() - left.right() - 1, right.height());
  EXPECT_GT(Count(img, between, Dark), 100);
  EXPECT_EQ(Count(img, QRect(0, left.top(), left.left(), left.height()), Dark), 0);
  EXPECT_EQ(Count(img, QRect(right.right() + 1, right.top(), img.width(), right.height()), Dark), 0);
  EXPECT_GT(Count(img, QRect(0, left.bottom() + 4, left.right(), 40), Dark), 20);

  // The inline picture stands on the line of its words, in its own colours.
  const QRect red = BoxOf(img, Red), blue = BoxOf(img, Blue);
  ASSERT_EQ(red.size(), QSize(20, 30));
  ASSERT_EQ(blue.size(), QSize(20, 30));
  EXPECT_EQ(blue.left(), red.right() + 1);
  EXPECT_EQ(blue.top(), red.top());
  EXPECT_GT(red.top(), left.bottom());
  EXPECT_GT(Count(img, QRect(0, red.top(), red.left(), red.height()), Dark), 10);   // "before"
  EXPECT_GT(Count(img, QRect(blue.right() + 1, red.top(), 100, red.height()), Dark), 10);  // "after"
}

TEST_F(ImagesInViewerTest, TransparentPictureShowsTheBackgroundThroughItsClearPart) {
  const std::string img = "<img src=\"" + Picture("transparent.gif") + "\">";
  struct Case {
    const char* where;
    std::string page;
    QRgb background;
  } cases[] = {
      {"page background", "<body bgcolor=\"#00C0C0\">" + img + "</body>", 0x00C0C0},
      {"cell background", "<body><table><tr><td bgcolor=\"#F0F000\">" + img + "</td></tr></table></body>", 0xF0F000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Load(c.page);
    const QImage shot = Grab();
    const QRect square = BoxOf(shot, Magenta);
    ASSERT_EQ(square.size(), QSize(20, 20));
    // The picture is 40 x 40 with the square in its middle: the ten-pixel
    // ring around the square is the clear part, and shows the background.
    const QRect picture = square.adjusted(-10, -10, 10, 10);
    const QRgb bg = c.background;
    EXPECT_EQ(Count(shot, picture, [bg](QRgb p) { return p == bg; }), 40 * 40 - 20 * 20);
  }
}

// A PNG of three pixels, opaque, half and fully transparent orange, drawn
// 30 x 10 on a blue cell: the middle blends with the cell, the right part
// is the cell.
TEST_F(ImagesInViewerTest, PngOpacityBlendsWithWhatLiesBelow) {
  auto chunk = [](const char* kind, const std::string& data) {
    const std::string body = std::string(kind, 4) + data;
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    return be(uint32_t(data.size())) + body + be(crc);
  };
  const std::string raw("\0\xFF\x80\0\xFF\xFF\x80\0\x80\xFF\x80\0\0", 13);  // filter 0, RGBA x 3
  std::string z(compressBound(uLong(raw.size())), '\0');
  uLongf zn = uLongf(z.size());
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(z.data()), &zn, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size())),
            Z_OK);
  z.resize(zn);
  const std::string ihdr("\0\0\0\3\0\0\0\1\x08\x06\0\0\0", 13);
  const std::string file = ::testing::TempDir() + "/blend.png";
  WriteFile(file, "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", ""));
  Load("<body><table cellspacing=0 cellpadding=0><tr><td bgcolor=\"#0000FF\"><img src=\"" + file +
       "\" width=30 height=10></td></tr></table></body>");
  const QImage shot = Grab();
  const QRect opaque = BoxOf(shot, Orange);
  ASSERT_EQ(opaque.size(), QSize(10, 10));
  const QRgb half = shot.pixel(opaque.left() + 15, opaque.top() + 5);
  EXPECT_NEAR(qRed(half), 0x80, 2);
  EXPECT_NEAR(qGreen(half), 0x40, 2);
  EXPECT_NEAR(qBlue(half), 0x7F, 2);
  EXPECT_EQ(shot.pixel(opaque.left() + 25, opaque.top() + 5) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ImagesInViewerTest, AnimatedPictureAdvancesWithTheViewerTimer) {
  Load("<body><p>moving: <img src=\"" + Picture("animated.gif") + "\"></p></body>");
  auto frameColor = [&](QRect* where = nullptr) -> QRgb {
    const QImage shot = Grab();  // painting marks the picture as shown
    for (QRgb c : {Orange, Purple, Teal}) {
      const QRect box = BoxOf(shot, c);
      if (box.size() == QSize(30, 30)) {
        if (where) *where = box;
        return c;
      }
    }
    return 0xFFFFFFFF;
  };
  QRect first;
  ASSERT_EQ(frameColor(&first), Orange);

  // Frames change on the document's 50 ms timer, a painted picture at most
  // once per frame delay (300 ms); the first frame stays up for two delays.
  std::vector<QRgb> seen{Orange};
  std::vector<int> at;
  for (int ms = 50; ms <= 3000 && seen.size() < 4; ms += 50) {
    time_.Advance(50);
    QRect box;
    const QRgb now = frameColor(&box);
    if (now != seen.back()) {
      seen.push_back(now);
      at.push_back(ms);
      EXPECT_EQ(box, first) << "the frame is painted in the picture's place";
    }
  }
  EXPECT_EQ(seen, (std::vector<QRgb>{Orange, Purple, Teal, Orange})) << "three frames, then round again";
  EXPECT_EQ(at, (std::vector<int>{600, 900, 1200}));
}

TEST_F(ImagesInViewerTest, ClientSideMapAnswersTheLinkOfTheAreaUnderThePoint) {
  Load("<body><p><a href=\"outer.htm\"><img src=\"" + Picture("mapped.gif") +
       "\" usemap=\"#places\" border=0></a></p>"
       "<map name=\"places\"><area shape=rect coords=\"0,0,39,39\" href=\"left.htm\">"
       "<area shape=circle coords=\"60,20,15\" href=\"right.htm\" target=\"side\"></map></body>");
  const QImage shot = Grab();
  const QRect amber = BoxOf(shot, Amber), sky = BoxOf(shot, Sky);
  ASSERT_EQ(amber.size(), QSize(40, 40));
  ASSERT_EQ(sky.size(), QSize(40, 40));
  ASSERT_EQ(sky.left(), amber.right() + 1);

  // Panel coordinates to document coordinates.
  const int docX = amber.left() + viewer_->HScrollPos(), docY = amber.top() + viewer_->ScrollTop();
  TQtSurface surface(1, 1);
  struct Case {
    int x, y;  // inside the picture
    const char* url;
    const char* target;
  } cases[] = {
      {10, 10, "left.htm", ""},
      {39, 39, "left.htm", ""},
      {60, 20, "right.htm", "side"},
      {60, 35, "right.htm", "side"},
      {77, 2, nullptr, nullptr},  // in the picture and the link, but in no area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    TInlineControl* ctl = nullptr;
    TUrlTarget link;
    const bool found = viewer_->Document().LinkAtPoint(surface, docX + c.x, docY + c.y, ctl, link);
    if (!c.url) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(link.Url, c.url);
    EXPECT_EQ(link.Target, c.target);
  }
}

// The demo collection's illustrated page: its lamp animation runs in the
// viewer, and it is the only thing on the page that changes.
TEST_F(ImagesInViewerTest, DemoPicturePageAnimates) {
  viewer_->resize(800, 600);
  viewer_->OpenFile(SourceDir() + "/demo/catalogue/pictures.htm");
  const QImage before = Grab();
  QImage after = before;
  for (int ms = 0; ms < 10000 && after == before; ms += 100) {
    time_.Advance(100);
    after = Grab();
  }
  ASSERT_NE(after, before) << "nothing moved";
  QRect changed;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  EXPECT_LE(changed.width(), 96);  // the lamp picture's size
  EXPECT_LE(changed.height(), 72);
}

}  // namespace
}  // namespace kniga::test
