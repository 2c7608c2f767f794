// The controls of page forms: one object per INPUT, SELECT and TEXTAREA.
//
// A control is at once an anchor target (its ID), an inline object of the
// text layout (its box), a control the paint pass places, and the receiver
// of its widget's events. Its platform widget is made through the
// document's widget factory; without one a TModelWidget keeps its state, so
// the model behaves the same with or without a display.
//
// Values: attribute texts are page bytes. What a control hands out comes in
// two forms. For a submission it is in the page's code page, with any
// character the page cannot hold written as a decimal character reference
// (&#1234;), as browsers send them. For the history it is UTF-8, so that a
// value typed outside the code page comes back exactly as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/FormWidget.h"
#include "layout/DocParts.h"
#include "layout/LayoutTypes.h"
#include "layout/SectionBase.h"

namespace kniga {

class ThtmlForm;
class TSectionList;
class TAttributeList;
class TProperties;
class TCellBasic;
class TImageObj;

enum class TValueUse { Submission, History };

// What every control is made from.
struct TControlSource {
  TSectionList* Doc = nullptr;
  ThtmlForm* Form = nullptr;
  const TAttributeList* Attrs = nullptr;
  const TProperties* Props = nullptr;  // the element's style, for the font
  int TextIndex = 0;
  TCellBasic* Cell = nullptr;
  TFormWidgetFactory* Widgets = nullptr;  // none: a TModelWidget
};

class TFormControlObj : public TIDObject,
                        public TInlineControl,
                        public TPlacedControl,
                        public TFormWidgetEvents {
 public:
  // No side of a control grows beyond this, whatever a page asks.
  static constexpr int MaxSide = 4000;

  explicit TFormControlObj(const TControlSource& src);
  ~TFormControlObj() override;
  TFormControlObj(const TFormControlObj&) = delete;
  TFormControlObj& operator=(const TFormControlObj&) = delete;

  TSectionList* FDocument;
  ThtmlForm* FForm;
  std::string FValueAttr, FNameAttr;
  TObjAlign FAlign = oaBottom;
  int FSpaceLeft = 0, FSpaceRight = 0;
  int FGivenHeight = 0, FGivenWidth = 0;
  std::unique_ptr<TFormWidget> FControl;  // none for hidden and image controls
  std::string FOnClickAttr;
  FontRef FFont;      // the element's font, for sizes
  int FCodePage = 0;  // the page's code page, of the element's font

  int AnchorY() const override { return LayoutY; }
  // The widget that takes the keyboard focus.
  virtual TFormWidget* WindowControl() const { return FControl.get(); }
  // Margins, size and vertical alignment from the style.
  virtual void ApplyStyle(const TProperties& props);
  virtual void ResetValue() {}
  // The index-th name=value text; false when there are no more. An empty
  // text adds nothing.
  virtual bool SubmitPart(int index, std::string& text, TValueUse use) const { return false; }
  // A value saved for the history (UTF-8); n counts the values applied to
  // this control.
  virtual void RestoreValue(int n, const std::string& value) {}
  virtual void ClearForRestore() {}
  // Sizes the widget for its font and the style.
  virtual void SetSize() {}
  // Whether the control stands in the text (hidden and image ones do not).
  bool InText() const { return FControl != nullptr; }

  void NotifyFocus();
  void NotifyBlur();
  void NotifyClick();

  // TInlineControl
  int ControlWidth() const override { return FControl ? FControl->Width() : 0; }
  int ControlHeight() const override { return FControl ? FControl->Height() : 0; }
  int SpaceLeft() const override { return FSpaceLeft; }
  int SpaceRight() const override { return FSpaceRight; }
  TObjAlign VertAlign() const override { return FAlign; }
  std::string DumpDetails() const override;
  // TPlacedControl
  void MoveTo(int x, int y) override;
  void SetVisible(bool visible) override;
  bool HasFocus() const override;
  // TFormWidgetEvents
  void WidgetFocused() override { NotifyFocus(); }
  void WidgetBlurred() override { NotifyBlur(); }
  void WidgetClicked() override { NotifyClick(); }
  bool WidgetReturnPressed() override { return false; }

 protected:
  void MakeWidget(const TControlSource& src, TWidgetTraits traits, int width, int height);
  // Page bytes to the widget's UTF-8 and back.
  std::string ToWidget(const std::string& bytes) const;
  std::string FromWidget(const std::string& utf8, TValueUse use) const;
  // An attribute value in the form a use asks for.
  std::string ValueFor(const std::string& bytes, TValueUse use) const;
  // Page bytes of a history value.
  std::string FromHistory(const std::string& utf8) const;
  bool SameText(const std::string& a, const std::string& b) const;  // page bytes, any case
  int HeightOfA() const;
  int WidthOf(const std::string& bytes) const;
  // The value part of the dump line.
  virtual std::string DumpValue() const;
};

class TEditFormControlObj : public TFormControlObj {
 public:
  TEditFormControlObj(const TControlSource& src, const std::string& type);
  int FSizeChars = 15;
  bool FPassword = false;
  void ResetValue() override;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void RestoreValue(int n, const std::string& value) override;
  void SetSize() override;
  bool WidgetReturnPressed() override;
  std::string DumpKind() const override { return FPassword ? "password" : "edit"; }
};

class TButtonFormControlObj : public TFormControlObj {
 public:
  TButtonFormControlObj(const TControlSource& src, const std::string& type);
  int FButtonKind = 0;  // 0 submit, 1 reset, 2 plain
  void SetSize() override;
  void WidgetClicked() override;
  std::string DumpKind() const override;
};

class TCheckBoxFormControlObj : public TFormControlObj {
 public:
  explicit TCheckBoxFormControlObj(const TControlSource& src);
  bool FInitiallyChecked = false;
  void ResetValue() override;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void RestoreValue(int n, const std::string& value) override;
  void ClearForRestore() override;
  std::string DumpKind() const override { return "checkbox"; }

