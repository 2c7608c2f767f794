// The common part of form controls and the one-widget kinds: edits,
// buttons, check boxes, radio buttons, hidden values and image buttons.
#include "forms/FormControls.h"

#include <algorithm>
#include <cstdint>

#include "base/CodePage.h"
#include "base/StringHelpers.h"
#include "forms/HtmlForm.h"
#include "forms/ModelWidget.h"
#include "images/ImageObj.h"
#include "layout/Cell.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "style/BoxMeasures.h"
#include "style/Properties.h"

namespace kniga {

namespace {

// The next character of UTF-8 text at i (advanced); malformed bytes give
// U+FFFD one byte at a time.
char32_t NextUtf8(const std::string& s, size_t& i) {
  // The lead byte gives the number of continuation bytes, and each of those adds six bits. The
  // bytes C3 A9 give 3 from the lead, then 3 * 64 + 0x29 = 0xE9. A stray continuation byte (80 to
  // BF) counts as -1 and becomes U+FFFD.
  const uint8_t b = uint8_t(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call reads it as the start of a character.
    // E2 followed by 'A' gives U+FFFD and then 'A'. The size test covers text that ends inside a
    // sequence.
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (uint8_t(s[i++]) & 0x3F);
  }
  return c;
}

const TAttribute* Attr(const TAttributeList* attrs, THtmlSymbol sy) { return attrs ? attrs->Find(sy) : nullptr; }

std::string AttrText(const TAttributeList* attrs, THtmlSymbol sy) {
  const TAttribute* a = Attr(attrs, sy);
  return a ? a->StrValue : std::string();
}

// Takes 64 bits so that a product of font width and character count is clamped before it is
// narrowed to int.
int ClampSide(int64_t v) { return int(std::clamp<int64_t>(v, 0, TFormControlObj::MaxSide)); }

}  // namespace

// --- Common part -------------------------------------------------------------

TFormControlObj::TFormControlObj(const TControlSource& src) : FDocument(src.Doc), FForm(src.Form) {
  TextIndex = src.TextIndex;
  FValueAttr = AttrText(src.Attrs, syValue);
  FNameAttr = AttrText(src.Attrs, syName);
  FOnClickAttr = AttrText(src.Attrs, syOnclick);
  // Without a style, charset 1 and a default font description stand in, so FCodePage is set in
  // either case.
  int charset = 1;
  TFontDesc desc;
  if (src.Props) {
    desc = src.Props->GetFont().Realisable().Desc;
    charset = desc.Charset;
  }
  FCodePage = CodePageOfCharset(charset);
  // Without a document FFont stays empty. The size methods then use fixed figures: height 16, text
  // width 0.
  if (FDocument) FFont = FDocument->Fonts.CreateFont(desc);
  if (FDocument && src.Attrs) {
    const std::string id = src.Attrs->TheID();
    // The list receives this pointer while only the common part is built; the derived constructor
    // has not run yet.
    if (!id.empty()) FDocument->IDNameList.AddObject(id, this);
  }
}

TFormControlObj::~TFormControlObj() = default;

// Derived constructors call this before they touch FControl. Hidden and image controls do not call
// it, so InText() is false for them and the base methods must test FControl for null.
void TFormControlObj::MakeWidget(const TControlSource& src, TWidgetTraits traits, int width, int height) {
  if (FFont) traits.Font = FFont->Desc();
  if (src.Widgets) FControl = src.Widgets->CreateWidget(traits, *this);
  // Reached both when there is no factory and when the factory returns nothing, so FControl is
  // never null after this method. Without a font the model widget's height is 16 + 8 = 24.
  if (!FControl) {
    const int fontHeight = FFont ? FFont->Metrics().Height : 16;
    FControl = std::make_unique<TModelWidget>(traits, fontHeight + 8, this);
  }
  // Out of sight until a paint places it.
  FControl->SetBounds(0, -400, width, height);
  FControl->SetVisible(false);
}

std::string TFormControlObj::ToWidget(const std::string& bytes) const { return TCodePage::Get(FCodePage).ToUtf8(bytes); }

// History text passes through unchanged. For a submission each character is converted on its own,
// so one the page cannot hold does not affect its neighbours.
std::string TFormControlObj::FromWidget(const std::string& utf8, TValueUse use) const {
  if (use == TValueUse::History) return utf8;
  const TCodePage& cp = TCodePage::Get(FCodePage);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = NextUtf8(utf8, i);
    const uint8_t b = cp.FromUnicode(c);
    // A '?' from the code page means the character has no byte there, unless the character really
    // is a question mark. U+0416 on a page that lacks it becomes &#1046; while a typed '?' stays
    // as it is.
    if (b == '?' && c != U'?')
      out += "&#" + std::to_string(uint32_t(c)) + ";";
    else
      out += char(b);
  }
  return out;
}

