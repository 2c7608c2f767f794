/*
 * Walks the text sections of a laid-out document in the order of doc.Positions() and speaks in
 * cursor positions, which are a section's StartCurs plus an index into its Buff. PageItems gathers
 * the items, and RangeBoxes turns a range of positions into rectangles, line by line. PageTextOf
 * builds the text together with a table of spans, which TextOffsetOf and CursorOfTextOffset search
 * to go from one numbering to the other. A table fits only the text it was made with, and both
 * searches need its entries in rising order.
 */
#include "layout/PageItems.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "base/CodePage.h"
#include "layout/FloatingObj.h"
#include "layout/FontObj.h"
#include "layout/Section.h"
#include "layout/SectionList.h"

namespace kniga {

namespace {

// Appends the characters of s[from, to) that a reader hears: markers stand
// for nothing (a picture for its ALT text), line breaks and non-breaking
// spaces for a space, and runs of white space for one.
void AppendWords(TSection& s, int from, int to, std::string& out) {
  // Looks at what is already in the output, so white space is folded across calls that append to
  // the same string, and none is put at its start.
  auto space = [&out] {
    if (!out.empty() && out.back() != ' ') out += ' ';
  };
  for (int i = from; i < to; ++i) {
    const char c = s.Buff[size_t(i)];
    if (c == ch::Object || c == ch::ObjectNoBr) {
      if (const TFloatingObj* obj = s.ImageAt(i)) {
        const std::string alt = obj->AltText();
        if (!alt.empty()) {
          space();
          out += alt;
        }
      }
    } else if (c == ch::Control || c == ch::ControlNoBr) {
      continue;
    } else if (c == ch::Break || c == ch::Nbsp || uint8_t(c) <= ' ') {
      space();
    } else {
      out += c;
    }
  }
}

void Trim(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  const size_t lead = s.find_first_not_of(' ');
  s.erase(0, lead == std::string::npos ? s.size() : lead);
}

// Falls back to charset 1 when no run is found at the index.
int CodePageAt(TSection& s, int index) {
  const TFontObj* run = s.Fonts.RunAt(index);
  return CodePageOfCharset(run ? run->Desc().Charset : 1);
}

}  // namespace

// Each section adds its headings, links, controls and pictures in turn and then sorts just its own
// part. The sort is stable, so a heading and a link that start at the same position stay in that
// order.
std::vector<TPageItem> PageItems(TSectionList& doc) {
  std::vector<TPageItem> items;
  // The link being gathered: its runs may continue into the next section.
  int openLink = -1;
  for (TSectionBase* base : doc.Positions()) {
    TSection* s = base->AsTextSection();
    if (!s || s->Length() == 0) continue;
    // Items before this index belong to earlier sections and are not moved by the sort below, so
    // an open link from there can still be reached by its index.
    const size_t first = items.size();
    const int len = s->Length();
    if (s->HeadingLevel > 0) {
      TPageItem h;
      h.Kind = TPageItemKind::Heading;
      h.Level = s->HeadingLevel;
      h.Start = s->StartCurs;
      h.End = s->StartCurs + len;
      h.CodePage = CodePageAt(*s, 0);
      AppendWords(*s, 0, len, h.Text);
      Trim(h.Text);
      // A heading without words is dropped, while a link is kept even when its text is empty,
      // since it can still take the focus.
      if (!h.Text.empty()) items.push_back(std::move(h));
    }
    for (const auto& run : s->Fonts.Items()) {
      if (!run->IsLink() || run->Pos >= len) continue;
      const int from = run->Pos, to = std::min(len, from + s->Fonts.RunRemaining(from, len));
      if (to <= from) continue;
      const TUrlTarget& link = run->UrlTarget();
      // Looked up by index for each run, because a push_back may move the items and leave an older
      // pointer dangling.
      TPageItem* open = openLink >= 0 ? &items[size_t(openLink)] : nullptr;
      if (!open || open->Link.ID != link.ID || open->Link.Url != link.Url) {
        TPageItem l;
        l.Kind = TPageItemKind::Link;
        l.Start = s->StartCurs + from;
        l.Link.Url = link.Url;
        l.Link.Target = link.Target;
        l.Link.ID = link.ID;
        l.CodePage = CodePageOfCharset(run->Desc().Charset);
        openLink = int(items.size());
        items.push_back(std::move(l));
        open = &items.back();
      } else if (!open->Text.empty()) {
        // The same link on in another run or section.
        open->Text += ' ';
      }
      AppendWords(*s, from, to, open->Text);
      // Start stays at the first run and End moves on with each further one: runs at 10 to 15 and
      // 15 to 24 of one link give a single item from 10 to 24.
      open->End = s->StartCurs + to;
    }
    for (TInlineControl* ctl : s->FormControls) {
      TPageItem c;
      c.Kind = TPageItemKind::Control;
      c.Control = ctl;
      c.Start = s->StartCurs + ctl->TextIndex;
      c.End = c.Start + 1;
      items.push_back(std::move(c));
    }
    for (const auto& obj : s->Images) {
      // Panels are the host's widgets, which speak for themselves.
      if (std::string_view(obj->DumpKind()) != "image") continue;
      TPageItem p;
      p.Kind = TPageItemKind::Picture;
      p.Start = s->StartCurs + obj->FTextIndex;
      p.End = p.Start + 1;
      p.Text = obj->AltText();
      p.CodePage = CodePageAt(*s, obj->FTextIndex);
      items.push_back(std::move(p));
    }
    // Within a section the kinds were gathered apart: put them in order.
    // A link still open keeps its place, being the last to start.
    std::stable_sort(items.begin() + std::ptrdiff_t(first), items.end(),
                     [](const TPageItem& a, const TPageItem& b) { return a.Start < b.Start; });
    // The sort may have moved the links, so the index is found anew. Only the section's last link
    // can go on, and only if it reaches the section's very end.
    openLink = -1;
    for (size_t i = items.size(); i-- > first;)
      if (items[i].Kind == TPageItemKind::Link) {
        if (items[i].End == s->StartCurs + len) openLink = int(i);
        break;
      }
  }
  // Trimming waits until here because a link's text may grow while later sections are read.
  for (TPageItem& item : items)
    if (item.Kind == TPageItemKind::Link) Trim(item.Text);
  return items;
}

std::vector<TRect> RangeBoxes(TSectionList& doc, int start, int end) {
  std::vector<TRect> boxes;
  for (TSectionBase* base : doc.Positions()) {
    TSection* s = base->AsTextSection();
    if (!s || s->Length() == 0) continue;
    // Clips the range to the section and makes it relative: with StartCurs 100 and a length of 20,
    // the range 110 to 130 becomes 10 to 20.
    const int from = std::max(start, s->StartCurs) - s->StartCurs;
    const int to = std::min(end, s->StartCurs + s->Length()) - s->StartCurs;
    if (from >= to) {
      // A section past the range ends the search, which relies on the sections coming in rising
      // cursor order; one that lies before it is merely skipped.
      if (s->StartCurs >= end) break;
      continue;
    }
    int top = s->YValue;
    for (const LineRec& l : s->Lines) {
      const int a = std::max(from, l.Start), b = std::min(to, l.Start + l.Ln);
      if (a < b) {
        TRect r;
        // Both edges are measured from the start of the line, each with the justification shift at
        // its own index, so a box takes in the widened spaces before and inside it.
        r.Left = l.DrawXX + s->TextWidth(l.Start, a - l.Start, false) + s->JustifyShift(l, a);
        r.Right = l.DrawXX + s->TextWidth(l.Start, b - l.Start, false) + s->JustifyShift(l, b);
        r.Top = top + l.SpaceBefore;
        r.Bottom = r.Top + l.LineHt;
        // Characters that take no width leave no box, so the result can be empty for a range that
        // is not.
        if (r.Right > r.Left) boxes.push_back(r);
      }
      top += l.SpaceBefore + l.LineHt + l.SpaceAfter;
    }
  }
  return boxes;
}

}  // namespace kniga

