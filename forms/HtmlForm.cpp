/*
 * Builds the forms of a page and their controls, gathers the controls' values as name=value lines,
 * and puts saved lines back. The document owns the forms and each form owns its controls; the
 * document's own control list holds plain pointers to them. Submission and history share one
 * collecting loop and differ only in the TValueUse passed to the controls. Restoring pairs lines
 * with controls by name and order, so it needs the controls in the same page order as when the
 * lines were gathered.
 */
#include "forms/HtmlForm.h"

#include <map>

#include "base/StringHelpers.h"
#include "images/ImageObj.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"

namespace kniga {

ThtmlForm::ThtmlForm(TSectionList* doc) : FDocument(doc) {}

ThtmlForm* ThtmlForm::Create(TSectionList* doc, const TAttributeList* attrs) {
  if (!doc) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  auto form = std::unique_ptr<ThtmlForm>(new ThtmlForm(doc));
  if (attrs) {
    for (const TAttribute& a : *attrs) {
      switch (a.Symbol) {
        // The case is kept as written and only the length is cut: "post" stays whole, "delete"
        // becomes "dele".
        case syMethod: form->FMethod = a.StrValue.substr(0, 4); break;
        case syAction: form->FAction = a.StrValue; break;
        case syTarget: form->FTarget = a.StrValue; break;
        case syEnctype: form->FEncType = a.StrValue; break;
        default: break;
      }
    }
  }
  // The pointer is taken before the move, which leaves form empty. The document's list owns the
  // object from then on.
  ThtmlForm* raw = form.get();
  doc->HtmlFormList.push_back(std::move(form));
  return raw;
}

TFormControlObj* ThtmlForm::AddControl(std::unique_ptr<TFormControlObj> control) {
  FControls.push_back(std::move(control));
  // The control is held through a unique_ptr, so this pointer stays valid when FControls grows.
  return FControls.back().get();
}

void ThtmlForm::RadioClicked(TRadioButtonFormControlObj* button) {
  if (!button || button->FNameAttr.empty()) return;
  for (const auto& c : FControls) {
    auto* other = dynamic_cast<TRadioButtonFormControlObj*>(c.get());
    // The clicked button is skipped and not checked here; its widget has done that already.
    // Controls without a widget have nothing to uncheck.
    if (!other || other == button || !other->FControl) continue;
    if (other->FNameAttr.size() == button->FNameAttr.size() &&
        UpperAscii(other->FNameAttr) == UpperAscii(button->FNameAttr))
      other->FControl->SetChecked(false);
  }
}

void ThtmlForm::ResetControls() {
  for (const auto& c : FControls) c->ResetValue();
}

bool ThtmlForm::EditKeyPress(TFormControlObj* sender) {
  if (!dynamic_cast<TEditFormControlObj*>(sender)) return false;
  // No button took part, so there is no extra line to send.
  SubmitForm(nullptr);
  return true;
}

// Asks each control for part 0, 1, 2 and so on until SubmitPart returns false. True with empty
// text means the part exists but adds no line, such as an unselected option. A SubmitPart that
// never returned false would keep this loop running forever.
std::vector<std::string> ThtmlForm::Collect(TValueUse use) const {
  std::vector<std::string> lines;
  for (const auto& c : FControls) {
    std::string text;
    for (int i = 0; c->SubmitPart(i, text, use); ++i) {
      if (!text.empty()) lines.push_back(text);
      // Cleared so that a part that leaves text alone does not repeat the line before it.
      text.clear();
    }
  }
  return lines;
}

std::vector<std::string> ThtmlForm::SubmissionLines() const { return Collect(TValueUse::Submission); }

void ThtmlForm::SubmitForm(const std::string* extra) {
  if (!FDocument) return;
  std::vector<std::string> results = Collect(TValueUse::Submission);
  if (extra) results.push_back(*extra);
  FDocument->Host().SubmitForm(FAction, FTarget, FEncType, FMethod, std::move(results));
}

void ThtmlForm::SizeControls() {
  for (const auto& c : FControls) c->SetSize();
}

std::vector<std::string> ThtmlForm::GetFormData() const { return Collect(TValueUse::History); }

bool ThtmlForm::SetFormData(const std::vector<std::string>& data) {
  // Controls that hold one text each (edits, hidden values, text areas)
  // take the saved lines of their name one each, in page order: two fields
  // of the same name get back their own texts, not both the last one.
  std::map<std::string, int> textsSeen;
  for (const auto& c : FControls) {
    // Done for each control, also for one that has no saved line at all.
    c->ClearForRestore();
    const std::string name = UpperAscii(c->FNameAttr);
    const bool oneText = dynamic_cast<TEditFormControlObj*>(c.get()) || dynamic_cast<THiddenFormControlObj*>(c.get()) ||
                         dynamic_cast<TTextAreaFormControlObj*>(c.get());
    // Two edits named q with the saved lines q=a and q=b get own 0 and 1, so the first takes a and
    // the second b. The key is in upper case, so Q and q count as one name.
    const int own = oneText ? textsSeen[name]++ : -1;
    int n = 0;
    for (const std::string& line : data) {
      const size_t eq = line.find('=');
      // The first equals sign must stand right after a name of this length; later ones belong to
      // the value.
      if (eq == std::string::npos || eq != name.size()) continue;
      if (UpperAscii(std::string_view(line).substr(0, eq)) != name) continue;
      if (oneText) {
        if (n++ == own) c->RestoreValue(0, line.substr(eq + 1));
        continue;
      }
      // Other controls see every line of their name, numbered from 0. A list box relies on that 0
      // to clear its old selection once.
      c->RestoreValue(n++, line.substr(eq + 1));
    }
  }
  return true;
}

TFormControlObj* CreateFormControl(THtmlSymbol symbol, TSection& section, ThtmlForm*& currentForm,
                                   const TProperties& props, const TAttributeList& attrs, TCellBasic* cell,
                                   int sourcePos, TFormWidgetFactory* widgets) {
  TSectionList* doc = section.Doc;
  if (!doc) return nullptr;
  // currentForm is the caller's own variable, so the next control outside a form joins this same
  // implicit form.
  if (!currentForm) currentForm = ThtmlForm::Create(doc, nullptr);
  const TControlSource src{doc, currentForm, &attrs, &props, section.Length(), cell, widgets};
  std::unique_ptr<TFormControlObj> made;
  bool image = false;
  if (symbol == sySelect) {
    const TAttribute* size = attrs.Find(sySize);
    // MULTIPLE or a SIZE above 1 makes a list box; SIZE=1 or no SIZE makes a drop-down list.
    if (attrs.Find(syMultiple) || (size && size->IntValue > 1))
      made = std::make_unique<TListBoxFormControlObj>(src, false);
    else
      made = std::make_unique<TComboFormControlObj>(src);
  } else if (symbol == syTextarea) {
    made = std::make_unique<TTextAreaFormControlObj>(src);
  } else {
    const TAttribute* t = attrs.Find(syType);
    // A missing or unknown TYPE falls through to the edit at the end of the chain, which is handed
    // the word itself.
    const std::string type = t ? LowerAscii(t->StrValue) : std::string();
    if (type == "submit" || type == "reset" || type == "button")
      made = std::make_unique<TButtonFormControlObj>(src, type);
    else if (type == "checkbox")
      made = std::make_unique<TCheckBoxFormControlObj>(src);
    else if (type == "radio")
      made = std::make_unique<TRadioButtonFormControlObj>(src);
    else if (type == "hidden")
      made = std::make_unique<THiddenFormControlObj>(src);
    else if ((image = type == "image"))
      made = std::make_unique<TImageFormControlObj>(src);
    else
      made = std::make_unique<TEditFormControlObj>(src, type);
  }
  // The form takes ownership first; the document's list then gets a plain pointer.
  TFormControlObj* ctl = currentForm->AddControl(std::move(made));
  doc->FormControlList.push_back(ctl);
  if (image) {
    auto* imageCtl = static_cast<TImageFormControlObj*>(ctl);
    // The control and its picture point at each other. If AddImage does not give a TImageObj, the
    // control stays in the form without a picture.
    if (auto* picture = dynamic_cast<TImageObj*>(section.AddImage(attrs, cell, sourcePos))) {
      picture->FFormControl = imageCtl;
      imageCtl->FImageObj = picture;
    }
  } else if (ctl->InText()) {
    section.AddControl(ctl, sourcePos);
  }
  return ctl;
}

}  // namespace kniga
