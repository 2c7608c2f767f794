// The skin's widgets and pictures: which picture an image button shows,
// its crop outline, clicks, the checks on skin files, and drawing on a
// scaled screen.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <fstream>

#include "ShellFixture.h"
#include "shell/EzRgnBtn.h"
#include "shell/PlasmaForm.h"
#include "shell/Skin.h"

namespace kniga::test {
namespace {

using Slot = TEzRgnBtn::TPicSlot;

// One row of the table: which optional pictures are set, the button's state, and the slot
// expected. The idle picture is set in every case, as it is the fallback. The field over means
// where the mouse is when the check is made, so pressed without over is a press that began on the
// button and then moved off.
struct ButtonCase {
  const char* what;
  bool haveUp, haveDown, haveDisabled;
  bool enabled, over, pressed;
  Slot shown;
};

TEST(EzRgnBtn, ShowsThePictureForItsStateWithFallbacks) {
  EnsureApp();
  const ButtonCase cases[] = {
      {"at rest", true, true, true, true, false, false, TEzRgnBtn::PicIdle},
      {"mouse over", true, true, true, true, true, false, TEzRgnBtn::PicUp},
      {"pressed over it", true, true, true, true, true, true, TEzRgnBtn::PicDown},
      {"pressed, mouse moved off", true, true, true, true, false, true, TEzRgnBtn::PicIdle},
      {"disabled", true, true, true, false, false, false, TEzRgnBtn::PicDsbld},
      {"disabled under the mouse", true, true, true, false, true, false, TEzRgnBtn::PicDsbld},
      {"no hover picture", false, true, true, true, true, false, TEzRgnBtn::PicIdle},
      {"no pressed picture", true, false, true, true, true, true, TEzRgnBtn::PicIdle},
      {"no disabled picture", true, true, false, false, false, false, TEzRgnBtn::PicIdle},
  };
  // Each case gets its own window and button, so no picture or pressed state is left from the case
  // before.
  for (const ButtonCase& c : cases) {
    QWidget host;
    host.resize(100, 60);
    TEzRgnBtn b(&host, "b");
    b.move(10, 10);
    // Indexed by slot in the pixel check below, so the order has to follow the values of the
    // slots: idle, up, down, disabled.
    const QRgb colour[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    b.SetPicture(TEzRgnBtn::PicIdle, FlatPicture(20, 10, colour[0], false));
    if (c.haveUp) b.SetPicture(TEzRgnBtn::PicUp, FlatPicture(20, 10, colour[1], false));
    if (c.haveDown) b.SetPicture(TEzRgnBtn::PicDown, FlatPicture(20, 10, colour[2], false));
    if (c.haveDisabled) b.SetPicture(TEzRgnBtn::PicDsbld, FlatPicture(20, 10, colour[3], false));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 30000));
    b.setEnabled(c.enabled);
    // Starts with the pointer off the button, which covers x 10 to 29 and y 10 to 19 of the
    // window. Without this, a case at rest could depend on where the previous case left the mouse.
    QTest::mouseMove(&host, QPoint(90, 50));
    // A press has to start on the button even when the case ends with the mouse outside it.
    if (c.over || c.pressed) QTest::mouseMove(&b, QPoint(5, 5));
    if (c.pressed) QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    if (c.pressed && !c.over) QTest::mouseMove(&b, QPoint(30, 5));  // outside its 20 pixels
    // The slot reported and the pixel drawn are checked separately, so a right answer with a wrong
    // painting still fails.
    EXPECT_EQ(b.ShownSlot(), c.shown) << c.what;
    EXPECT_EQ(b.grab().toImage().pixel(2, 2), colour[c.shown]) << c.what;
    // Ends the press while the button still exists, so that the next case begins with no mouse
    // button held.
    if (c.pressed) QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
  }
}

// The counter is never reset: the first click raises it to 1, and each later click has to leave it
// there.
TEST(EzRgnBtn, ClicksCountOnlyWhenEnabledAndInsideTheOutline) {
  EnsureApp();
  QWidget host;
  host.resize(100, 60);
  TEzRgnBtn b(&host, "b");
  b.move(10, 10);
  b.SetPaintMode(TPaintMode::pmCrop);
  b.SetPicture(TEzRgnBtn::PicIdle, FlatPicture(20, 10, 0xFF336699, true));
  int clicks = 0;
  b.OnClick = [&](TEzRgnBtn*) { ++clicks; };
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 30000));
  // This click has to count first, or the unchanged counts after it would prove nothing about what
  // is refused. The same point is used again for the right button and for the disabled button, so
  // only the one condition differs.
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(10, 5));
  EXPECT_EQ(clicks, 1);
  // A key-coloured corner is outside the button, also for the mouse.
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(clicks, 1);
  b.setEnabled(false);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 5));
  EXPECT_EQ(clicks, 1);
}

