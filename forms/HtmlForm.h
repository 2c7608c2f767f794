// A FORM of a page: its attributes and its controls, submission, reset, the
// radio groups, and the values carried across history moves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/FormControls.h"
#include "layout/DocParts.h"
#include "reader/HtmlSymbols.h"

namespace kniga {

class TSection;

class ThtmlForm : public TDocForm {
 public:
  // A new form, added to the document's form list (which owns it); null
  // without a document. attrs may be null (the implicit form of controls
  // outside any FORM).
  static ThtmlForm* Create(TSectionList* doc, const TAttributeList* attrs);

  TSectionList* FDocument;
  std::string FMethod = "Get";  // at most 4 characters
  std::string FAction, FTarget, FEncType;
  std::vector<std::unique_ptr<TFormControlObj>> FControls;

  TFormControlObj* AddControl(std::unique_ptr<TFormControlObj> control);
  // Unchecks the other radio buttons of this form with the same name, in
  // any case; nothing for a radio button without a name.
  void RadioClicked(TRadioButtonFormControlObj* button);
  void ResetControls();
  // Return in a one-line edit submits; true: the key is swallowed.
  bool EditKeyPress(TFormControlObj* sender);
  // Collects the controls' name=value lines (extra last, when given) and
  // reports them to the document's host.
  void SubmitForm(const std::string* extra);
  // The current lines for a submission, in control order.
  std::vector<std::string> SubmissionLines() const;
  void SizeControls();

  // TDocForm: the values for the history, and sizing before a layout.
  std::vector<std::string> GetFormData() const override;
  bool SetFormData(const std::vector<std::string>& data) override;
  void ControlsSet(TSurface&) override { SizeControls(); }

 private:
  explicit ThtmlForm(TSectionList* doc);
  std::vector<std::string> Collect(TValueUse use) const;
};

// Makes the control of an INPUT, SELECT or TEXTAREA (symbol) in section:
// a control outside any form starts an implicit one (currentForm is then
// set to it). The control joins its form and the document, and stands in
// the section's text when it has a widget; an image control puts its
// picture there instead. Null only for a section without a document.
TFormControlObj* CreateFormControl(THtmlSymbol symbol, TSection& section, ThtmlForm*& currentForm,
                                   const TProperties& props, const TAttributeList& attrs, TCellBasic* cell,
                                   int sourcePos, TFormWidgetFactory* widgets);

}  // namespace kniga
