// The keyboard's way through the page: Tab and Shift+Tab step through the
// links and form controls in document order, a dotted ring marks the link
// stepped to, and Enter follows it as a click does.
#include <QAccessible>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "forms/FormControls.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"
#include "viewer/KeyboardFocus.h"

namespace kniga {

namespace {

// The widget of a page control that takes the keyboard, or null for a
// control the keyboard cannot reach (hidden ones, picture buttons).
TFormWidget* KeyboardWidget(TInlineControl* control) {
  auto* obj = dynamic_cast<TFormControlObj*>(control);
  return obj ? obj->WindowControl() : nullptr;
}

}  // namespace

void TDocViewer::PageReplaced() {
  focusItem_ = -1;
  items_.clear();
  ++pageGeneration_;
}

const std::vector<TPageItem>& TDocViewer::Items() {
  if (itemsGeneration_ != pageGeneration_) {
    items_ = layoutBusy_ ? std::vector<TPageItem>{} : PageItems(*doc_);
    itemsGeneration_ = pageGeneration_;
    if (focusItem_ >= int(items_.size())) focusItem_ = -1;
  }
  return items_;
}

int TDocViewer::FocusedItem() {
  const std::vector<TPageItem>& items = Items();
  // A control the user clicked into is where the keyboard is.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Kind == TPageItemKind::Control)
      if (TFormWidget* w = KeyboardWidget(items[i].Control); w && w->HasFocus()) return int(i);
  return focusItem_;
}

bool TDocViewer::StepFocus(bool next) {
  if (processing_ || layoutBusy_) return false;
  const std::vector<TPageItem>& items = Items();
  const int n = int(items.size());
  const int from = FocusedItem();
  for (int i = from < 0 ? (next ? 0 : n - 1) : from + (next ? 1 : -1); i >= 0 && i < n; i += next ? 1 : -1) {
    if (!items[size_t(i)].Focusable()) continue;
    if (items[size_t(i)].Kind == TPageItemKind::Control && !KeyboardWidget(items[size_t(i)].Control)) continue;
    FocusItem(i);
    return true;
  }
  return false;
}

bool TDocViewer::EnterFocus(bool fromStart) {
  if (!isVisible() || !isEnabled()) return false;
  focusItem_ = -1;
  if (!StepFocus(fromStart)) {
    // A page without links still takes the keyboard: its keys scroll it.
    if (!hasFocus()) setFocus(fromStart ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    paintPanel_->update();
  }
  return true;
}

void TDocViewer::FocusItem(int index) {
  const std::vector<TPageItem>& items = Items();
  if (index < 0 || index >= int(items.size())) return;
  const TPageItem& item = items[size_t(index)];
  if (item.Kind == TPageItemKind::Control) {
    // The control scrolls itself into view as it takes the focus.
    focusItem_ = -1;
    paintPanel_->update();
    if (TFormWidget* w = KeyboardWidget(item.Control)) w->SetFocus();
    return;
  }
  focusItem_ = index;
  if (!hasFocus()) setFocus(Qt::TabFocusReason);
  const std::vector<TRect> boxes = RangeBoxes(*doc_, item.Start, item.End);
  if (!boxes.empty()) ScrollIntoView(boxes.front());
  paintPanel_->update();
  if (QAccessible::isActive()) {
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
  }
}

void TDocViewer::ScrollIntoView(const TRect& r) {
  const int top = ScrollTop(), h = paintPanel_->height();
  if (r.Top < top)
    SetScrollTop(r.Top - LineStep);
  else if (r.Bottom > top + h)
    SetScrollTop(std::min(r.Top - LineStep, r.Bottom - h + LineStep));
  const int left = hScroll_->value(), w = paintPanel_->width();
  if (r.Left < left || r.Right > left + w) {
    SetHScrollPos(r.Left - HLineStep);
    paintPanel_->update();
  }
}

void TDocViewer::ActivateItem(int index) {
  const std::vector<TPageItem>& items = Items();
  if (processing_ || layoutBusy_ || index < 0 || index >= int(items.size())) return;
  const TPageItem& item = items[size_t(index)];
  if (item.Kind == TPageItemKind::Control) {
    FocusItem(index);
    return;
  }
  if (item.Kind != TPageItemKind::Link) return;
  // The same way as a click: the host follows it (and may free the viewer).
  LinkURL = item.Link.Url;
  LinkTarget = item.Link.Target;
  linkFollowed_ = true;
  FollowLink();
}

bool TDocViewer::focusNextPrevChild(bool next) {
  // Tab in the viewer or in one of its page's controls.
  try {
    if (StepFocus(next)) return true;
    focusItem_ = -1;
    paintPanel_->update();
    QPointer<TDocViewer> alive(this);
    if (OnFocusLeave && OnFocusLeave(this, next)) return true;
    if (!alive) return true;
    FocusOutside(this, next);
  } catch (const std::exception& e) {
    Report(e);
  }
  return true;
}

void TDocViewer::PaintFocusRing(QPainter& painter) {
  if (focusItem_ < 0 || !hasFocus() || layoutBusy_) return;
  const std::vector<TPageItem>& items = Items();
  if (focusItem_ >= int(items.size())) return;
  const TPageItem& item = items[size_t(focusItem_)];
  const int dx = -hScroll_->value(), dy = -ScrollTop();
  painter.save();
  QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (const TRect& r : RangeBoxes(*doc_, item.Start, item.End))
    painter.drawRect(QRect(r.Left + dx - 1, r.Top + dy, r.Width() + 1, r.Height() - 1));
  painter.restore();
}

}  // namespace kniga
