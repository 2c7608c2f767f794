// The viewer's own cursors, drawn in code.
#pragma once

#include <QCursor>

namespace kniga {

// Cursor 2 of the cursor table: the text cursor over a page.
QCursor TextCursor();
// A cursor of the table by number: 1 the link hand, 2 the text cursor,
// 3 scrolling up and down, 4 up only, 5 down only; anything else is the
// platform's arrow.
QCursor ViewerCursor(int number);

}  // namespace kniga
