// Forms read by the builder, and the form model driven through its stand-in
// widgets: options and text-area contents, submissions, reset, radio
// groups, sizes, the values kept for the history, and hostile pages.
#include <gtest/gtest.h>

#include "forms/HtmlForm.h"
#include "forms/ModelWidget.h"
#include "images/ImageFetcher.h"
#include "images/HeadlessHost.h"
#include "images/ImageObj.h"
#include "BuilderTestUtil.h"

namespace kniga {
namespace {

// Builds small pages from literal HTML with the real builder, then works their controls through
// the model widgets and checks texts, sizes and submissions. TFormPage holds the pieces together:
// its host is attached before the parse, and each submission it hears is appended to the page's
// own list in order. Calls such as SetText, Click and Pick change the state that SubmissionLines
// reads back, while clicking a button runs the submit or the reset. Checks on sizes and rows need
// a LayOut first.
struct TSubmission {
  std::string Action, Target, EncType, Method;
  std::vector<std::string> Results;
};

// Writes down the submissions.
class TSubmitHost : public THeadlessHost {
 public:
  TSubmitHost(TImageFetcher& fetcher, std::vector<TSubmission>& sent) : THeadlessHost(fetcher), sent_(sent) {}
  void SubmitForm(const std::string& a, const std::string& t, const std::string& e, const std::string& m,
                  std::vector<std::string> r) override {
    sent_.push_back({a, t, e, m, std::move(r)});
  }

 private:
  // A reference, not a copy: the list belongs to whoever made the host and must outlive it, and
  // tests read the results from that list directly.
  std::vector<TSubmission>& sent_;
};

struct TFormPage {
  explicit TFormPage(const std::string& html) {
    // The host goes in before the parse, so it is already in place while the builder creates the
    // controls and images.
    page.Doc->SetHost(&host);
    page.Parse(html);
  }
  ThtmlForm& Form(size_t i) { return *static_cast<ThtmlForm*>(page.Doc->HtmlFormList.at(i).get()); }
  size_t FormCount() const { return page.Doc->HtmlFormList.size(); }
  // The first control named `name` in any form.
  template <class T = TFormControlObj>
  T* Control(const std::string& name) {
    // Forms and their controls are searched in page order, and the name must match in exact case.
    // The first match ends the search even when it is of another type than T, so the result is
    // then null and a later control of the same name is not tried. Tests with repeated names index
    // FControls instead.
    for (auto& f : page.Doc->HtmlFormList)
      for (auto& c : static_cast<ThtmlForm*>(f.get())->FControls)
        if (c->FNameAttr == name) return dynamic_cast<T*>(c.get());
    return nullptr;
  }
  // Control's result is used without a null check, so the name must exist on the page and its
  // control must have a widget. The cast is unchecked too and relies on the widgets being
  // TModelWidget objects.
  TModelWidget& Widget(const std::string& name) { return *static_cast<TModelWidget*>(Control(name)->FControl.get()); }

