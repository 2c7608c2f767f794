/*
 * Holds the state of a form control in plain fields, with no window behind it. The engine's
 * setters change that state silently, except SetFocus, which reports like a user's focus change.
 * Focus, Blur, Click, Pick and PressReturn act for the user and report through events_, which may
 * be null. The item list, the selection flags and the current index belong together and are
 * replaced together.
 */
#include "forms/ModelWidget.h"

#include <algorithm>

namespace kniga {

namespace {

// Byte length of the first `chars` characters of UTF-8 text.
size_t PrefixBytes(const std::string& utf8, size_t chars) {
  // Bytes of the form 10xxxxxx continue a character, so the cut never splits one. For "aéb",
  // stored in four bytes, two characters give 3. Text shorter than the limit gives its full size.
  size_t i = 0, n = 0;
  while (i < utf8.size() && n < chars) {
    ++i;
    while (i < utf8.size() && (uint8_t(utf8[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return i;
}

// Counts the bytes that start a character: "aéb" gives 3.
size_t CharCount(const std::string& utf8) {
  size_t n = 0;
  for (char c : utf8)
    if ((uint8_t(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

TModelWidget::TModelWidget(const TWidgetTraits& traits, int naturalHeight, TFormWidgetEvents* events)
    : traits_(traits), events_(events), naturalHeight_(naturalHeight) {}

void TModelWidget::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  // A negative size is stored as 0.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

void TModelWidget::MoveTo(int left, int top) {
  left_ = left;
  top_ = top;
}

void TModelWidget::SetFocus() { Focus(); }

void TModelWidget::SetText(const std::string& utf8) {
  text_ = utf8;
  caretAtStart_ = false;
}

void TModelWidget::SetMaxLength(int chars) {
  // A negative limit becomes 0, which means no limit.
  maxLength_ = std::max(0, chars);
  // As a platform edit does: a shorter limit cuts what is there.
  if (maxLength_ > 0 && CharCount(text_) > size_t(maxLength_)) text_.resize(PrefixBytes(text_, size_t(maxLength_)));
}

std::vector<std::string> TModelWidget::DisplayedLines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  // The comparison includes the end of the text, so empty text gives one empty line and a final
  // line break gives an empty last line.
  while (start <= text_.size()) {
    size_t end = text_.find('\n', start);
    std::string line = text_.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (traits_.WordWrap && WrapColumns > 0) {
      // Wrapping cuts at a character count, not between words: with WrapColumns 4, "abcdefghij"
      // gives "abcd", "efgh" and "ij". A line of exactly 4 stays whole.
      while (CharCount(line) > size_t(WrapColumns)) {
        const size_t cut = PrefixBytes(line, size_t(WrapColumns));
        lines.push_back(line.substr(0, cut));
        line.erase(0, cut);
      }
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void TModelWidget::SetItems(const std::vector<std::string>& utf8) {
  items_ = utf8;
  // The flags must match the items in number, since a checked item index is used directly on both.
  selected_.assign(items_.size(), false);
  current_ = -1;
  topItem_ = 0;
}

void TModelWidget::SetCurrentIndex(int index) {
  // An index outside the list means no current item.
  current_ = index >= 0 && index < int(items_.size()) ? index : -1;
}

bool TModelWidget::IsSelected(int index) const {
  if (index < 0 || index >= int(items_.size())) return false;
  return traits_.Multiple ? bool(selected_[size_t(index)]) : index == current_;
}

// In a single-choice list, selecting makes the row current, while deselecting changes nothing.
void TModelWidget::SetSelected(int index, bool selected) {
  if (index < 0 || index >= int(items_.size())) return;
  if (traits_.Multiple)
    selected_[size_t(index)] = selected;
  else if (selected)
    current_ = index;
}

void TModelWidget::Focus() {
  if (focused_) return;
  // The state changes before the report, so a handler that asks HasFocus gets the new answer. A
  // second call in a row reports nothing.
  focused_ = true;
  if (events_) events_->WidgetFocused();
}

void TModelWidget::Blur() {
  if (!focused_) return;
  focused_ = false;
  if (events_) events_->WidgetBlurred();
}

void TModelWidget::Type(const std::string& utf8) {
  std::string add = utf8;
  if (maxLength_ > 0) {
    const size_t have = CharCount(text_);
    // Text set by the engine may already exceed the limit; the test keeps the unsigned subtraction
    // from wrapping round. With limit 5 and "abc" present, typing "xyz" adds only "xy".
    const size_t room = have >= size_t(maxLength_) ? 0 : size_t(maxLength_) - have;
    add.resize(PrefixBytes(add, room));
  }
  text_ += add;
}

bool TModelWidget::PressReturn() {
  if (traits_.Kind == TWidgetKind::Memo) {
    // A memo keeps the key for itself as a line break, and no event is sent.
    text_ += "\r\n";
    return false;
  }
  return traits_.Kind == TWidgetKind::Edit && events_ && events_->WidgetReturnPressed();
}

void TModelWidget::Click() {
  if (traits_.Kind == TWidgetKind::CheckBox) checked_ = !checked_;
  // A radio button is never unchecked by its own click; unchecking the others is left to the form.
  if (traits_.Kind == TWidgetKind::Radio) checked_ = true;
  if (events_) events_->WidgetClicked();
}

void TModelWidget::Pick(int index) {
  if (index < 0 || index >= int(items_.size())) return;
  current_ = index;
  // In a multiple list, picking a row again deselects it, though it stays current.
  if (traits_.Multiple) selected_[size_t(index)] = !selected_[size_t(index)];
  if (events_) events_->WidgetClicked();
}

}  // namespace kniga
