// The place a collection was left at and its bookmarks: kept per collection
// in the user's folders (here a temporary folder), restored by a new window,
// and harmless when their files are damaged or their pages gone.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ShellFixture.h"
#include "shell/BookmarkStore.h"
#include "shell/BookmarksWindow.h"
#include "shell/FullToolBar.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/PlaceStore.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "shell/FramePageView.h"
#include "viewer/DocViewer.h"

namespace kniga::test {
namespace {

// Builds 200 short paragraphs so the page is taller than the window and offsets such as 250 or 300
// can be reached. The title matters too: the bookmark test expects it as the new bookmark's name.
std::string LongPage() {
  std::string page = "<HTML><HEAD><TITLE>Long page</TITLE></HEAD><BODY>";
  for (int i = 0; i < 200; ++i) page += "<P>Paragraph " + std::to_string(i) + " of the long page.";
  return page + "</BODY></HTML>";
}

// Gives a test a temporary home and one ready collection. A test plays several runs of the program
// by saving the place in one window and calling Start again, so what the later window knows has to
// come from the files on disk.
class PlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    ASSERT_TRUE(home_.isValid());
    // The user's own folders are never touched: the window's defaults are
    // read from here.
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    // Both old values are read before either variable is overwritten, because TearDown puts them
    // back. A variable that was not set comes back empty, which the XDG rules treat as unset.
    oldData_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
    c_.Write("one/long.htm", LongPage());
  }
  void TearDown() override {
    // The windows go before the environment is put back, so a window being destroyed still finds
    // the temporary folders.
    forms_.clear();
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DATA_HOME", oldData_);
  }
  // A new window on the collection, as the program starts it: restored from
  // the last run unless a page is named.
  TForm1& Start(const TCollection& c, const std::string& named = {}) {
    // The vector holds pointers, so a window stays at its address when the vector grows.
    // References returned by earlier Start calls stay valid until forms_ is cleared.
    forms_.push_back(std::make_unique<TForm1>(QString::fromStdString(c.Root().string())));
    TForm1& f = *forms_.back();
    // EXPECT and not ASSERT in this method: a fatal assertion returns nothing, and this method has
    // to return a reference.
    EXPECT_TRUE(f.SettingsFolder.startsWith(home_.path())) << f.SettingsFolder.toStdString();
    EXPECT_TRUE(f.DataFolder.startsWith(home_.path())) << f.DataFolder.toStdString();
    f.FormCreate();
    EXPECT_TRUE(f.StartupError().isEmpty()) << f.StartupError().toStdString();
    // With a page named, RestoreLastPlace gets false: the window mode and zoom still come back,
    // but the named page is opened at its top. Both calls come before OpenStartPage, which acts on
    // what they set.
    if (!named.empty()) f.SetStartPage(QString::fromStdString(c.Path(named)));
    f.RestoreLastPlace(named.empty());
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.OpenStartPage();
    return f;
  }
  // A key typed where the window's keys go.
  static void Key(TForm1& f, Qt::Key key, Qt::KeyboardModifiers mods) {
    // Falls back to the window itself when no child has the focus. The cast gives both arms of the
    // conditional the same type.
    QTest::keyClick(f.focusWidget() ? f.focusWidget() : static_cast<QWidget*>(&f), key, mods);
  }
  std::string Shown(const TForm1& f, const TCollection& c) const {
    const std::string file = f.wb->CurrentFileName();
    // Cuts the root and the slash after it: with root "/tmp/abc" (8 characters),
    // "/tmp/abc/one/index.htm" is cut at 9 and gives "one/index.htm". The min keeps substr from
    // throwing when the name is shorter than that, as with no page open; the result is then empty.
    return file.substr(std::min(file.size(), c.Root().string().size() + 1));
  }
  // Asks a fresh store for its file name, so tests can plant or remove the file without knowing
  // how it is named. It relies on the environment from SetUp, which decides the config folder.
  QString PlaceFile(const TCollection& c) const {
    return TPlaceStore(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), c.Root().string()).File();
  }
  static void WriteFile(const QString& name, const QByteArray& bytes) {
    // QFile::open creates no folders, and a test may plant a file before any window has made its
    // folder.
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir home_;
  QByteArray oldConfig_, oldData_;
  TCollection c_;
  // Keeps every window of a test alive until the list is cleared, so an older window may still be
  // open while a newer one starts.
  std::vector<std::unique_ptr<TForm1>> forms_;
};