  // Declaration order matters here: the host binds to the fetcher and the list, so both come
  // before it. The page comes last and is therefore destroyed first, while the host its document
  // points to still exists.
  TImageFetcher fetcher;
  std::vector<TSubmission> sent;
  TSubmitHost host{fetcher, sent};
  test::TBuiltPage page;
};

using Lines = std::vector<std::string>;

// Text before the first option and text after an option's end tag belong to no option and vanish.
// An option without a VALUE submits its own text with the outer spaces trimmed, so "  padded  "
// gives "padded" for both text and value.
TEST(Forms, OptionsAreReadWithTheirValuesAndMarks) {
  TFormPage p("<form><select name=s>dropped<option>One<option value=2 selected>Two"
              "<option>  padded  </option>lost<option value=\"\">Empty</select>after</form>");
  auto* list = p.Control<TComboFormControlObj>("s");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->FOptions, (Lines{"One", "Two", "padded", "Empty"}));
  ASSERT_EQ(list->FOptionObjs.size(), 4u);
  EXPECT_EQ(list->FOptionObjs[0].FSubmitValue, "One");
  EXPECT_FALSE(list->FOptionObjs[0].FInitiallySelected);
  EXPECT_EQ(list->FOptionObjs[1].FSubmitValue, "2");
  EXPECT_TRUE(list->FOptionObjs[1].FInitiallySelected);
  EXPECT_EQ(list->FOptionObjs[2].FSubmitValue, "padded");
  EXPECT_EQ(list->FOptionObjs[3].FSubmitValue, "");  // a VALUE given empty stays empty
  EXPECT_EQ(p.Widget("s").CurrentIndex(), 1);
  // Text after the list is the form's text again.
  EXPECT_NE(p.page.Texts().back().find("after"), std::string::npos);
}

// Text and value are cut separately, 400 characters and 300 characters each down to the first 255.
// The option has no end tag here, so the end of the list also has to finish it.
TEST(Forms, OptionTextsAndValuesAreCutAt255) {
  const std::string longText(400, 'x'), longValue(300, 'v');
  TFormPage p("<select name=s><option value=" + longValue + ">" + longText + "</select>");
  auto* list = p.Control<TComboFormControlObj>("s");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->FOptions[0], std::string(255, 'x'));
  EXPECT_EQ(list->FOptionObjs[0].FSubmitValue, std::string(255, 'v'));
}

// A size above 1 or MULTIPLE makes a list box, anything else a combo box. With no size given, the
// rows follow the options but stay between 1 and 8: 3 options give 3 rows, 12 give 8 and none
// gives 1. An explicit size=4 wins over 10 options. The -1 entries are placeholders, since rows
// are checked for list boxes only.
TEST(Forms, SelectKindAndRowsFollowSizeAndMultiple) {
  struct Case {
    const char* Tag;
    int Options;
    bool ListBox;
    int Rows;  // after the first sizing
  } cases[] = {
      {"<select name=s>", 3, false, -1},
      {"<select name=s size=1>", 3, false, -1},
      {"<select name=s size=4>", 10, true, 4},
      {"<select name=s multiple>", 3, true, 3},
      {"<select name=s multiple>", 12, true, 8},
      {"<select name=s multiple>", 0, true, 1},
  };
  for (const Case& c : cases) {
    std::string html = c.Tag;
    for (int i = 0; i < c.Options; ++i) html += "<option>o" + std::to_string(i);
    TFormPage p(html + "</select>");
    auto* ctl = p.Control<TListBoxFormControlObj>("s");
    ASSERT_NE(ctl, nullptr) << c.Tag;
    // The combo type derives from the list box type, so the lookup above succeeds for both kinds
    // and only this second cast tells them apart.
    EXPECT_EQ(dynamic_cast<TComboFormControlObj*>(ctl) == nullptr, c.ListBox) << c.Tag;
    p.page.LayOut();
    if (c.ListBox) {
      EXPECT_EQ(ctl->FRows, c.Rows) << c.Tag << " " << c.Options;
      // Height is one font height for each row plus the widget's frame at top and bottom.
      EXPECT_EQ(ctl->ControlHeight(), ctl->FFont->Metrics().Height * c.Rows + 2 * ctl->FControl->FrameWidth());
    }
  }
}

