#include "viewer/ScrollBar32.h"

#include <algorithm>

namespace kniga {

T32ScrollBar::T32ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

void T32ScrollBar::SetParams(int position, int minimum, int maximum, int page) {
  if (position == pos_ && minimum == min_ && maximum == max_ && page == page_) return;
  pos_ = position;
  min_ = minimum;
  max_ = maximum;
  page_ = page;
  const QSignalBlocker block(this);
  // The platform's range excludes the last page; ours includes it.
  setRange(min_, std::max(min_, max_ - page_ + 1));
  setPageStep(std::max(1, page_));
  setValue(pos_);
}

}  // namespace kniga