std::string TFormControlObj::ValueFor(const std::string& bytes, TValueUse use) const {
  return use == TValueUse::History ? ToWidget(bytes) : bytes;
}

// The inverse of ValueFor with History: check boxes, radio buttons and hidden values need page
// bytes again to compare with or replace FValueAttr.
std::string TFormControlObj::FromHistory(const std::string& utf8) const {
  return TCodePage::Get(FCodePage).FromUtf8(utf8);
}

// Compares byte by byte through the code page's own upper case table, so letters outside ASCII
// match in either case too. Different lengths never match.
bool TFormControlObj::SameText(const std::string& a, const std::string& b) const {
  if (a.size() != b.size()) return false;
  const TCodePage& cp = TCodePage::Get(FCodePage);
  for (size_t i = 0; i < a.size(); ++i)
    if (cp.Upper(uint8_t(a[i])) != cp.Upper(uint8_t(b[i]))) return false;
  return true;
}

int TFormControlObj::HeightOfA() const { return FFont ? FFont->Metrics().Height : 16; }

int TFormControlObj::WidthOf(const std::string& bytes) const { return FFont ? FFont->TextWidth(bytes) : 0; }

void TFormControlObj::ApplyStyle(const TProperties& props) {
  TVMarginArray va;
  props.GetVMarginArray(va);
  TMarginArray v{};
  ConvInlineMargArray(props.Metrics(), va, 200, props.EmSize, props.ExSize, v);
  // The special values must be ruled out before clamping, which would turn them into real sizes. A
  // width of 5000 becomes 4000, and a width of 0 counts as not given. Margins differ: 0 is
  // accepted there and a negative one becomes 0.
  auto given = [](int x) { return x != UnsetInt && x != AutoValue && x > 0; };
  if (v[piMarginLeft] != UnsetInt && v[piMarginLeft] != AutoValue) FSpaceLeft = std::clamp(v[piMarginLeft], 0, MaxSide);
  if (v[piMarginRight] != UnsetInt && v[piMarginRight] != AutoValue)
    FSpaceRight = std::clamp(v[piMarginRight], 0, MaxSide);
  if (given(v[piWidth])) FGivenWidth = ClampSide(v[piWidth]);
  if (given(v[piHeight])) FGivenHeight = ClampSide(v[piHeight]);
  TObjAlign a;
  // FAlign is written only when the style names an alignment, so a control's own default, such as
  // the baseline of check boxes, survives.
  if (props.GetVertAlign(a)) FAlign = a;
}

void TFormControlObj::NotifyFocus() {
  if (!FDocument) return;
  FDocument->Host().ControlEnter(LayoutY);
  // Controls not placed by the last paint become reachable by the keyboard,
  // out of sight, so that moving the focus on does not lose it.
  const auto& list = FDocument->FormControlList;
  for (TPlacedControl* c : list) {
    if (c->ShownInPaint) continue;
    // The cast relies on the document's list holding nothing but TFormControlObj objects. Entries
    // without a widget are skipped, as they cannot take the focus.
    auto* ctl = static_cast<TFormControlObj*>(c);
    if (!ctl->FControl) continue;
    // Moves the widget itself rather than the control, so the radio button's MoveTo, which also
    // sets the background, does not run for parked controls.
    ctl->FControl->MoveTo(ParkedLeft, 0);
    ctl->FControl->SetVisible(true);
  }
  // Tab and Shift+Tab go to the neighbours in the document.
  const auto self = std::find(list.begin(), list.end(), static_cast<TPlacedControl*>(this));
  if (self == list.end()) return;
  auto prepare = [](TPlacedControl* c) {
    auto* ctl = static_cast<TFormControlObj*>(c);
    if (ctl->FControl) ctl->FControl->Prepare();
  };
  // Both ends wrap around. In a list A, B, C with the focus on A, this prepares C and the next
  // line B; a lone control is its own neighbour on both sides.
  prepare(self == list.begin() ? list.back() : *std::prev(self));
  prepare(std::next(self) == list.end() ? list.front() : *std::next(self));
}

