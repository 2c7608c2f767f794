// Page forms as a user meets them: real widgets on the page, typing, the
// tab order, toggling, submitting with Enter or a button, reset, and the
// values kept when the user goes back and forward.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "forms/FormControls.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"
#include "viewer/PaintPanel.h"

namespace kniga::test {
namespace {

// Plays a user filling in forms: small pages are written to a temporary directory, opened in a
// frame viewer that stays off the screen, and real Qt widgets on the paint panel get keys and
// clicks. Submissions come back through a callback into a list of strings that the tests compare.
// Widgets are made and placed when the page paints, so a test opens or settles the page before it
// looks for them, and looks again after each navigation. One application object, made on first
// need, serves all the tests.
void EnsureApp() {
  if (QCoreApplication::instance()) return;
  // Qt picks its platform when the application is constructed, so this has to come before it; a
  // platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv for its whole life, so they are static rather
  // than local.
  static int argc = 1;
  static char name[] = "test_frames";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Windows-1251: "Имя" and "Петя".
const char kFormPage[] =
    "<html><head><meta http-equiv=content-type content=\"text/html; charset=windows-1251\"></head><body>"
    "<form action=/send method=post>\xC8\xEC\xFF: <input name=name>"
    "<input type=checkbox name=news value=yes>"
    "<input type=radio name=r value=1 checked><input type=radio name=r value=2>"
    "<select name=city><option>A<option selected>B<option>C</select>"
    "<textarea name=text rows=3 cols=20>start</textarea>"
    "<input type=submit name=go value=Send><input type=reset></form>"
    "<p><a href=\"other.htm\">other</a></body></html>";

// A base class is constructed before the members of the class derived from it, so the application
// exists by the time the fixture's viewer widget is made.
struct TAppFirst {
  TAppFirst() { EnsureApp(); }
};

struct TFormFixture : TAppFirst {
  TFormFixture() {
    // The process number keeps test programs running at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("kniga-forms-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "form.htm", std::ios::binary) << kFormPage;
    std::ofstream(dir / "other.htm", std::ios::binary) << "<p>Another page</p>";
    // The widgets count as visible to Qt, so isVisible() can be tested, while no window appears.
    fv.setAttribute(Qt::WA_DontShowOnScreen);
    // The size decides which controls are in view, and so which have widgets.
    fv.resize(700, 500);
    // The history must have room, or there would be no page to step back to.
    fv.SetHistoryMaxCount(10);
    fv.show();
    // Qt gives the keyboard focus only within the active window, and the Tab tests depend on it.
    QApplication::setActiveWindow(&fv);
    fv.OnFormSubmit = [this](TDocViewer*, const std::string& action, const std::string&, const std::string&,
                             const std::string& method, const std::vector<std::string>& results) {
      // Each submission adds one line with method and action, followed by its name=value pairs,
      // all in one flat list.
      submitted.push_back(method + " " + action);
      for (const auto& r : results) submitted.push_back(r);
    };
  }
  ~TFormFixture() {
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // end the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Open(const std::string& name) {
    fv.OpenFile((dir / name).string());
    Settle();
  }
  // Lets the page paint, which places its controls.
  void Settle() {
    // Rendering to a pixmap paints at once instead of waiting for a paint event.
    fv.grab();
    QApplication::processEvents();
    // processEvents leaves deferred deletions pending, so they are sent by hand; otherwise widgets
    // of the page just left could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TDocViewer* Viewer() { return fv.CurrentSet()->Viewers.front(); }
  template <class W>
  std::vector<W*> Widgets() {
    // Direct children of the panel with the form control name are taken first; only if none has
    // the wanted type are all descendants searched, without the name test. The pointers belong to
    // the page's panel, so fetch them again after a navigation.
    std::vector<W*> out;
    for (QWidget* w : Viewer()->PaintPanel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w->objectName() == "kniga-form-control")
        if (auto* x = qobject_cast<W*>(w)) out.push_back(x);
    if (out.empty())  // radio buttons sit on panels of their own
      for (QWidget* w : Viewer()->PaintPanel()->findChildren<W*>()) out.push_back(static_cast<W*>(w));
    return out;
  }
  std::filesystem::path dir;
  TFrameViewer fv;
  std::vector<std::string> submitted;
};

TEST(FormWidgets, ControlsArePlacedOnThePageInDocumentOrder) {
  TFormFixture f;
  f.Open("form.htm");
  auto edits = f.Widgets<QLineEdit>();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_TRUE(edits[0]->isVisible());
  EXPECT_GT(edits[0]->x(), 10);  // after the label
  auto buttons = f.Widgets<QPushButton>();
  // Checked with ASSERT because both buttons are indexed next.
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->text(), "Send");
  // The reset button has no value in the page and gets this default caption.
  EXPECT_EQ(buttons[1]->text(), "Reset");
  EXPECT_EQ(f.Widgets<QComboBox>()[0]->currentText(), "B");
  EXPECT_EQ(f.Widgets<QPlainTextEdit>()[0]->toPlainText(), "start");
  EXPECT_EQ(f.Widgets<QRadioButton>().size(), 2u);
}

TEST(FormWidgets, TypingTabbingTogglingAndSubmitting) {
  TFormFixture f;
  f.Open("form.htm");
  QLineEdit* edit = f.Widgets<QLineEdit>()[0];
  edit->setFocus();
  // The letters are outside ASCII, so each key press is built by hand with its text and no key
  // code, one event per letter.
  for (QChar c : QString::fromUtf8("Петя")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
  // Tab goes to the check box next; space toggles it.
  QTest::keyClick(edit, Qt::Key_Tab);
  QCheckBox* check = f.Widgets<QCheckBox>()[0];
  EXPECT_TRUE(check->hasFocus());
  QTest::keyClick(check, Qt::Key_Space);
  EXPECT_TRUE(check->isChecked());
  QTest::mouseClick(f.Widgets<QRadioButton>()[1], Qt::LeftButton);
  // Both buttons bear the name "r", so choosing the second clears the first.
  EXPECT_FALSE(f.Widgets<QRadioButton>()[0]->isChecked());

  // Enter in the edit submits, once the key has been handled.
  QTest::keyClick(edit, Qt::Key_Return);
  // The submission is only queued by the key and arrives with the next round of events, so nothing
  // may be recorded yet.
  EXPECT_TRUE(f.submitted.empty());
  QApplication::processEvents();
  // The typed name goes out in the page's windows-1251, one byte for each of its four letters. No
  // button was clicked, so there is no "go" pair, and the nameless reset button adds nothing.
  const std::vector<std::string> expected{"post /send", "name=\xCF\xE5\xF2\xFF", "news=yes", "r=2", "city=B",
                                          "text=start"};
  EXPECT_EQ(f.submitted, expected);

  // The submit button adds its own pair.
  f.submitted.clear();
  QTest::mouseClick(f.Widgets<QPushButton>()[0], Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_FALSE(f.submitted.empty());
  EXPECT_EQ(f.submitted.back(), "go=Send");

  // Reset returns to the page's values.
  QTest::mouseClick(f.Widgets<QPushButton>()[1], Qt::LeftButton);
  // Reset acts within the click itself, so no events are processed first. The page gives the edit
  // no value, hence the empty text.
  EXPECT_EQ(edit->text(), "");
  EXPECT_FALSE(check->isChecked());
  EXPECT_TRUE(f.Widgets<QRadioButton>()[0]->isChecked());
}

TEST(FormWidgets, BackAndForwardKeepWhatWasTyped) {
  TFormFixture f;
  f.Open("form.htm");
  QTest::keyClicks(f.Widgets<QLineEdit>()[0], "typed");
  f.Widgets<QCheckBox>()[0]->click();
  // The page selects B, so C at index 2 is a real change for the history to keep.
  f.Widgets<QComboBox>()[0]->setCurrentIndex(2);
  QPlainTextEdit* memo = f.Widgets<QPlainTextEdit>()[0];
  memo->setPlainText("two\nlines");

  f.Open("other.htm");
  EXPECT_TRUE(f.Widgets<QLineEdit>().empty());
  f.fv.StepBack();
  // Stepping through the history does not go through Open, so the page has to be settled here
  // before its widgets exist.
  f.Settle();
  ASSERT_EQ(f.Widgets<QLineEdit>().size(), 1u);
  EXPECT_EQ(f.Widgets<QLineEdit>()[0]->text(), "typed");
  EXPECT_TRUE(f.Widgets<QCheckBox>()[0]->isChecked());
  EXPECT_EQ(f.Widgets<QComboBox>()[0]->currentText(), "C");
  EXPECT_EQ(f.Widgets<QPlainTextEdit>()[0]->toPlainText(), "two\nlines");

  // Forward and back again: still there.
  f.fv.StepForward();
  f.Settle();
  f.fv.StepBack();
  f.Settle();
  EXPECT_EQ(f.Widgets<QLineEdit>()[0]->text(), "typed");
  // A fresh visit shows the page's own values.
  f.Open("form.htm");
  // What was typed belongs to the history entry; opening the same file by name makes a new entry
  // with an empty edit.
  EXPECT_EQ(f.Widgets<QLineEdit>()[0]->text(), "");
}

TEST(FormWidgets, ControlsOutOfViewAreHiddenAndComeIntoViewWithTheFocus) {
  TFormFixture f;
  std::string page = "<form>";
  // Two hundred paragraphs are far taller than the 500-pixel window, so most of the controls start
  // out of view.
  for (int i = 0; i < 200; ++i) page += "<p><input name=f" + std::to_string(i) + "></p>";
  std::ofstream(f.dir / "long.htm", std::ios::binary) << page << "</form>";
  f.Open("long.htm");
  // Only the controls in view have widgets so far, and all of them show.
  const auto edits = f.Widgets<QLineEdit>();
  ASSERT_FALSE(edits.empty());
  EXPECT_LT(edits.size(), 200u);
  for (QLineEdit* e : edits) EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(f.Viewer()->ScrollTop(), 0);
  // Asks the document's controls rather than the widgets, since the names are kept there. The
  // empty string means that none has the focus.
  auto focusedName = [&]() -> std::string {
    for (TPlacedControl* c : f.Viewer()->Document().FormControlList)
      if (c->HasFocus()) return static_cast<TFormControlObj*>(c)->FNameAttr;
    return "";
  };
  // Tabbing on from the last control in view reaches the next one in the
  // document, made now, and scrolls the page to it; Shift+Tab goes back.
  QLineEdit* last = *std::max_element(edits.begin(), edits.end(),
                                      [](QLineEdit* a, QLineEdit* b) { return a->y() < b->y(); });
  last->setFocus();
  const std::string lastName = focusedName();
  // Names count from 0, so with 20 widgets the last in view is f19 and Tab must reach f20, which
  // had no widget before.
  ASSERT_EQ(lastName, "f" + std::to_string(edits.size() - 1));
  QTest::keyClick(last, Qt::Key_Tab);
  f.Settle();
  EXPECT_EQ(focusedName(), "f" + std::to_string(edits.size()));
  EXPECT_GT(f.Viewer()->ScrollTop(), 0);
  // The widget was made by the Tab key, so it is not in the list taken earlier and is fetched
  // through the focus.
  QWidget* next = QApplication::focusWidget();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->isVisible());
  EXPECT_GE(next->y(), 0);
  QTest::keyClick(next, Qt::Key_Tab, Qt::ShiftModifier);
  f.Settle();
  EXPECT_EQ(focusedName(), lastName);
}

TEST(FormWidgets, APasswordShowsAStarForEachCharacter) {
  TFormFixture f;
  std::ofstream(f.dir / "password.htm", std::ios::binary) << "<form><input type=password name=p value=abc></form>";
  f.Open("password.htm");
  const auto edits = f.Widgets<QLineEdit>();
  ASSERT_EQ(edits.size(), 1u);
  // The widget holds the real value, and only the displayed text is starred, one for each of the
  // three characters.
  EXPECT_EQ(edits[0]->text(), "abc");
  EXPECT_EQ(edits[0]->displayText(), "***");
}

TEST(FormWidgets, AWidgetMadeLateShowsTheStateItsControlHadBefore) {
  TFormFixture f;
  std::string page = "<form>";
  // A hundred lines of text push the form below the window, so opening the page makes none of its
  // widgets.
  for (int i = 0; i < 100; ++i) page += "<p>line " + std::to_string(i) + "</p>";
  page +=
      "<a name=end></a><input name=t value=\"initial\" maxlength=12><input type=checkbox name=c checked>"
      "<select name=s multiple size=3><option>a<option selected>b<option selected>c</select>"
      "<select name=d><option>x<option>y<option selected>z</select>"
      "<textarea name=m rows=2>old text</textarea></form>";
  std::ofstream(f.dir / "late.htm", std::ios::binary) << page;
  f.Open("late.htm");
  EXPECT_TRUE(f.Widgets<QLineEdit>().empty());
  // Reset and restore work on controls that have no widget yet.
  auto& controls = f.Viewer()->Document().FormControlList;
  // Text field, check box, two selects and the text area; the anchor is not a control.
  ASSERT_EQ(controls.size(), 5u);
  // This value is given while no widget exists, so the control itself has to carry it until one is
  // made.
  static_cast<TFormControlObj*>(controls[0])->RestoreValue(0, "restored");
  ASSERT_TRUE(f.Viewer()->ScrollToAnchor("end"));
  // Scrolling brings the controls into view, and the paint forced here makes their widgets.
  f.Settle();
  const auto edits = f.Widgets<QLineEdit>();
  ASSERT_EQ(edits.size(), 1u);
  // The restored value wins over the "initial" of the page, while the length limit still comes
  // from the page.
  EXPECT_EQ(edits[0]->text(), "restored");
  EXPECT_EQ(edits[0]->maxLength(), 12);
  ASSERT_EQ(f.Widgets<QCheckBox>().size(), 1u);
  EXPECT_TRUE(f.Widgets<QCheckBox>()[0]->isChecked());
  // The select with "multiple" becomes a list that can hold several choices; the one without it
  // becomes a combo box.
  const auto lists = f.Widgets<QListWidget>();
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0]->count(), 3);
  EXPECT_FALSE(lists[0]->item(0)->isSelected());
  EXPECT_TRUE(lists[0]->item(1)->isSelected());
  EXPECT_TRUE(lists[0]->item(2)->isSelected());
  ASSERT_EQ(f.Widgets<QComboBox>().size(), 1u);
  EXPECT_EQ(f.Widgets<QComboBox>()[0]->currentText(), "z");
  ASSERT_EQ(f.Widgets<QPlainTextEdit>().size(), 1u);
  EXPECT_EQ(f.Widgets<QPlainTextEdit>()[0]->toPlainText(), "old text");
}

}  // namespace
}  // namespace kniga::test
