// The controls that hold more than one line: list boxes, drop-down lists
// and text areas.
#include <algorithm>
#include <cstdint>

#include "forms/FormControls.h"
#include "reader/Attributes.h"
#include "layout/LayoutDump.h"
#include "base/StringHelpers.h"

namespace kniga {

namespace {

// Callers add and multiply in 64 bits and narrow only here, so a large row or column count times a
// font size ends at MaxSide instead of overflowing an int.
int ClampSide(int64_t v) { return int(std::clamp<int64_t>(v, 0, TFormControlObj::MaxSide)); }

// Line ends of a widget's text as a submission writes them: CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  // Room for one extra byte in 32 is only a first guess; text made mostly of line ends still fits,
  // because the string grows as needed.
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // A CR LF pair is taken as one line end, so "a\r\nb" keeps one break. Text that already uses
      // CR LF therefore passes through unchanged, and applying the function twice does no harm.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// --- List box ----------------------------------------------------------------

TListBoxFormControlObj::TListBoxFormControlObj(const TControlSource& src, bool combo) : TFormControlObj(src) {
  TWidgetTraits traits;
  if (combo) {
    traits.Kind = TWidgetKind::ComboBox;
  } else {
    traits.Kind = TWidgetKind::ListBox;
    // Attrs may be null; FMultiple and FRows then keep their defaults, as they also do for a
    // drop-down list, which reads neither attribute here.
    if (src.Attrs) {
      FMultiple = src.Attrs->Find(syMultiple) != nullptr;
      // SIZE=0 or a negative size becomes one row. Without the attribute FRows is left as it was,
      // and SetSize picks a count if that is negative.
      if (const TAttribute* size = src.Attrs->Find(sySize)) FRows = std::clamp(size->IntValue, 1, 1000);
    }
    traits.Multiple = FMultiple;
  }
  MakeWidget(src, traits, 60, 20);
}

// Adds one entry to FOptions and one to FOptionObjs, which must stay the same length: index i
// means the same option in both and in the widget's rows. Options past MaxOptions are dropped
// silently. The widget sees nothing of this until FillItems runs.
void TListBoxFormControlObj::AddOption(const std::string& text, const std::string& value, bool selected) {
  if (int(FOptions.size()) >= MaxOptions) return;
  FOptions.push_back(text);
  FOptionObjs.push_back({value, selected});
  FWidestOption = std::max(FWidestOption, std::min(WidthOf(text), MaxSide));
}

// Replaces the widget's rows with the current options, in the same order, so that a widget row can
// be used as an option index. Replacing the rows may lose the selection, as it does in
// TModelWidget, so callers select again afterwards.
void TListBoxFormControlObj::FillItems() {
  std::vector<std::string> items;
  items.reserve(FOptions.size());
  for (const std::string& o : FOptions) items.push_back(ToWidget(o));
  FControl->SetItems(items);
}

void TListBoxFormControlObj::ResetValue() {
  FillItems();
  int current = -1;
  for (size_t i = 0; i < FOptionObjs.size(); ++i) {
    if (!FOptionObjs[i].FInitiallySelected) continue;
    if (FMultiple)
      FControl->SetSelected(int(i), true);
    else
      current = int(i);
  }
  // When a single-choice list has several options marked as selected, the last one wins, because
  // each marked option overwrites current in the loop above.
  if (current >= 0) FControl->SetCurrentIndex(current);
  // A list with options does not stay without a current row. For a multiple list this is not what
  // gets submitted: SubmitPart asks IsSelected there.
  if (FControl->CurrentIndex() < 0 && !FOptions.empty()) FControl->SetCurrentIndex(0);
  FControl->ScrollToTop();
}

// Each option is one part. A row that is not chosen still returns true but with empty text, so the
// caller goes on to the next; false means the rows are used up. With options a, b, c under the
// name x, and b and c selected, the calls give an empty text, "x=b", "x=c" and then false.
bool TListBoxFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  if (index < 0 || index >= int(FOptionObjs.size()) || index >= FControl->ItemCount()) return false;
  const bool chosen = FMultiple ? FControl->IsSelected(index) : FControl->CurrentIndex() == index;
  text = chosen ? FNameAttr + "=" + ValueFor(FOptionObjs[size_t(index)].FSubmitValue, use) : std::string();
  return true;
}

void TListBoxFormControlObj::RestoreValue(int n, const std::string& value) {
  // n counts the saved lines that matched this control. Only the first one wipes the selection and
  // the page's own marks; later lines add to it, which is how a multiple list gets all its rows
  // back.
  if (n == 0) {
    // The first row is made current before the rows are deselected, so a widget that selects a row
    // on making it current does not keep row 0 selected by accident.
    if (!FOptions.empty()) FControl->SetCurrentIndex(0);
    for (size_t i = 0; i < FOptionObjs.size(); ++i) {
      FControl->SetSelected(int(i), false);
      FOptionObjs[i].FInitiallySelected = false;
    }
  }
  const std::string bytes = FromHistory(value);
  for (size_t i = 0; i < FOptionObjs.size(); ++i) {
    if (!SameText(FOptionObjs[i].FSubmitValue, bytes)) continue;
    // Marking the option makes a later ResetValue return to the restored choice.
    FOptionObjs[i].FInitiallySelected = true;
    if (FMultiple)
      FControl->SetSelected(int(i), true);
    else
      FControl->SetCurrentIndex(int(i));
  }
  FControl->ScrollToTop();
}

void TListBoxFormControlObj::SetSize() {
  // The row count is settled at the first sizing and kept: no options give 1 row, 3 give 3, 20
  // give 8. Options added after that no longer change it.
  if (FRows < 0) FRows = std::max(1, std::min(8, int(FOptions.size())));
  // A given height below 10 is ignored. The height found here is that of the rows alone; the frame
  // is added in the Resize call. A given width, in contrast, is taken as the whole width.
  const int inner = FGivenHeight >= 10 ? FGivenHeight : ClampSide(int64_t(HeightOfA()) * FRows);
  // With a scroll bar of 16 and a widest option of 80, the width is 16 + 80 + 10 = 106.
  const int w = FGivenWidth >= 10 ? FGivenWidth : ClampSide(int64_t(FControl->ScrollBarWidth()) + FWidestOption + 10);
  FControl->Resize(w, ClampSide(int64_t(inner) + 2 * FControl->FrameWidth()));
}

// Prints the options' visible texts, not the values they submit, with one selected= entry for each
// chosen row.
std::string TListBoxFormControlObj::DumpValue() const {
  std::string s;
  for (int i = 0; i < int(FOptions.size()) && i < FControl->ItemCount(); ++i) {
    const bool chosen = FMultiple ? FControl->IsSelected(i) : FControl->CurrentIndex() == i;
    if (!chosen) continue;
    if (!s.empty()) s += ' ';
    s += "selected=" + dump::Quoted(ToWidget(FOptions[size_t(i)]));
  }
  return s.empty() ? "selected=none" : s;
}

// --- Drop-down list -----------------------------------------------------------

void TComboFormControlObj::ResetValue() {
  // The rows go in first, since filling them can drop the widget's current index.
  FillItems();
  int current = -1;
  for (size_t i = 0; i < FOptionObjs.size(); ++i)
    if (FOptionObjs[i].FInitiallySelected) current = int(i);
  // The last marked option wins; without a mark the first option is current, and an empty list
  // gets -1.
  FControl->SetCurrentIndex(current >= 0 ? current : (FOptions.empty() ? -1 : 0));
}

// A drop-down list has exactly one part, at index 0. With nothing current it still returns true,
// with empty text, and the collecting loop leaves such a part out.
bool TComboFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  if (index != 0) return false;
  const int current = FControl->CurrentIndex();
  text = current >= 0 && current < int(FOptionObjs.size())
             ? FNameAttr + "=" + ValueFor(FOptionObjs[size_t(current)].FSubmitValue, use)
             : std::string();
  return true;
}