// Entities are decoded but tags stay as plain text. With wrap=off a line feed becomes a CR LF
// pair; with the default wrap it becomes a single space, and a comment is removed, so "a", line
// feed, "b" and a comment give "a b". The end tag is recognised in capitals and with a space
// before its bracket.
TEST(Forms, TextAreaTakesItsContentsAlmostLiterally) {
  TFormPage off("<textarea name=t wrap=off>a &amp; b\n<b>c</b></textarea>z");
  auto* t = off.Control<TTextAreaFormControlObj>("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FWrap, 0);
  EXPECT_EQ(t->FInitialText, "a & b\r\n<b>c</b>");
  EXPECT_EQ(off.Widget("t").Text(), "a & b\r\n<b>c</b>");
  EXPECT_NE(off.page.Texts().back().find('z'), std::string::npos);

  TFormPage soft("<textarea name=t>a\nb<!-- gone --></TEXTAREA >");
  EXPECT_EQ(soft.Control<TTextAreaFormControlObj>("t")->FInitialText, "a b");
  TFormPage hard("<textarea name=t wrap=HARD rows=2 cols=7>x</textarea>");
  auto* h = hard.Control<TTextAreaFormControlObj>("t");
  EXPECT_EQ(h->FWrap, 2);
  EXPECT_EQ(h->FRows, 2);
  EXPECT_EQ(h->FCols, 7);
  // Without an end tag the rest of the page is the text.
  TFormPage open("<textarea name=t>x <p>y");
  EXPECT_EQ(open.Control<TTextAreaFormControlObj>("t")->FInitialText, "x <p>y");
}

// Five forms result from three FORM tags: the controls a and d stand outside any form and each
// cause an implicit one. The second FORM tag starts a new form although the first was never
// closed, so c belongs to the form with action two. The method keeps its case but at most four
// characters, turning GETTING into GETT, and is "Get" when absent.
TEST(Forms, FormsAndImplicitForms) {
  TFormPage p("<input name=a><form action=one method=post><input name=b><form action=two method=GETTING>"
              "<input name=c></form><input name=d><form><input name=e></form>");
  ASSERT_EQ(p.FormCount(), 5u);
  EXPECT_EQ(p.Control("a")->FForm, &p.Form(0));
  EXPECT_EQ(p.Form(0).FAction, "");
  EXPECT_EQ(p.Form(0).FMethod, "Get");
  EXPECT_EQ(p.Control("b")->FForm, &p.Form(1));
  EXPECT_EQ(p.Form(1).FMethod, "post");
  EXPECT_EQ(p.Control("c")->FForm, &p.Form(2));
  EXPECT_EQ(p.Form(2).FMethod, "GETT");
  EXPECT_EQ(p.Control("d")->FForm, &p.Form(3));  // after </form>: a new implicit form
  EXPECT_EQ(p.Control("e")->FForm, &p.Form(4));
}

// Shows what counts as a value. An unchecked box and a list without options add no line, while an
// empty password still sends "pw=". A checked box without a value sends "on", and a nameless
// hidden field keeps its line as "=h". A multiple list adds one line for each chosen option, and
// of the two submit buttons only the clicked one can appear.
TEST(Forms, SubmissionReportsTheControlsInOrder) {
  TFormPage p("<form action=/find target=main enctype=text/plain method=POST>"
              "<input name=q value=\"x y\"><input type=checkbox name=c checked>"
              "<input type=checkbox name=off value=1><input type=hidden value=h>"
              "<select name=empty></select><input type=radio name=r value=1>"
              "<input type=radio name=r value=2 checked><input type=password name=pw>"
              "<select name=m multiple><option value=a selected>A<option>B<option value=c selected>C</select>"
              "<textarea name=t>one\ntwo</textarea>"
              "<input type=submit name=go value=Search><input type=submit value=Plain></form>");
  auto* go = p.Control("go");
  ASSERT_NE(go, nullptr);
  go->WidgetClicked();
  ASSERT_EQ(p.sent.size(), 1u);
  // This reference points into the growing list, so it is good only until the next submission is
  // appended; s must not be used after the second click below.
  const TSubmission& s = p.sent[0];
  EXPECT_EQ(s.Action, "/find");
  EXPECT_EQ(s.Target, "main");
  EXPECT_EQ(s.EncType, "text/plain");
  EXPECT_EQ(s.Method, "POST");
  EXPECT_EQ(s.Results, (Lines{"q=x y", "c=on", "=h", "r=2", "pw=", "m=a", "m=c", "t=one two", "go=Search"}));

  // A nameless submit button adds nothing of its own.
  p.Form(0).FControls.back()->WidgetClicked();
  ASSERT_EQ(p.sent.size(), 2u);
  EXPECT_EQ(p.sent[1].Results.back(), "t=one two");
}

// In a text area Return is typed into the text as a CR LF pair and submits nothing, whereas in the
// password field it submits the form.
TEST(Forms, ReturnSubmitsFromOneLineEditsOnly) {
  TFormPage p("<form><input type=password name=pw value=s><textarea name=t></textarea></form>");
  EXPECT_TRUE(p.Widget("pw").PressReturn());
  EXPECT_EQ(p.sent.size(), 1u);
  EXPECT_FALSE(p.Widget("t").PressReturn());
  EXPECT_EQ(p.sent.size(), 1u);
  EXPECT_EQ(p.Widget("t").Text(), "\r\n");
  // With nobody to hear it a submission is nothing at all.
  p.page.Doc->SetHost(nullptr);
  // The result is still true although nothing is sent: it tells that the edit took the key as a
  // submit, not that a host received it.
  EXPECT_TRUE(p.Widget("pw").PressReturn());
  EXPECT_EQ(p.sent.size(), 1u);
}

TEST(Forms, RadioGroupsAreByNameInAnyCaseWithinOneForm) {
  TFormPage p("<form><input type=radio name=A value=1 checked><input type=radio name=a value=2>"
              "<input type=radio value=3 checked><input type=radio value=4 checked></form>"
              "<form><input type=radio name=A value=5 checked></form>");
  auto& f = p.Form(0);
  // Widgets are fetched by position because the names repeat or are missing, which a lookup by
  // name cannot tell apart.
  auto radio = [&](size_t i) { return static_cast<TModelWidget*>(f.FControls[i]->FControl.get()); };
  EXPECT_TRUE(radio(0)->Checked());
  radio(1)->Click();
  EXPECT_FALSE(radio(0)->Checked());
  EXPECT_TRUE(radio(1)->Checked());
  // Nameless buttons form no group; the other form's "A" is its own.
  EXPECT_TRUE(radio(2)->Checked());
  EXPECT_TRUE(radio(3)->Checked());
  EXPECT_TRUE(static_cast<TModelWidget*>(p.Form(1).FControls[0]->FControl.get())->Checked());
}

// Each control is first moved off its page value. The click clears the checkbox, so "c" is missing
// from the lines before the reset and returns after it. Pick adds to the choice in the multiple
// list, giving both x and y, but replaces it in the single one.
TEST(Forms, ResetReturnsEveryControlToItsPageValue) {
  TFormPage p("<form><input name=e value=start><input type=checkbox name=c checked>"
              "<input type=radio name=r value=1 checked><input type=radio name=r value=2>"
              "<select name=s><option>a<option selected>b<option>c</select>"
              "<select name=m multiple><option selected>x<option>y</select>"
              "<textarea name=t>text</textarea><input type=reset></form>");
  p.Widget("e").SetText("typed");
  p.Widget("c").Click();
  // Index 3 is the second radio button, after the edit, the checkbox and the first button;
  // choosing it clears the first one.
  static_cast<TModelWidget*>(p.Form(0).FControls[3]->FControl.get())->Click();
  p.Widget("s").Pick(2);
  p.Widget("m").Pick(1);
  p.Widget("t").Type(" more");
  const Lines before = p.Form(0).SubmissionLines();
  EXPECT_EQ(before, (Lines{"e=typed", "r=2", "s=c", "m=x", "m=y", "t=text more"}));
  // The last control is the reset button. Its click restores the controls and must not reach the
  // host, which the empty list confirms.
  p.Form(0).FControls.back()->WidgetClicked();
  EXPECT_EQ(p.Form(0).SubmissionLines(), (Lines{"e=start", "c=on", "r=1", "s=b", "m=x", "t=text"}));
  EXPECT_TRUE(p.sent.empty());
}

TEST(Forms, ImageButtonReportsItsClickOnce) {
  TFormPage p("<form><input type=image name=map src=none.gif><input type=image src=none.gif>"
              "<input type=submit name=s value=v></form>");
  auto* map = p.Control<TImageFormControlObj>("map");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->FImageObj, nullptr);
  EXPECT_EQ(map->FImageObj->FFormControl, map);
  // NoteHit stores the point and ImageClicked then submits with it, so the order of the two calls
  // matters. The name becomes a prefix, as in map.x=12; without a name the lines are plain x and
  // y.
  map->NoteHit(12, 30);
  map->ImageClicked();
  ASSERT_EQ(p.sent.size(), 1u);
  EXPECT_EQ(p.sent[0].Results, (Lines{"map.x=12", "map.y=30"}));
  auto* nameless = static_cast<TImageFormControlObj*>(p.Form(0).FControls[1].get());
  nameless->NoteHit(1, 2);
  nameless->ImageClicked();
  EXPECT_EQ(p.sent[1].Results, (Lines{"x=1", "y=2"}));
  // A later submission by an ordinary button carries no coordinates, so the stored hits were used
  // up by their own submissions.
  p.Control("s")->WidgetClicked();
  EXPECT_EQ(p.sent[2].Results, (Lines{"s=v"}));
}