TEST_F(PlacesTest, NewWindowReopensThePageScrollAndModeLeft) {
  TForm1& first = Start(c_);
  EXPECT_EQ(Shown(first, c_), "one/index.htm");
  first.max_butClick();
  first.wb->OpenFile(c_.Path("one/long.htm"));
  first.wb->SetScrollPosition(300);
  // Proves the page is long enough to scroll to 300; with a clamped offset the comparison in the
  // second window would mean nothing.
  ASSERT_EQ(first.wb->ScrollPosition(), 300);
  ASSERT_TRUE(first.SaveLastPlace());
  EXPECT_TRUE(PlaceFile(c_).startsWith(first.SettingsFolder));
  EXPECT_TRUE(QFileInfo::exists(PlaceFile(c_)));

  TForm1& second = Start(c_);
  EXPECT_EQ(Shown(second, c_), "one/long.htm");
  EXPECT_EQ(second.wb->ScrollPosition(), 300);
  // At 100 % nothing is said about the zoom.
  EXPECT_TRUE(second.ZoomBadge() == nullptr || !second.ZoomBadge()->isVisible());
  EXPECT_TRUE(second.FullWindowMode());

  // A page named on the command line is opened instead; the mode still
  // comes back.
  TForm1& named = Start(c_, "three/other.htm");
  EXPECT_EQ(Shown(named, c_), "three/other.htm");
  EXPECT_EQ(named.wb->ScrollPosition(), 0);
  EXPECT_TRUE(named.FullWindowMode());
}

TEST_F(PlacesTest, FrameSetComesBackWithThePagesItsFramesHeld) {
  // The main frame holds a nested set; its inner frame exists only once
  // the outer one holds that set again.
  c_.Write("one/set.htm",
           "<HTML><FRAMESET COLS=\"30%,*\"><FRAME NAME=toc SRC=toc.htm><FRAME NAME=main SRC=first.htm>"
           "</FRAMESET></HTML>");
  c_.Write("one/inner.htm",
           "<HTML><FRAMESET ROWS=\"50%,*\"><FRAME NAME=top SRC=first.htm><FRAME NAME=bottom SRC=first.htm>"
           "</FRAMESET></HTML>");
  // The long text makes the contents and the second page taller than their frames, so that the
  // offsets 200 and 150 can be reached.
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "<P>line " + std::to_string(i);
  c_.Write("one/toc.htm", "<P>contents" + lines);
  c_.Write("one/first.htm", "<P>First page");
  c_.Write("one/second.htm", "<P>Second page" + lines);
  // Looks a frame up by its upper-case name, though the pages write the names in lower case. A
  // missing frame gives a text that no page path equals, so it cannot pass for a frame with
  // another page.
  auto framePage = [&](const TForm1& f, const std::string& name) {
    for (const auto& [frame, page] : f.wb->FramePages())
      if (frame == name) return page.substr(std::min(page.size(), c_.Root().string().size() + 1));
    return std::string("(no frame)");
  };
  TForm1& first = Start(c_);
  first.wb->OpenFile(c_.Path("one/set.htm"));
  ASSERT_TRUE(first.wb->LoadFramePage("MAIN", c_.Path("one/inner.htm")));
  ASSERT_TRUE(first.wb->LoadFramePage("BOTTOM", c_.Path("one/second.htm")));
  // Each frame comes back scrolled as it was, not only the active one.
  first.wb->SetFrameScroll("TOC", 200);
  first.wb->SetFrameScroll("BOTTOM", 150);
  // Gives -1 for a missing frame, which keeps it apart from a frame at its top. The later check
  // that TOP is at 0 therefore also proves that the nested set was rebuilt.
  auto scrollOf = [](const TForm1& f, const std::string& name) {
    for (const auto& [frame, y] : f.wb->FrameScrolls())
      if (frame == name) return y;
    return -1;
  };
  ASSERT_EQ(scrollOf(first, "TOC"), 200);
  ASSERT_EQ(scrollOf(first, "BOTTOM"), 150);
  ASSERT_TRUE(first.SaveLastPlace());

  TForm1& second = Start(c_);
  EXPECT_EQ(Shown(second, c_), "one/set.htm");
  EXPECT_EQ(framePage(second, "TOC"), "one/toc.htm");
  EXPECT_EQ(framePage(second, "MAIN"), "one/inner.htm");
  EXPECT_EQ(framePage(second, "BOTTOM"), "one/second.htm");
  EXPECT_EQ(scrollOf(second, "TOC"), 200);
  EXPECT_EQ(scrollOf(second, "BOTTOM"), 150);
  EXPECT_EQ(scrollOf(second, "TOP"), 0);

  // A frame's page that is gone leaves the frame as its set fills it.
  std::filesystem::remove(c_.Path("one/second.htm"));
  // Reads the same saved place again. The nested set still loads into MAIN, and BOTTOM falls back
  // to first.htm, the SRC that inner.htm gives it.
  TForm1& third = Start(c_);
  EXPECT_EQ(framePage(third, "MAIN"), "one/inner.htm");
  EXPECT_EQ(framePage(third, "BOTTOM"), "one/first.htm");
}