void TComboFormControlObj::RestoreValue(int n, const std::string& value) {
  // The restored choice is also what a reset returns to, so the earlier
  // marks go first.
  if (n == 0)
    for (TOptionObj& o : FOptionObjs) o.FInitiallySelected = false;
  const std::string bytes = FromHistory(value);
  for (size_t i = 0; i < FOptionObjs.size(); ++i) {
    if (FOptionObjs[i].FSubmitValue != bytes) continue;
    FOptionObjs[i].FInitiallySelected = true;
    // The loop does not stop at a match: of several options with the same value, the last one ends
    // up current.
    FControl->SetCurrentIndex(int(i));
  }
}

void TComboFormControlObj::SetSize() {
  const int h = FGivenHeight >= 10 ? FGivenHeight : FControl->NaturalHeight();
  // Unlike the list box, the computed width includes the frame on both sides: 16 + 80 + 10 + 4 =
  // 110 for a frame of 2.
  const int w = FGivenWidth >= 10 ? FGivenWidth
                                  : ClampSide(int64_t(FControl->ScrollBarWidth()) + FWidestOption + 10 +
                                              2 * FControl->FrameWidth());
  FControl->Resize(w, ClampSide(h));
}

// --- Text area ---------------------------------------------------------------

TTextAreaFormControlObj::TTextAreaFormControlObj(const TControlSource& src) : TFormControlObj(src) {
  if (src.Attrs) {
    // A zero, negative or missing count keeps the default, and MaxSide is the upper limit.
    if (const TAttribute* a = src.Attrs->Find(syCols); a && a->IntValue > 0) FCols = std::min(a->IntValue, MaxSide);
    if (const TAttribute* a = src.Attrs->Find(syRows); a && a->IntValue > 0) FRows = std::min(a->IntValue, MaxSide);
    if (const TAttribute* a = src.Attrs->Find(syWrap)) {
      const std::string w = LowerAscii(a->StrValue);
      // 0 means no wrapping, 1 wrapping on screen only, 2 wrapping that is also submitted. An
      // unknown word counts as 1. The widget sees only wrapped or not; the difference between 1
      // and 2 is made in SubmitPart.
      FWrap = w == "off" ? 0 : w == "hard" ? 2 : 1;
    }
  }
  TWidgetTraits traits;
  traits.Kind = TWidgetKind::Memo;
  traits.WordWrap = FWrap != 0;
  MakeWidget(src, traits, 200, 80);
}