 protected:
  std::string DumpValue() const override;
};

class TRadioButtonFormControlObj : public TFormControlObj {
 public:
  explicit TRadioButtonFormControlObj(const TControlSource& src);
  bool FInitiallyChecked = false;
  TCellBasic* FCell;
  bool Checked() const;
  void SetChecked(bool on);
  void ResetValue() override;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void RestoreValue(int n, const std::string& value) override;
  void MoveTo(int x, int y) override;
  void WidgetClicked() override;
  std::string DumpKind() const override { return "radio"; }

 protected:
  std::string DumpValue() const override;
};

class THiddenFormControlObj : public TFormControlObj {
 public:
  using TFormControlObj::TFormControlObj;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void RestoreValue(int n, const std::string& value) override;
  std::string DumpKind() const override { return "hidden"; }
};

class TImageFormControlObj : public TFormControlObj {
 public:
  using TFormControlObj::TFormControlObj;
  TImageObj* FImageObj = nullptr;  // the picture in the text, owned by its section
  mutable int FClickX = -1;        // -1: no click pending
  int FClickY = 0;
  int FHitX = 0, FHitY = 0;
  void ApplyStyle(const TProperties& props) override;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void NoteHit(int x, int y) override {
    FHitX = x;
    FHitY = y;
  }
  void ImageClicked() override;
  std::string DumpKind() const override { return "image"; }
};

// One OPTION.
struct TOptionObj {
  std::string FSubmitValue;
  bool FInitiallySelected = false;
};

class TListBoxFormControlObj : public TFormControlObj {
 public:
  // Options beyond this many are dropped: a page of one list of millions
  // would otherwise take the memory of the whole program.
  static constexpr int MaxOptions = 200000;
  // combo: made as a drop-down list.
  TListBoxFormControlObj(const TControlSource& src, bool combo);
  int FRows = -1;          // -1: SIZE absent
  int FWidestOption = 3;
  bool FMultiple = false;
  // Display texts (page bytes) with their options, in order.
  std::vector<std::string> FOptions;
  std::vector<TOptionObj> FOptionObjs;

  void AddOption(const std::string& text, const std::string& value, bool selected);
  void ResetValue() override;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void RestoreValue(int n, const std::string& value) override;
  void SetSize() override;
  std::string DumpKind() const override { return "listbox"; }

 protected:
  void FillItems();
  std::string DumpValue() const override;
};

class TComboFormControlObj : public TListBoxFormControlObj {
 public:
  explicit TComboFormControlObj(const TControlSource& src) : TListBoxFormControlObj(src, true) {}
  void ResetValue() override;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void RestoreValue(int n, const std::string& value) override;
  void SetSize() override;
  std::string DumpKind() const override { return "combobox"; }
};

class TTextAreaFormControlObj : public TFormControlObj {
 public:
  explicit TTextAreaFormControlObj(const TControlSource& src);
  uint8_t FWrap = 1;  // 0 off, 1 soft, 2 hard
  int FRows = 5;
  int FCols = 30;
  std::string FInitialText;
  void AddText(const std::string& text) { FInitialText += text; }
  void ResetValue() override;
  bool SubmitPart(int index, std::string& text, TValueUse use) const override;
  void RestoreValue(int n, const std::string& value) override;
  void SetSize() override;
  std::string DumpKind() const override { return "textarea"; }
};

}  // namespace kniga
