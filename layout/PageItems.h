// What a laid-out page holds for the keyboard and for a reader who does not
// see it: its links, form controls, headings and pictures in document
// order, each with the character positions it covers.
#pragma once

#include <string>
#include <vector>

#include "base/Surface.h"
#include "layout/LayoutTypes.h"

namespace kniga {

class TSectionList;

enum class TPageItemKind { Link, Control, Heading, Picture };

struct TPageItem {
  TPageItemKind Kind = TPageItemKind::Link;
  // Cursor positions [Start, End) the item covers; a control or picture
  // covers its one marker character.
  int Start = 0;
  int End = 0;
  // The words of a link or heading (the ALT text of pictures inside a
  // link stands for them), a picture's ALT text; in CodePage, white space
  // folded to single spaces.
  std::string Text;
  int CodePage = 1252;
  TUrlTarget Link;                    // of a link
  TInlineControl* Control = nullptr;  // of a form control; the document owns it
  int Level = 0;                      // of a heading, 1 to 6
  bool Focusable() const { return Kind == TPageItemKind::Link || Kind == TPageItemKind::Control; }
};

// The page's items after its last layout; empty for a page not laid out.
std::vector<TPageItem> PageItems(TSectionList& doc);

// The boxes, in document coordinates, that the characters [start, end)
// cover after the last layout: one for each line they lie on.
std::vector<TRect> RangeBoxes(TSectionList& doc, int start, int end);

}  // namespace kniga

namespace kniga {

// One text section's piece of the page text: its characters Len from
// cursor position Curs on stand at Offset in the text, one UTF-16 unit
// each, and a line break follows them.
struct TPageTextSpan {
  int Curs = 0;
  int Len = 0;
  int Offset = 0;
};

// The page's text as a reader hears it, in Unicode: each text section's
// characters (pictures and controls as U+FFFC, forced breaks as line
// breaks) and a line break after each section; `spans` receives where each
// section stands, in document order.
std::u16string PageTextOf(TSectionList& doc, std::vector<TPageTextSpan>& spans);
// Offset in that text of cursor position `curs` (clamped into the text).
int TextOffsetOf(const std::vector<TPageTextSpan>& spans, int curs);
// Cursor position of a text offset (a section's line break: the position
// after its last character).
int CursorOfTextOffset(const std::vector<TPageTextSpan>& spans, int offset);

}  // namespace kniga
