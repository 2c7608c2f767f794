// The viewer's vertical bar over a 32-bit range.
#pragma once

#include <QScrollBar>

namespace kniga {

// Keeps its position, bounds and page itself and hands them to the platform
// together, only on a change.
class T32ScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit T32ScrollBar(QWidget* parent);
  void SetParams(int position, int minimum, int maximum, int page);
  void SetPosition(int position) { SetParams(position, min_, max_, page_); }
  int Position() const { return pos_; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Page() const { return page_; }

 private:
  int pos_ = 0, min_ = 0, max_ = 0, page_ = 0;
};

}  // namespace kniga