// The keys and Ctrl with the wheel step the zoom in both window modes; the
// zoom is kept with the collection's place, and a new window shows the
// page left at it, also when a page is named.
TEST_F(PlacesTest, ZoomStepsWithTheKeysAndWheelAndComesBack) {
  TForm1& first = Start(c_);
  first.wb->OpenFile(c_.Path("one/long.htm"));
  struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int zoom;
  } keys[] = {
      {Qt::Key_Equal, Qt::ControlModifier, 110},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 125},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 150},
      {Qt::Key_Minus, Qt::ControlModifier, 125},
      {Qt::Key_0, Qt::ControlModifier, 100},
      {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 90},
      {Qt::Key_Equal, Qt::NoModifier, 90},  // a plain key is the page's
  };
  // The rows build on each other from 100, so their order matters: 110, 125, 150, back to 125,
  // then Ctrl+0. That one must give 100, where a mere step down from 125 would give 110. The plain
  // key at the end leaves 90 as it is.
  for (const auto& k : keys) {
    Key(first, k.key, k.mods);
    EXPECT_EQ(first.wb->Zoom(), k.zoom) << k.key;
  }
  // Each step shows the level over the page for a moment.
  QLabel* badge = first.ZoomBadge();
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->isVisible());
  EXPECT_TRUE(badge->text().contains("90")) << badge->text().toStdString();
  // The page's rectangle is mapped into the window's coordinates, the ones the badge's geometry is
  // compared in.
  const QRect view(first.wb->Widget()->mapTo(&first, QPoint(0, 0)), first.wb->Widget()->size());
  EXPECT_TRUE(view.contains(badge->geometry())) << "the level shows over the page";
  // The 30 seconds are an upper limit; the wait runs the event loop and ends as soon as the badge
  // is hidden.
  QTRY_VERIFY_WITH_TIMEOUT(!badge->isVisible(), 30000);
  // The viewer of the page shown (the frame viewer keeps those of pages
  // left in its history too).
  auto viewerOf = [](TForm1& f) {
    const TFrameSet* set = dynamic_cast<TFramePageView&>(*f.wb).Viewer()->CurrentSet();
    return set && set->Viewers.size() == 1 ? set->Viewers.front() : nullptr;
  };
  TDocViewer* viewer = viewerOf(first);
  ASSERT_NE(viewer, nullptr);
  // A wheel notch is 120 units, so 240 is two notches and two zoom steps: 90 to 100 to 110.
  QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewer, &wheel);
  EXPECT_EQ(first.wb->Zoom(), 110);
  first.max_butClick();
  Key(first, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_EQ(first.wb->Zoom(), 125);
  first.wb->SetScrollPosition(300);
  ASSERT_TRUE(first.SaveLastPlace());

  TForm1& second = Start(c_);
  EXPECT_EQ(Shown(second, c_), "one/long.htm");
  EXPECT_EQ(second.wb->Zoom(), 125);
  ASSERT_NE(viewerOf(second), nullptr);
  EXPECT_EQ(viewerOf(second)->Zoom(), 125);
  // The offset was set at 125 % and must come back as the same number, so it has to be applied to
  // the page as zoomed.
  EXPECT_EQ(second.wb->ScrollPosition(), 300);
  // Reopened zoomed, the window says so.
  ASSERT_NE(second.ZoomBadge(), nullptr);
  EXPECT_TRUE(second.ZoomBadge()->text().contains("125"));
  TForm1& named = Start(c_, "three/other.htm");
  EXPECT_EQ(named.wb->Zoom(), 125);
}