// A size holding a comma uses the number before it, and 20 if there is none: "7 ,1" gives 7 and
// "x, y" gives 20. A missing or zero size gives 15. A maximum length of zero or below means no
// limit, and one past the int range is held at 2147483647.
TEST(Forms, EditSizeAndLengthLimits) {
  struct Case {
    const char* Attrs;
    int Chars;
    int MaxLength;  // 0: none
  } cases[] = {
      {"size=10", 10, 0},           {"size=\"20, 1\"", 20, 0},   {"size=\"7 ,1\"", 7, 0},
      {"size=\"x, y\"", 20, 0},     {"size=0", 15, 0},           {"", 15, 0},
      {"maxlength=3", 15, 3},       {"maxlength=-1", 15, 0},     {"maxlength=2147483648", 15, 2147483647},
      {"maxlength=0", 15, 0},       {"size=99999999", 99999999, 0},
  };
  for (const Case& c : cases) {
    TFormPage p(std::string("<input name=e value=abcdef ") + c.Attrs + ">");
    auto* e = p.Control<TEditFormControlObj>("e");
    ASSERT_NE(e, nullptr) << c.Attrs;
    EXPECT_EQ(e->FSizeChars, c.Chars) << c.Attrs;
    EXPECT_EQ(p.Widget("e").MaxLength(), c.MaxLength) << c.Attrs;
    p.page.LayOut();
    // The product is taken in 64 bits because 99999999 characters at an advance of 22 or more
    // exceed an int. The width, with 5 added, is then capped at MaxSide.
    const int expected = std::min<int64_t>(int64_t(e->FFont->Advance('0')) * c.Chars + 5, TFormControlObj::MaxSide);
    EXPECT_EQ(e->ControlWidth(), expected) << c.Attrs;
    EXPECT_EQ(p.Widget("e").Text(), c.MaxLength == 3 ? "abc" : "abcdef") << c.Attrs;
  }
}

