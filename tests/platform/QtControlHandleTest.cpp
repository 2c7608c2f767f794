/*
 * Tests a handle that moves, shows and hides a Qt widget and reports its focus, then the
 * conversion between code-page bytes and QString. The lifetime test follows its widget through a
 * QPointer, which turns null once the widget is destroyed.
 */
#include "platform/QtControlHandle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "QtTestApp.h"
#include "platform/TextConvert.h"

namespace kniga {
namespace {

TEST(QtControlHandleTest, PlacesShowsAndReportsFocus) {
  test::EnsureQtApp();
  QWidget page;
  page.resize(300, 200);
  auto* edit = new QLineEdit(&page);
  auto* button = new QPushButton(&page);
  TQtControlHandle editHandle(edit), buttonHandle(button);
  editHandle.SetBounds(10, 20, 100, 24);
  // A width of -3 must come out as 0.
  buttonHandle.SetBounds(5, 5, -3, 30);
  EXPECT_EQ(edit->geometry(), QRect(10, 20, 100, 24));
  EXPECT_EQ(button->geometry().width(), 0);

  // A child counts as visible only while its parent is shown, so the page comes first.
  page.show();
  editHandle.SetVisible(false);
  EXPECT_FALSE(edit->isVisible());
  editHandle.SetVisible(true);
  EXPECT_TRUE(edit->isVisible());

  QApplication::setActiveWindow(&page);
  edit->setFocus();
  QApplication::processEvents();
  if (!edit->hasFocus()) GTEST_SKIP() << "the platform gives no focus to windows";
  EXPECT_TRUE(editHandle.HasFocus());
  EXPECT_FALSE(buttonHandle.HasFocus());
}

TEST(QtControlHandleTest, OutlivedWidgetsAndDeletionAreSafe) {
  test::EnsureQtApp();
  QPointer<QLineEdit> edit;
  {
    auto page = std::make_unique<QWidget>();
    edit = new QLineEdit(page.get());
    TQtControlHandle handle(edit);
    page.reset();  // the parent takes the widget with it first
    // The QLineEdit is gone by now, so these calls must do nothing and HasFocus must answer false.
    handle.SetBounds(1, 2, 3, 4);
    handle.SetVisible(true);
    EXPECT_FALSE(handle.HasFocus());
  }
  QWidget page;
  {
    edit = new QLineEdit(&page);
    TQtControlHandle handle(edit);
  }
  // The handle's widget leaves through the event loop.
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->isHidden());
  // No event loop runs here, so the deferred deletion is delivered by hand; until then the widget
  // is only hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(edit);
}

TEST(TextConvertTest, BytesBecomeTextAndBack) {
  const std::string cp1251("\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xC6!", 11);  // "Привет, ёЖ!"
  EXPECT_EQ(ToQString(cp1251, 1251), QString::fromUtf8("Привет, ёЖ!"));
  EXPECT_EQ(FromQString(QString::fromUtf8("Привет, ёЖ!"), 1251), cp1251);
  // Other pages put the same letters at other bytes.
  EXPECT_EQ(ToQString("\xF0\xD2", 20866), QString::fromUtf8("Пр"));
  EXPECT_EQ(ToQString("\x8F\xE0", 866), QString::fromUtf8("Пр"));
  // What the page cannot hold becomes '?', a surrogate pair one '?'.
  EXPECT_EQ(FromQString(QString::fromUtf8("a€中😀b"), 1251), "a\x88??b");
  // The explicit length keeps the zero byte, which would otherwise end the string at once.
  EXPECT_EQ(ToQString(std::string_view("\0x", 2), 1251).size(), 2);
}

}  // namespace
}  // namespace kniga