void TFormControlObj::NotifyBlur() {
  if (!FDocument) return;
  // The focus went elsewhere in the page: keep the parked controls, the
  // newly focused one may be among them.
  for (TPlacedControl* c : FDocument->FormControlList)
    if (c->HasFocus()) return;
  // Only controls the last paint did not place are hidden. Those in view stay as the paint left
  // them.
  for (TPlacedControl* c : FDocument->FormControlList)
    if (!c->ShownInPaint) c->SetVisible(false);
}

void TFormControlObj::NotifyClick() {
  if (FDocument) FDocument->Host().ObjectClick(*this, FOnClickAttr);
}

void TFormControlObj::MoveTo(int x, int y) {
  if (FControl) FControl->MoveTo(x, y);
}

void TFormControlObj::SetVisible(bool visible) {
  if (FControl) FControl->SetVisible(visible);
}

bool TFormControlObj::HasFocus() const { return FControl && FControl->HasFocus(); }

std::string TFormControlObj::DumpValue() const {
  // Shows the widget's current text, which may differ from the attribute once the user has typed.
  return FControl ? "value=" + dump::Quoted(FControl->Text()) : "value=" + dump::Quoted(ToWidget(FValueAttr));
}

std::string TFormControlObj::DumpDetails() const {
  std::string s;
  if (!FNameAttr.empty()) s = "name=" + dump::Quoted(ToWidget(FNameAttr)) + " ";
  return s + DumpValue();
}

// --- Edit --------------------------------------------------------------------

TEditFormControlObj::TEditFormControlObj(const TControlSource& src, const std::string& type) : TFormControlObj(src) {
  FPassword = type == "password";
  if (const TAttribute* size = Attr(src.Attrs, sySize)) {
    // A positive IntValue is used as it is. Otherwise the text is tried, but only if it has both a
    // comma and a space: "20, 40" is cut at the comma and gives 20. If that part is no positive
    // number the size is 20; with any other text the default of 15 stays.
    if (size->IntValue > 0) {
      FSizeChars = size->IntValue;
    } else {
      const std::string& t = size->StrValue;
      const size_t comma = t.find(','), space = t.find(' ');
      if (comma != std::string::npos && space != std::string::npos) {
        int n = 0;
        FSizeChars = ParseDecimalRounded(t.substr(0, std::min(comma, space)), n) && n > 0 ? n : 20;
      }
    }
  }
  TWidgetTraits traits;
  traits.Kind = TWidgetKind::Edit;
  traits.Password = FPassword;
  MakeWidget(src, traits, 120, 20);
  FControl->SetText(ToWidget(FValueAttr));
  // A limit of 0 or less, or none, leaves the length free.
  if (const TAttribute* max = Attr(src.Attrs, syMaxlength); max && max->IntValue > 0)
    FControl->SetMaxLength(max->IntValue);
}

// Goes back to the VALUE attribute, which typing never alters because the typed text lives only in
// the widget.
void TEditFormControlObj::ResetValue() { FControl->SetText(ToWidget(FValueAttr)); }

bool TEditFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  if (index != 0) return false;
  text = FNameAttr + "=" + FromWidget(FControl->Text(), use);
  return true;
}

// The history value is already UTF-8, the widget's own form, so it needs no conversion and
// characters outside the code page survive.
void TEditFormControlObj::RestoreValue(int, const std::string& value) { FControl->SetText(value); }

void TEditFormControlObj::SetSize() {
  // A height from the style can only raise the natural height, never cut into it.
  const int h = std::max(FControl->NaturalHeight(), FGivenHeight);
  // A style width below 10 is ignored, which includes 0 for not given. Without a font, 15
  // characters give 8 * 15 + 5 = 125. The product is taken in 64 bits because SIZE comes from the
  // page and may be huge.
  const int w = FGivenWidth >= 10 ? FGivenWidth : ClampSide(int64_t(FFont ? FFont->Advance('0') : 8) * FSizeChars + 5);
  FControl->Resize(w, ClampSide(h));
}