TEST(Forms, StyleGivesMarginsSizeAndAlignment) {
  TFormPage p("<style>input { margin-left: 4px; margin-right: 6px } .big { width: 150px; height: 40px }"
              " .top { vertical-align: top }</style>"
              "<input name=e class=big><input type=submit name=b class=top value=Go>"
              "<input type=checkbox name=c>");
  p.page.LayOut();
  auto* e = p.Control("e");
  EXPECT_EQ(e->SpaceLeft(), 4);
  EXPECT_EQ(e->SpaceRight(), 6);
  // Width and height from the style are the control's whole size, with no frame added on top.
  // Without them a button is as wide as its caption plus 20, as checked at the end.
  EXPECT_EQ(e->ControlWidth(), 150);
  EXPECT_EQ(e->ControlHeight(), 40);
  EXPECT_EQ(p.Control("b")->VertAlign(), oaTop);
  EXPECT_EQ(p.Control("c")->VertAlign(), oaBaseline);
  EXPECT_EQ(p.Control("c")->ControlWidth(), 13);
  auto* b = p.Control("b");
  EXPECT_EQ(b->ControlWidth(), b->FFont->TextWidth("Go") + 20);
}

// Fills one page, saves its values and puts them into a second page built from the same HTML.
// Widgets hold UTF-8 and the saved data must bring it back unchanged, while submission lines are
// converted to the page's windows-1251: the first two characters become the single bytes DF and
// 88, the third a numeric reference.
TEST(Forms, HistoryValuesComeBackExactly) {
  const std::string html =
      "<meta http-equiv=content-type content=\"text/html; charset=windows-1251\">"
      "<form><input name=e value=page><input type=checkbox name=c value=Yes>"
      "<input type=radio name=r value=1 checked><input type=radio name=r value=2>"
      "<select name=s><option>a<option>b</select><select name=m multiple><option>x<option>y<option>z</select>"
      "<textarea name=t></textarea><input type=hidden name=h value=keep></form>";
  TFormPage first(html);
  // Cyrillic and a character no single-byte page holds.
  first.Widget("e").SetText("\xD0\xAF \xE2\x82\xAC \xE4\xB8\xAD");
  first.Widget("c").Click();
  static_cast<TModelWidget*>(first.Form(0).FControls[3]->FControl.get())->Click();
  first.Widget("s").Pick(1);
  first.Widget("m").Pick(0);
  first.Widget("m").Pick(2);
  first.Widget("t").Type("line\r\nnext");
  const auto saved = first.page.Doc->GetFormData();
  // The submission is in the page's code page, the rest as references.
  EXPECT_EQ(first.Form(0).SubmissionLines()[0], "e=\xDF \x88 &#20013;");

  TFormPage second(html);
  second.page.Doc->SetFormData(saved);
  // Reading the values straight back must give the same data, so saving and restoring can be
  // repeated without drift.
  EXPECT_EQ(second.page.Doc->GetFormData(), saved);
  EXPECT_EQ(second.Widget("e").Text(), "\xD0\xAF \xE2\x82\xAC \xE4\xB8\xAD");
  EXPECT_TRUE(second.Widget("c").Checked());
  EXPECT_EQ(second.Form(0).SubmissionLines(),
            (Lines{"e=\xDF \x88 &#20013;", "c=Yes", "r=2", "s=b", "m=x", "m=z", "t=line\r\nnext", "h=keep"}));
  // A reset now returns to the restored choices of the lists.
  second.Form(0).ResetControls();
  EXPECT_EQ(second.Form(0).SubmissionLines(), (Lines{"e=page", "r=1", "s=b", "m=x", "m=z", "t=", "h=keep"}));
  // Lines without "=" or with unknown names change nothing.
  second.page.Doc->SetFormData({{"nonsense", "zz=1", "E=upper"}});
  EXPECT_EQ(second.Widget("e").Text(), "upper");

  // Fields sharing a name get back their own texts.
  TFormPage twins("<form><input name=q value=one><textarea name=q>two</textarea><input name=Q value=three></form>");
  // Only the first and third fields are edited, and by position, since a lookup by name would stop
  // at the first q. The untouched text area between them shows that values are handed out in
  // order, with q and Q sharing one sequence.
  static_cast<TModelWidget*>(twins.Form(0).FControls[0]->FControl.get())->SetText("first");
  static_cast<TModelWidget*>(twins.Form(0).FControls[2]->FControl.get())->SetText("third");
  const auto twinSaved = twins.page.Doc->GetFormData();
  TFormPage twinsBack("<form><input name=q value=one><textarea name=q>two</textarea><input name=Q value=three></form>");
  twinsBack.page.Doc->SetFormData(twinSaved);
  EXPECT_EQ(twinsBack.Form(0).SubmissionLines(), (Lines{"q=first", "q=two", "Q=third"}));
}