TEST(EzRgnBtn, PaintModesCutOrKeyTheCornerColour) {
  EnsureApp();
  const QImage pic = FlatPicture(20, 10, 0xFF336699, true);
  // The outline leaves out the 2x2 key blocks and nothing else: (0, 0) and (19, 9) lie in opposite
  // corners, while (2, 0) is the first pixel of the top edge past its corner.
  const QRegion outline = OutlineOf(pic);
  EXPECT_FALSE(outline.contains(QPoint(0, 0)));
  EXPECT_FALSE(outline.contains(QPoint(19, 9)));
  EXPECT_TRUE(outline.contains(QPoint(2, 0)));
  EXPECT_TRUE(outline.contains(QPoint(10, 5)));

  struct ModeCase {
    TPaintMode mode;
    bool cornerShowsBackground;
    bool masked;
  } cases[] = {{TPaintMode::pmNormal, false, false},
               {TPaintMode::pmTransparent, true, false},
               {TPaintMode::pmCrop, true, true}};
  // The corner pixel alone cannot tell transparent from crop mode, since both let the green
  // background through; the widget's mask does, being set only for crop.
  for (const ModeCase& c : cases) {
    QWidget host;
    host.resize(40, 30);
    host.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    host.setPalette(pal);
    TEzRgnBtn b(&host, "b");
    b.SetPaintMode(c.mode);
    b.SetPicture(TEzRgnBtn::PicIdle, pic);
    b.move(5, 5);
    // Grabs the host and not the button, so that the background behind the corners is in the
    // picture. With the button at (5, 5), host pixel (5, 5) is its corner and (15, 10) is its
    // point (10, 5).
    const QImage shot = host.grab().toImage();
    EXPECT_EQ(shot.pixel(5, 5), c.cornerShowsBackground ? 0xFF00FF00u : SkinKey) << int(c.mode);
    EXPECT_EQ(shot.pixel(15, 10), 0xFF336699u) << int(c.mode);
    EXPECT_EQ(!b.mask().isEmpty(), c.masked) << int(c.mode);
  }
}

// A BMP file header declaring a size, with too few bytes behind it.
std::string BmpHeader(int width, int height) {
  // The 54 bytes are the file header of 14 and the picture header of 40. Only 16 bytes of filler
  // follow whatever the size, so a declared 120x20 at 24 bits lacks nearly all of its 7200 bytes
  // of pixels.
  std::string h(54, '\0');
  auto put = [&](int at, uint32_t v, int n) {
    // Writes the lowest byte first, as BMP stores numbers: 30000 is 0x7530 and becomes 30 75 00
    // 00.
    for (int i = 0; i < n; ++i) h[size_t(at + i)] = char((v >> (8 * i)) & 0xFF);
  };
  h[0] = 'B';
  h[1] = 'M';
  put(2, 54 + 16, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(width), 4);
  put(22, uint32_t(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  return h + std::string(16, '\x7f');
}

TEST(Skin, BadPicturesStopWithAMessageNamingTheFile) {
  EnsureApp();
  TCollection c;
  // A good picture, named in another letter case than on disk.
  c.WritePicture("Good", FlatPicture(4, 3, 0xFF010203, false));
  const QImage good = LoadSkinPicture(c.Path("interface/GOOD.BMP"), {100, 100});
  EXPECT_EQ(good.size(), QSize(4, 3));
  struct BadCase {
    const char* what;
    std::string bytes;  // empty: no file
    QSize max;
    const char* says;
  } cases[] = {
      {"missing", "", {100, 100}, "Cannot open file"},
      {"empty file", std::string("BM"), {100, 100}, "cannot be read"},
      {"zero size", BmpHeader(0, 0), {100, 100}, "empty (0x0"},
      {"corrupt", std::string("\x89PNG\r\n\x1a\nnot a picture at all, only words"), {100, 100}, "cannot be read"},
      {"corrupt header", std::string("BM\x01\x02garbage garbage garbage garbage garbage"), {100, 100}, "larger than"},
      {"huge declared", BmpHeader(30000, 30000), {MaxSkinSide, MaxSkinSide}, "30000x30000"},
      {"larger than allowed", BmpHeader(120, 20), {100, 100}, "120x20"},
  };
  // The loop variable must stay a reference, because the file number is its distance from the
  // start of the array: the third case uses interface/bad_2.bmp.
  for (const BadCase& bc : cases) {
    const std::string path = c.Path(std::string("interface/bad_") + std::to_string(&bc - cases) + ".bmp");
    // Write wants a path relative to the root, so the root and the slash after it are cut off.
    // With no bytes the file is not made, which is the missing case.
    if (!bc.bytes.empty()) c.Write(path.substr(c.Root().string().size() + 1), bc.bytes);
    try {
      // Only a TSkinError passes. Returning a picture reaches ADD_FAILURE, and another exception
      // type leaves the test body and fails it.
      LoadSkinPicture(path, bc.max);
      ADD_FAILURE() << bc.what << ": loaded";
    } catch (const TSkinError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(path), std::string::npos) << bc.what << ": " << message;
      EXPECT_NE(message.find(bc.says), std::string::npos) << bc.what << ": " << message;
    }
  }
}

TEST(PlasmaForm, SizesTheWindowAndDrawsWholePixelsOnAScaledScreen) {
  EnsureApp();
  QWidget window;
  TPlasmaForm form(&window);
  QImage skin(30, 20, QImage::Format_RGB32);
  // In a checkerboard every pixel differs from its direct neighbours, so smoothing or a shift by
  // one pixel would show.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) skin.setPixel(x, y, (x + y) % 2 ? 0xFF000000 : 0xFFFFFFFF);
  form.SetBitmap(skin);
  EXPECT_EQ(window.size(), QSize(30, 20));
  // Equal limits mean the user cannot resize the window away from the skin's size.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  // Drawn for a screen of twice the pixels: each skin pixel becomes a 2x2
  // block of the same colour, not a blur.
  QImage doubled(60, 40, QImage::Format_RGB32);
  // With a ratio of 2 the 60x40 image stands for 30x20 units, the form's own size, so it has to be
  // set before rendering.
  doubled.setDevicePixelRatio(2);
  form.render(&doubled);
  // Integer division maps each 2x2 block to one skin pixel: (4, 2) and (5, 3) both map to (2, 1),
  // whose sum 3 is odd and so black.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(doubled.pixel(x, y), skin.pixel(x / 2, y / 2)) << x << "," << y;
}

}  // namespace
}  // namespace kniga::test