namespace kniga {

std::u16string PageTextOf(TSectionList& doc, std::vector<TPageTextSpan>& spans) {
  std::u16string text;
  spans.clear();
  for (TSectionBase* base : doc.Positions()) {
    TSection* s = base->AsTextSection();
    if (!s || s->Length() == 0) continue;
    spans.push_back({s->StartCurs, s->Length(), int(text.size())});
    const int len = s->Length();
    for (int i = 0; i < len;) {
      // At least one character is taken so that the loop moves on, and never more than the section
      // has left.
      const int n = std::max(1, std::min(len - i, s->Fonts.RunRemaining(i, len)));
      const TCodePage& cp = TCodePage::Get(CodePageAt(*s, i));
      std::u16string piece = cp.ToUtf16(std::string_view(s->Buff.data() + i, size_t(n)));
      // A single-byte page gives one unit per byte; anything else would
      // break the offsets, so it stands as unknown characters.
      if (piece.size() != size_t(n)) piece.assign(size_t(n), u'\uFFFD');
      // Markers are replaced after decoding, one unit for one unit, so the offsets stay true.
      for (int k = 0; k < n; ++k) {
        const char c = s->Buff[size_t(i + k)];
        if (c == ch::Object || c == ch::ObjectNoBr || c == ch::Control || c == ch::ControlNoBr)
          piece[size_t(k)] = u'\uFFFC';
        else if (c == ch::Break)
          piece[size_t(k)] = u'\n';
        else if (c == ch::Nbsp)
          piece[size_t(k)] = u' ';
      }
      text += piece;
      i += n;
    }
    text += u'\n';
  }
  return text;
}

// Finds the last span that starts at or before the position. With spans of Curs 0, Len 5, Offset 0
// and Curs 9, Len 3, Offset 6, position 10 gives 6 + 1 = 7, while position 7, between the two, is
// clamped to 5, the first section's line break.
int TextOffsetOf(const std::vector<TPageTextSpan>& spans, int curs) {
  if (spans.empty()) return 0;
  auto it = std::upper_bound(spans.begin(), spans.end(), curs,
                             [](int c, const TPageTextSpan& s) { return c < s.Curs; });
  if (it == spans.begin()) return 0;
  const TPageTextSpan& s = *std::prev(it);
  return s.Offset + std::clamp(curs - s.Curs, 0, s.Len);
}

// The same search by Offset. With the spans of the example above, offset 7 leads back to position
// 10 and offset 5, the line break, to position 5. An offset below the first span gives the first
// section's start.
int CursorOfTextOffset(const std::vector<TPageTextSpan>& spans, int offset) {
  if (spans.empty()) return 0;
  auto it = std::upper_bound(spans.begin(), spans.end(), offset,
                             [](int o, const TPageTextSpan& s) { return o < s.Offset; });
  if (it == spans.begin()) return spans.front().Curs;
  const TPageTextSpan& s = *std::prev(it);
  return s.Curs + std::clamp(offset - s.Offset, 0, s.Len);
}

}  // namespace kniga
