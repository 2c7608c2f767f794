// The platform control behind a page form control, as the engine sees it.
//
// The forms layer decides what a control is worth and where it goes; the
// platform (platform/QtFormWidgets.h) makes a real widget on the viewer's
// paint panel for each one and reports what the user does through
// TFormWidgetEvents. Texts crossing this interface are UTF-8: the engine
// converts from and to the page's code page, so characters the page cannot
// hold are never lost inside the widget.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Surface.h"

namespace kniga {

enum class TWidgetKind { Edit, Button, CheckBox, Radio, ListBox, ComboBox, Memo };

// What a widget is made with.
struct TWidgetTraits {
  TWidgetKind Kind = TWidgetKind::Edit;
  TFontDesc Font;
  bool Password = false;     // edit: shows '*' for every character
  bool Multiple = false;     // list box: several items may be selected
  bool WordWrap = true;      // memo: wraps at the control's width
};

// What a widget reports. Handlers run on the user-interface thread inside
// the widget's own event handling.
class TFormWidgetEvents {
 public:
  virtual ~TFormWidgetEvents() = default;
  virtual void WidgetFocused() = 0;
  virtual void WidgetBlurred() = 0;
  // A click (a button press, a check box or radio button toggled by the
  // user, an item picked, a list opened).
  virtual void WidgetClicked() = 0;
  // Return or Enter in a one-line edit; true swallows the key.
  virtual bool WidgetReturnPressed() = 0;
};

class TFormWidget {
 public:
  virtual ~TFormWidget() = default;

  // Placement on the paint panel, in its coordinates.
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  virtual void MoveTo(int left, int top) = 0;
  virtual void Resize(int width, int height) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool HasFocus() const = 0;
  virtual void SetFocus() = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The height the widget takes for its font when nothing else is asked.
  virtual int NaturalHeight() const = 0;
  // Border thickness on each side, and the width of a vertical scroll bar.
  virtual int FrameWidth() const = 0;
  virtual int ScrollBarWidth() const = 0;
  // The keyboard may reach the control next: a platform that makes its
  // controls late makes this one now.
  virtual void Prepare() {}
  // The colour behind a widget that does not fill its box (radio buttons).
  virtual void SetBackground(TColor color) {}

  // Edit, memo and button caption.
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& utf8) = 0;
  // 0: no limit.
  virtual void SetMaxLength(int chars) {}
  // Memo: caret to the start, nothing selected, view at the top.
  virtual void ResetCaret() {}
  // Memo: the lines as shown, wrapped at the control's width.
  virtual std::vector<std::string> DisplayedLines() const { return {Text()}; }

  // Check box and radio button.
  virtual bool Checked() const { return false; }
  virtual void SetChecked(bool checked) {}

  // List box and drop-down list.
  virtual void SetItems(const std::vector<std::string>& utf8) {}
  virtual int ItemCount() const { return 0; }
  virtual int CurrentIndex() const { return -1; }
  virtual void SetCurrentIndex(int index) {}
  virtual bool IsSelected(int index) const { return false; }
  virtual void SetSelected(int index, bool selected) {}
  virtual void ScrollToTop() {}
};

// Makes the widgets of one document's controls.
class TFormWidgetFactory {
 public:
  virtual ~TFormWidgetFactory() = default;
  virtual std::unique_ptr<TFormWidget> CreateWidget(const TWidgetTraits& traits, TFormWidgetEvents& events) = 0;
};

}  // namespace kniga