// The form decides whether Return was used up; outside a form the answer is false.
bool TEditFormControlObj::WidgetReturnPressed() { return FForm && FForm->EditKeyPress(this); }

// --- Button ------------------------------------------------------------------

TButtonFormControlObj::TButtonFormControlObj(const TControlSource& src, const std::string& type)
    : TFormControlObj(src) {
  const char* caption = "Button";
  FButtonKind = 2;
  if (type == "submit") {
    FButtonKind = 0;
    caption = "Submit";
  } else if (type == "reset") {
    FButtonKind = 1;
    caption = "Reset";
  }
  // The default caption is stored as the value, so a named submit button without VALUE also sends
  // it, as in "name=Submit".
  if (FValueAttr.empty()) FValueAttr = caption;
  TWidgetTraits traits;
  traits.Kind = TWidgetKind::Button;
  MakeWidget(src, traits, 60, 20);
  FControl->SetText(ToWidget(FValueAttr));
}

void TButtonFormControlObj::SetSize() {
  const int a = HeightOfA();
  // A given height smaller than the font is replaced, not raised to fit: with a font height of 16,
  // both 0 and 10 give 24, while 30 stays 30.
  const int h = FGivenHeight < a ? a + 8 : FGivenHeight;
  const int w = FGivenWidth >= 10 ? FGivenWidth : ClampSide(int64_t(WidthOf(FValueAttr)) + 20);
  FControl->Resize(w, ClampSide(h));
}

void TButtonFormControlObj::WidgetClicked() {
  // The handlers may replace the page, and with it this button and its
  // form: nothing of this object is used after them.
  ThtmlForm* form = FForm;
  // Kind and name=value text are copied to locals before NotifyClick for the same reason as the
  // form pointer.
  const int kind = FButtonKind;
  const std::string extra = FNameAttr.empty() ? std::string() : FNameAttr + "=" + FValueAttr;
  NotifyClick();
  if (!form) return;
  if (kind == 1) form->ResetControls();
  // Buttons have no SubmitPart of their own, so only the pressed one reaches the submission,
  // through this extra text. A button without a name passes null.
  if (kind == 0) form->SubmitForm(extra.empty() ? nullptr : &extra);
}

std::string TButtonFormControlObj::DumpKind() const {
  return FButtonKind == 0 ? "submit" : FButtonKind == 1 ? "reset" : "button";
}

// --- Check box ---------------------------------------------------------------

TCheckBoxFormControlObj::TCheckBoxFormControlObj(const TControlSource& src) : TFormControlObj(src) {
  if (FValueAttr.empty()) FValueAttr = "on";
  // Set before any ApplyStyle, so a vertical alignment in the style still wins.
  FAlign = oaBaseline;
  FInitiallyChecked = Attr(src.Attrs, syChecked) != nullptr;
  TWidgetTraits traits;
  traits.Kind = TWidgetKind::CheckBox;
  MakeWidget(src, traits, 13, 13);
  FControl->SetChecked(FInitiallyChecked);
}

void TCheckBoxFormControlObj::ResetValue() { FControl->SetChecked(FInitiallyChecked); }

bool TCheckBoxFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  // An unchecked box yields nothing, for the history as well as for a submission, so its state is
  // saved only by absence.
  if (index != 0 || !FControl->Checked()) return false;
  text = FNameAttr + "=" + ValueFor(FValueAttr, use);
  return true;
}

void TCheckBoxFormControlObj::RestoreValue(int, const std::string& value) {
  // This can only check the box, never uncheck it. ClearForRestore must therefore run first, or a
  // box that the page checks and the user cleared would come back checked.
  if (SameText(FromHistory(value), FValueAttr)) FControl->SetChecked(true);
}

void TCheckBoxFormControlObj::ClearForRestore() { FControl->SetChecked(false); }

std::string TCheckBoxFormControlObj::DumpValue() const {
  return "value=" + dump::Quoted(ToWidget(FValueAttr)) + (FControl->Checked() ? " checked" : "");
}

// --- Radio button ------------------------------------------------------------