TEST(Forms, ControlsStandInTheTextAndTheDump) {
  TFormPage p("<p>Name: <input name=q value=\"x y\"> <input type=hidden name=h> <select name=s><option>One"
              "</select> <input type=checkbox name=c checked></p>");
  // The section pointers are owned by the document and stay usable across the layouts below;
  // laying out again at width 60 only changes the lines in the same objects.
  auto secs = p.page.Sections();
  ASSERT_FALSE(secs.empty());
  EXPECT_EQ(secs[0]->FormControls.size(), 3u);  // the hidden one takes no place
  const std::string dump = p.page.Dump(600);
  EXPECT_NE(dump.find("control "), std::string::npos);
  EXPECT_NE(dump.find(" edit name=\"q\" value=\"x y\""), std::string::npos) << dump;
  EXPECT_NE(dump.find(" combobox name=\"s\" selected=\"One\""), std::string::npos) << dump;
  EXPECT_NE(dump.find(" checkbox name=\"c\" value=\"on\" checked"), std::string::npos) << dump;
  // A narrow page breaks the line between controls.
  p.page.LayOut(60);
  EXPECT_GT(secs[0]->Lines.size(), 1u);
}

// The id is written "Field" and found as "field", so the lookup ignores case. The entry is the
// control itself, and its position is above zero only because the paragraph before it has been
// laid out.
TEST(Forms, ControlIdIsAnAnchor) {
  TFormPage p("<p>x</p><input id=Field name=f>");
  p.page.LayOut();
  TIDObject* obj = p.page.Doc->IDNameList.Find("field");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj, static_cast<TIDObject*>(p.Control("f")));
  EXPECT_GT(obj->AnchorY(), 0);
}

