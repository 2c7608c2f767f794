// A form widget that only keeps its state: the stand-in for a platform
// control where there is none (documents read without a viewer, tests of
// the form model). It behaves as the real widgets do in everything the
// engine can observe.
#pragma once

#include <string>
#include <vector>

#include "forms/FormWidget.h"

namespace kniga {

class TModelWidget : public TFormWidget {
 public:
  // naturalHeight: the height an edit or drop-down list takes for its font.
  TModelWidget(const TWidgetTraits& traits, int naturalHeight, TFormWidgetEvents* events = nullptr);

  void SetBounds(int left, int top, int width, int height) override;
  void MoveTo(int left, int top) override;
  void Resize(int width, int height) override { SetBounds(left_, top_, width, height); }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool HasFocus() const override { return focused_; }
  void SetFocus() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int NaturalHeight() const override { return naturalHeight_; }
  int FrameWidth() const override { return 2; }
  int ScrollBarWidth() const override { return 16; }
  void SetBackground(TColor color) override { background_ = color; }

  std::string Text() const override { return text_; }
  void SetText(const std::string& utf8) override;
  void SetMaxLength(int chars) override;
  void ResetCaret() override { caretAtStart_ = true; }
  std::vector<std::string> DisplayedLines() const override;

  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override { checked_ = checked; }

  void SetItems(const std::vector<std::string>& utf8) override;
  int ItemCount() const override { return int(items_.size()); }
  int CurrentIndex() const override { return current_; }
  void SetCurrentIndex(int index) override;
  bool IsSelected(int index) const override;
  void SetSelected(int index, bool selected) override;
  void ScrollToTop() override { topItem_ = 0; }

  // What a user does, for tests: each acts as the platform widget would.
  void Focus();
  void Blur();
  void Type(const std::string& utf8);   // appended at the end, within the limit
  bool PressReturn();                    // true when the key was swallowed
  void Click();                          // toggles a check box, checks a radio
  void Pick(int index);                  // makes an item current (and selected)

  // State for tests.
  int Left() const { return left_; }
  int Top() const { return top_; }
  bool Visible() const { return visible_; }
  TColor Background() const { return background_; }
  int MaxLength() const { return maxLength_; }
  const TWidgetTraits& Traits() const { return traits_; }
  const std::vector<std::string>& Items() const { return items_; }
  // Characters a wrapped memo line holds, for DisplayedLines.
  int WrapColumns = 0;

 private:
  TWidgetTraits traits_;
  TFormWidgetEvents* events_;
  int naturalHeight_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = false;
  bool focused_ = false;
  TColor background_ = NoColor;
  std::string text_;
  int maxLength_ = 0;
  bool caretAtStart_ = true;
  bool checked_ = false;
  std::vector<std::string> items_;
  std::vector<bool> selected_;
  int current_ = -1;
  int topItem_ = 0;
};

}  // namespace kniga
