// The viewer's own cursors, drawn in code.
#pragma once

#include <QCursor>

namespace kniga {

// Cursor 2 of the cursor table: the text cursor over a page.
QCursor TextCursor();

}  // namespace kniga