TEST_F(PlacesTest, SkinnedWindowComesBackToItsPlace) {
  TForm1& first = Start(c_);
  // Moves the window off its default spot, so a window that ignored the saved place would fail the
  // check. The position is read back afterwards because the window system may adjust a move.
  first.move(first.pos() + QPoint(37, 23));
  const QPoint left = first.pos();
  ASSERT_TRUE(first.SaveLastPlace());
  TForm1& second = Start(c_);
  EXPECT_EQ(second.pos(), left);
  EXPECT_FALSE(second.FullWindowMode());
}

TEST_F(PlacesTest, DamagedOrStrangeSettingsGiveTheDefaults) {
  // The noise has its length given because it starts with a zero byte. Without the length the
  // array would be empty, and the case would silently turn into the folder case.
  struct TCase {
    const char* what;
    QByteArray file;  // empty: the file is a folder
  } cases[] = {
      {"binary noise", QByteArray("\x00\xff\xfe[[[\x01=\x02\n\xff", 11)},
      {"vanished page", "[General]\npage=one/gone.htm\nscroll=300\n"},
      {"page outside the collection", "[General]\npage=../../../etc/passwd\n"},
      {"absolute page", "[General]\npage=/etc/passwd\n"},
      {"values of the wrong kind", "[General]\npage=\nscroll=lots\nfullWindow=perhaps\ngeometry=junk\nzoom=big\n"},
      {"zoom too large", "[General]\nzoom=1000\n"},
      {"zoom too small", "[General]\nzoom=10\n"},
      {"zoom negative", "[General]\nzoom=-150\n"},
      {"a folder where the file should be", {}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    // The case before may have left a file or a folder under this name, and neither call clears
    // away the other kind.
    QFile::remove(PlaceFile(c_));
    QDir(PlaceFile(c_)).removeRecursively();
    if (t.file.isEmpty()) QDir().mkpath(PlaceFile(c_));
    else WriteFile(PlaceFile(c_), t.file);
    TForm1& f = Start(c_);
    EXPECT_EQ(Shown(f, c_), "one/index.htm");
    EXPECT_EQ(f.wb->ScrollPosition(), 0);
    EXPECT_FALSE(f.FullWindowMode());
    EXPECT_EQ(f.wb->Zoom(), 100);
    forms_.clear();
  }
  QDir(PlaceFile(c_)).removeRecursively();
  // Root can read a file whatever its permissions say, so the saved page would open and the check
  // would fail.
  if (::geteuid() != 0) {
    // A file that cannot be read is no place either.
    WriteFile(PlaceFile(c_), "[General]\npage=one/long.htm\nscroll=300\n");
    QFile::setPermissions(PlaceFile(c_), QFileDevice::Permissions());
    TForm1& f = Start(c_);
    EXPECT_EQ(Shown(f, c_), "one/index.htm");
    QFile::setPermissions(PlaceFile(c_), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

TEST_F(PlacesTest, TwoCollectionsKeepTheirOwnPlaces) {
  TCollection other;
  TForm1& a = Start(c_);
  a.wb->OpenFile(c_.Path("two/other.htm"));
  ASSERT_TRUE(a.SaveLastPlace());
  TForm1& b = Start(other);
  b.wb->OpenFile(other.Path("four/index.htm"));
  ASSERT_TRUE(b.SaveLastPlace());
  // The second window saved last. Had the two shared a file, its place would have replaced the
  // first one's, and the reopened first collection would not show two/other.htm.
  EXPECT_NE(PlaceFile(c_), PlaceFile(other));
  EXPECT_EQ(Shown(Start(c_), c_), "two/other.htm");
  EXPECT_EQ(Shown(Start(other), other), "four/index.htm");
}

TEST_F(PlacesTest, BookmarkAddedWithCtrlDOpensRenamesDeletesAndOutlivesTheWindow) {
  TForm1& f = Start(c_);
  f.wb->OpenFile(c_.Path("one/long.htm"));
  f.wb->SetScrollPosition(250);
  Key(f, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(f.Bookmarks().Items().size(), 1u);
  EXPECT_EQ(f.Bookmarks().Items()[0].Title, "Long page");
  EXPECT_EQ(f.Bookmarks().Items()[0].Page, "one/long.htm");
  EXPECT_EQ(f.Bookmarks().Items()[0].Scroll, 250);
  ASSERT_NE(f.BookmarksWindow, nullptr);
  EXPECT_TRUE(f.BookmarksWindow->isVisible());
  EXPECT_TRUE(f.Bookmarks().File().startsWith(f.DataFolder));

  // Leaves the bookmarked page first, so OpenRow has to bring back both the page and its offset.
  f.wb->OpenFile(c_.Path("two/index.htm"));
  f.BookmarksWindow->OpenRow(0);
  EXPECT_EQ(Shown(f, c_), "one/long.htm");
  EXPECT_EQ(f.wb->ScrollPosition(), 250);
  EXPECT_TRUE(f.BookmarksWindow->Note->text().isEmpty());

  // Outer spaces are dropped and the double space inside becomes one; a name that is empty after
  // this is refused.
  f.BookmarksWindow->RenameRow(0, QString::fromUtf8("  Длинная  страница "));
  EXPECT_EQ(f.BookmarksWindow->List->item(0)->text(), QString::fromUtf8("Длинная страница"));
  f.BookmarksWindow->RenameRow(0, "   ");  // no name keeps the old one
  EXPECT_EQ(f.Bookmarks().Items()[0].Title, QString::fromUtf8("Длинная страница"));

  // Destroys the window, so f must not be used from here on. Nothing was saved explicitly: adding
  // and renaming must have written the file themselves.
  forms_.clear();
  TForm1& again = Start(c_);
  ASSERT_EQ(again.Bookmarks().Items().size(), 1u);
  EXPECT_EQ(again.Bookmarks().Items()[0].Title, QString::fromUtf8("Длинная страница"));
  Key(again, Qt::Key_B, Qt::ControlModifier);
  ASSERT_NE(again.BookmarksWindow, nullptr);
  ASSERT_EQ(again.BookmarksWindow->List->count(), 1);
  // The key goes straight to the list and the test selects no row, so the list must already have a
  // current one.
  QTest::keyClick(again.BookmarksWindow->List, Qt::Key_Return);
  EXPECT_EQ(Shown(again, c_), "one/long.htm");
  EXPECT_EQ(again.wb->ScrollPosition(), 250);
  QTest::keyClick(again.BookmarksWindow->List, Qt::Key_Delete);
  EXPECT_TRUE(again.Bookmarks().Items().empty());

  // Another new window shows that the deletion reached the file and not just the list on screen.
  forms_.clear();
  EXPECT_TRUE(Start(c_).Bookmarks().Items().empty());
}

TEST_F(PlacesTest, BookmarkOfAVanishedPageSaysSo) {
  TForm1& f = Start(c_);
  f.wb->OpenFile(c_.Path("three/other.htm"));
  f.AddBookmark();
  // The file goes after the bookmark is made, and another page is opened before the row is tried.
  // A failed OpenRow must leave that page showing and name the missing one in the note.
  std::filesystem::remove(c_.Path("three/other.htm"));
  f.wb->OpenFile(c_.Path("two/index.htm"));
  f.BookmarksWindow->OpenRow(0);
  EXPECT_EQ(Shown(f, c_), "two/index.htm");
  EXPECT_TRUE(f.BookmarksWindow->Note->text().contains(QString::fromUtf8("больше нет")))
      << f.BookmarksWindow->Note->text().toStdString();
  EXPECT_TRUE(f.BookmarksWindow->Note->text().contains("three/other.htm"));
}

TEST_F(PlacesTest, BookmarksFromTheFullWindowToolBarAndTheContextMenu) {
  TForm1& f = Start(c_);
  f.max_butClick();
  ASSERT_TRUE(f.ToolBar1->SpeedButton6->isVisible());
  f.N3->trigger();  // the page's context menu
  ASSERT_EQ(f.Bookmarks().Items().size(), 1u);
  // Hidden first, so that the visible check below can be met by the button's click alone.
  f.BookmarksWindow->hide();
  QTest::mouseClick(f.ToolBar1->SpeedButton6, Qt::LeftButton);
  EXPECT_TRUE(f.BookmarksWindow->isVisible());
  EXPECT_EQ(f.BookmarksWindow->List->count(), 1);
  f.BookmarksWindow->hide();
  f.N4->trigger();
  EXPECT_TRUE(f.BookmarksWindow->isVisible());
}

TEST_F(PlacesTest, DamagedBookmarkFileStartsEmptyAndIsKeptAside) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  ASSERT_TRUE(data.startsWith(home_.path()));
  // The store is asked for its file name before any window exists, so the noise is in place when
  // the window loads its bookmarks. The noise is JSON cut off after a key, 26 bytes long.
  const QString file = TBookmarkStore(data, c_.Root().string()).File();
  const QByteArray noise("{\"bookmarks\": [ {\"title\": ", 26);
  WriteFile(file, noise);
  TForm1& f = Start(c_);
  EXPECT_TRUE(f.Bookmarks().Items().empty());
  // Adding a bookmark writes a new file under the usual name. The damaged bytes must survive that
  // unchanged in the ".damaged" copy.
  f.AddBookmark();
  ASSERT_EQ(f.Bookmarks().Items().size(), 1u);
  QFile kept(file + ".damaged");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), noise);
  // Entries that would lead out of the collection are dropped on reading.
  WriteFile(file, "{\"bookmarks\": [{\"title\": \"x\", \"page\": \"../../etc/passwd\", \"scroll\": 1},"
                  " {\"title\": \"y\", \"page\": \"one/index.htm\", \"scroll\": -5}]}");
  // A new store reads the file directly, apart from the window still open. Of the two entries the
  // one with ".." is dropped, and the other stays with its offset of -5 raised to 0.
  TBookmarkStore store(data, c_.Root().string());
  ASSERT_EQ(store.Items().size(), 1u);
  EXPECT_EQ(store.Items()[0].Page, "one/index.htm");
  EXPECT_EQ(store.Items()[0].Scroll, 0);
}

}  // namespace
}  // namespace kniga::test