void TTextAreaFormControlObj::ResetValue() {
  FControl->SetText(ToWidget(FInitialText));
  // This has to follow SetText, which can leave the caret elsewhere.
  FControl->ResetCaret();
}

bool TTextAreaFormControlObj::SubmitPart(int index, std::string& text, TValueUse use) const {
  if (index != 0) return false;
  std::string value;
  // Only a submission takes the wrapped lines. The history keeps the text as typed, or each return
  // to the page would turn screen wrapping into real line breaks.
  if (FWrap == 2 && use == TValueUse::Submission) {
    // The wrapping the user sees becomes line breaks.
    const std::vector<std::string> lines = FControl->DisplayedLines();
    for (size_t i = 0; i < lines.size(); ++i) {
      // Breaks go between lines only: "one" and "two" give "one\r\ntwo" with nothing at the end.
      // WithCrLf below then leaves these pairs as they are.
      if (i) value += "\r\n";
      value += lines[i];
    }
  } else {
    value = FControl->Text();
  }
  if (use == TValueUse::Submission) value = WithCrLf(value);
  text = FNameAttr + "=" + FromWidget(value, use);
  return true;
}

// The value reaches the widget without conversion, so it has to be UTF-8 already. FInitialText is
// not touched: a reset after a restore brings back the page's text, not the restored one.
void TTextAreaFormControlObj::RestoreValue(int, const std::string& value) { FControl->SetText(value); }

void TTextAreaFormControlObj::SetSize() {
  const int frames = 2 * FControl->FrameWidth();
  const int bar = FControl->ScrollBarWidth();
  // Without wrapping, lines can run past the right edge, so room for a horizontal scroll bar is
  // added. With a line height of 16, 4 rows and a frame of 2, the height is 64 + 5 + 4 = 73, and a
  // bar of 16 makes it 89.
  const int h = FGivenHeight >= 10
                    ? FGivenHeight
                    : ClampSide(int64_t(HeightOfA()) * FRows + 5 + frames + (FWrap == 0 ? bar : 0));
  // Columns are measured by the letter s, or as 7 without a font: 20 columns then give 140 + 5 + 4
  // + 16 = 165.
  const int w = FGivenWidth >= 10 ? FGivenWidth
                                  : ClampSide(int64_t(FFont ? FFont->Advance('s') : 7) * FCols + 5 + frames + bar);
  FControl->Resize(w, h);
}

}  // namespace kniga
