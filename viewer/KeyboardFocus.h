// Moving the keyboard focus out of a widget that steps through its own
// parts (a page viewer, a frame viewer).
#pragma once

class QWidget;

namespace kniga {

// Gives the focus to the next (previous) widget of container's window, in
// the window's Tab order, that lies outside container and takes the focus
// by Tab; false when there is none.
bool FocusOutside(QWidget* container, bool next);

}  // namespace kniga