TRadioButtonFormControlObj::TRadioButtonFormControlObj(const TControlSource& src)
    : TFormControlObj(src), FCell(src.Cell) {
  FAlign = oaBaseline;
  FInitiallyChecked = Attr(src.Attrs, syChecked) != nullptr;
  TWidgetTraits traits;
  traits.Kind = TWidgetKind::Radio;
  MakeWidget(src, traits, 13, 14);
  // Must follow MakeWidget, since SetChecked uses FControl and may call the form at once.
  SetChecked(FInitiallyChecked);
}

bool TRadioButtonFormControlObj::Checked() const { return FControl->Checked(); }

void TRadioButtonFormControlObj::SetChecked(bool on) {
  FControl->SetChecked(on);
  // A checked button unchecks the others of its group, however it came to be
  // checked (the page, a reset, a restore).
  if (on && FForm) FForm->RadioClicked(this);
}

void TRadioButtonFormControlObj::ResetValue() { SetChecked(FInitiallyChecked); }

bool TRadioButtonFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  // No default value is filled in here, so a checked button without VALUE yields "name=" with
  // nothing after it.
  if (index != 0 || !Checked()) return false;
  text = FNameAttr + "=" + ValueFor(FValueAttr, use);
  return true;
}

void TRadioButtonFormControlObj::RestoreValue(int, const std::string& value) {
  // Goes through SetChecked rather than the widget, so that the form also unchecks the rest of the
  // group.
  if (SameText(FromHistory(value), FValueAttr)) SetChecked(true);
}

void TRadioButtonFormControlObj::MoveTo(int x, int y) {
  // The button does not fill its box: the box shows what is behind it.
  TColor bg = FDocument ? FDocument->Background : clWhite;
  // A cell with its own background takes precedence over the document's. The colour is looked up
  // at each move, so a later change shows at the next placement.
  if (FCell && FCell->BkGnd) bg = FCell->BkColor;
  FControl->SetBackground(bg);
  TFormControlObj::MoveTo(x, y);
}

void TRadioButtonFormControlObj::WidgetClicked() {
  // The group is settled before the click is reported, so a handler sees the final state. The
  // report comes last because it may replace the page and this button with it.
  if (FForm) FForm->RadioClicked(this);
  NotifyClick();
}

std::string TRadioButtonFormControlObj::DumpValue() const {
  return "value=" + dump::Quoted(ToWidget(FValueAttr)) + (Checked() ? " checked" : "");
}

// --- Hidden ------------------------------------------------------------------

bool THiddenFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  // There is no widget to ask: FValueAttr is itself the current value, and it is yielded without
  // any condition.
  if (index != 0) return false;
  text = FNameAttr + "=" + ValueFor(FValueAttr, use);
  return true;
}

// Overwrites the attribute text, so the page's original value is gone, and a reset does not bring
// it back.
void THiddenFormControlObj::RestoreValue(int, const std::string& value) { FValueAttr = FromHistory(value); }

// --- Image -------------------------------------------------------------------

void TImageFormControlObj::ApplyStyle(const TProperties& props) {
  // The base must run first, as it works out the sizes and alignment that are then copied to the
  // picture.
  TFormControlObj::ApplyStyle(props);
  if (!FImageObj) return;
  if (FGivenHeight > 0) FImageObj->FGivenHeight = FGivenHeight;
  if (FGivenWidth > 0) {
    FImageObj->FGivenWidth = FGivenWidth;
    // The style width is in pixels, so a percentage flag left on the picture would make it be read
    // wrongly.
    FImageObj->FWidthPercent = false;
  }
  FImageObj->FAlign = FAlign;
}

bool TImageFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  // A click is an act, not a value: the history keeps none.
  if (use == TValueUse::History || FClickX < 0 || index > 1) return false;
  const std::string prefix = FNameAttr.empty() ? std::string() : FNameAttr + ".";
  if (index == 0) {
    text = prefix + "x=" + std::to_string(FClickX);
  } else {
    text = prefix + "y=" + std::to_string(FClickY);
    // Handing out y uses up the click, so a later submission by another control carries no old
    // coordinates. This is why FClickX is mutable in a const method.
    FClickX = -1;
  }
  return true;
}

void TImageFormControlObj::ImageClicked() {
  ThtmlForm* form = FForm;
  NotifyClick();
  FClickX = FHitX;
  FClickY = FHitY;
  if (form) form->SubmitForm(nullptr);
}

}  // namespace kniga