TEST(Forms, ControlsAndFormsInsidePre) {
  TFormPage p("<pre>a <input name=e> b\n<form action=x><select name=s><option>1</select> c</form>\nd</pre>after"
              "<input name=z>");
  ASSERT_NE(p.Control("e"), nullptr);
  ASSERT_NE(p.Control("s"), nullptr);
  EXPECT_EQ(p.Control("s")->FForm->FAction, "x");
  EXPECT_NE(p.Control("z")->FForm, p.Control("s")->FForm);
  EXPECT_NE(p.Control("e")->FForm, p.Control("z")->FForm);  // a FORM end closes the implicit one too
  const auto texts = p.page.Texts();
  std::string all;
  for (const auto& t : texts) all += t + "|";
  // Two spaces remain between a and b because Texts leaves out characters below 32, including the
  // one that holds the control's place.
  EXPECT_NE(all.find("a  b"), std::string::npos) << all;
  EXPECT_NE(all.find(" c"), std::string::npos) << all;
  EXPECT_NE(all.find("after"), std::string::npos) << all;
}

// The tag that ends an open list must still be handled by the caller. If TD or INPUT were
// swallowed along with the list, the controls "after" and "next" would not exist.
TEST(Forms, UnclosedSelectLeavesWhatEndedItToTheCaller) {
  TFormPage p("<table><tr><td><select name=s><option>a<td><input name=after></table>");
  ASSERT_NE(p.Control("after"), nullptr);
  TFormPage q("<select name=s><option>a<input name=next>");
  ASSERT_NE(q.Control("next"), nullptr);
  EXPECT_EQ(q.Control<TComboFormControlObj>("s")->FOptions.size(), 1u);
}

// Large input is kept whole: 100000 options, and a text of 10485760 characters. The 3000 nested
// FORM and DIV pairs check that both building and layout get through deep nesting and still reach
// the innermost input.
TEST(Forms, HostilePagesBuildWithinBounds) {
  std::string many = "<select name=s>";
  for (int i = 0; i < 100000; ++i) many += "<option>o";
  TFormPage big(many + "</select>");
  EXPECT_EQ(big.Control<TComboFormControlObj>("s")->FOptions.size(), 100000u);
  big.page.LayOut();

  TFormPage area("<textarea name=t>" + std::string(10 << 20, 'w') + "</textarea>");
  EXPECT_EQ(area.Widget("t").Text().size(), size_t(10 << 20));
  area.page.LayOut();

  std::string deep;
  for (int i = 0; i < 3000; ++i) deep += "<form><div>";
  TFormPage nested(deep + "<input name=x>");
  ASSERT_NE(nested.Control("x"), nullptr);
  nested.page.LayOut();

  // Stray end tags, a textarea end outside any text area, controls with no
  // attributes at all.
  TFormPage stray("</form></select></textarea></option><option><input><select><textarea>");
  stray.page.LayOut();
  EXPECT_GE(stray.FormCount(), 1u);
}

}  // namespace
}  // namespace kniga
