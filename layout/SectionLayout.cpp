// Line breaking and width measuring of text sections.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "layout/IndentManager.h"
#include "layout/Section.h"
#include "layout/SectionList.h"

namespace kniga {

namespace {
bool IsWordSeparator(char c) { return c == 0 || c == ch::Object || c == ch::Break || c == ch::Space; }
// The advances of text that has no face: it measures nothing.
constexpr int kNoAdvances[256] = {};
bool IsObjectCode(char c) {
  return c == ch::Control || c == ch::Object || c == ch::ControlNoBr || c == ch::ObjectNoBr;
}
}  // namespace

struct TSection::LayoutState {
  TSurface& S;
  IndentManager& Im;
  int X;
  int Y;
  int MaxY;
  std::vector<TFloatingObj*> Deferred;
};

int TSection::TextWidth(int p, int n, bool trim) const {
  const int len = Length();
  if (p < 0 || p >= len) return 0;
  n = std::min(n, len - p);
  if (trim) {
    while (n > 1 && (Buff[size_t(p + n - 1)] == ch::Space || Buff[size_t(p + n - 1)] == ch::Break)) --n;
  }
  int w = 0;
  int i = p;
  const int end = p + n;
  while (i < end) {
    if (TFloatingObj* obj = ImageAt(i)) {
      if (!obj->Floats()) w += obj->TotalWidth();
      ++i;
      continue;
    }
    if (TInlineControl* ctl = ControlAt(i)) {
      w += ctl->ControlWidth() + ctl->SpaceLeft() + ctl->SpaceRight();
      ++i;
      continue;
    }
    // A text piece: up to the run's end or the next object or control.
    int k = std::min(end - i, Fonts.RunRemaining(i, len));
    k = std::min(k, NextObjectFrom(i + 1) - i);
    int overhang = 0;
    const FontRef& f = Fonts.FontAt(i, overhang);
    if (f) w += f->TextWidth(Buff.data() + i, size_t(k)) - overhang;
    i += k;
  }
  return w;
}

int TSection::JustifyShift(const LineRec& l, int index) const {
  if (l.JustSpaces <= 0) return 0;
  int k = 0;
  const int end = std::min({index, l.JustEnd, Length()});
  for (int i = l.Start; i < end; ++i)
    if (Buff[size_t(i)] == ch::Space) ++k;
  return int(int64_t(k) * l.JustExtra / l.JustSpaces);
}

int TSection::FirstLineIndent(int width) const {
  if (!FirstInBlock || IsPreformatted()) return 0;
  return TextIndentPct ? int(int64_t(width) * TextIndent / 1000) : TextIndent;
}

void TSection::AddEmptyLine(LayoutState& st, int height) {
  LineRec line;
  line.Start = Length();
  line.LineHt = height;
  line.LineImgHt = height;
  line.Ln = 0;
  line.LineIndent = st.Im.LeftIndent(st.Y) - st.X;
  line.DrawWidth = st.Im.RightIndent(st.Y) - st.Im.LeftIndent(st.Y);
  Lines.push_back(line);
  SectionHeight += height;
  st.Y += height;
}

int TSection::CountThatFits(LayoutState& st, int p, int remaining, int& floatHt) {
  floatHt = 0;
  const int len = Length();
  // The next forced break, cached: p only grows during one layout.
  if (nextBreak_ < p) {
    const void* hit = std::memchr(Buff.data() + p, ch::Break, size_t(len - p));
    nextBreak_ = hit ? int(static_cast<const char*>(hit) - Buff.data()) : len;
  }
  int plus = 0;
  if (nextBreak_ < p + remaining) {
    if (nextBreak_ == p) return 1;
    remaining = nextBreak_ - p;
    plus = 1;
  }
  int w = st.Im.RightIndent(st.Y) - st.Im.LeftIndent(st.Y);
  if (p == 0) w -= FirstLineIndent(w);
  if (p == 0 && Images.empty() && FormControls.empty() && !Fonts.Items().empty() &&
      int64_t(w) >= int64_t(remaining) * Fonts.Items().front()->TmMaxCharWidth())
    return remaining + plus;

  int used = 0;
  bool atLineStart = true;
  int total = 0;
  TFloatingObj* unplaced = nullptr;
  const bool hasObjects = !Images.empty() || !FormControls.empty();
  while (total < remaining) {
    const int i = p + total;
    if (TInlineControl* ctl = ControlAt(i)) {
      used += ctl->ControlWidth() + ctl->SpaceLeft() + ctl->SpaceRight();
      atLineStart = false;
      if (used > w) return total + plus;
      ++total;
      continue;
    }
    if (TFloatingObj* obj = ImageAt(i)) {
      if (!obj->Floats()) {
        used += obj->TotalWidth();
        atLineStart = false;
        if (used > w) return total + plus;
      } else {
        obj->FDrawTop = st.Y;
        if (atLineStart) {
          used += obj->TotalWidth();
          if (used > w) {
            unplaced = obj;
            break;
          }
          st.Im.PlaceObject(st.Y, *obj);
          floatHt = std::max(floatHt, obj->TotalHeight());
        } else {
          st.Deferred.push_back(obj);
        }
      }
      ++total;
      continue;
    }
    // Text up to the run's end, the next object or control, or the limit.
    int k = std::min(remaining - total, Fonts.RunRemaining(i, len));
    int overhang = 0;
    const FontRef& f = Fonts.FontAt(i, overhang);
    const int room = w - used + overhang;
    // Advances are never negative, so the count that fits is found by
    // adding them up until the room is exceeded: the same answer as a
    // bisection over the run, in time proportional to the line.
    int width = 0, c = 0;
    const char* text = Buff.data() + i;
    const int* advances = f ? f->Advances() : kNoAdvances;
    if (!hasObjects) {
      // Four at a time while all four fit: their advances are independent
      // loads, and as none is negative, every shorter prefix fits too.
      for (; c + 4 <= k; c += 4) {
        const int four = advances[uint8_t(text[c])] + advances[uint8_t(text[c + 1])] +
                         advances[uint8_t(text[c + 2])] + advances[uint8_t(text[c + 3])];
        if (width + four > room) break;
        width += four;
      }
      for (; c < k; ++c) {
        const int next = width + advances[uint8_t(text[c])];
        if (next > room) break;
        width = next;
      }
    } else {
      for (; c < k; ++c) {
        if (IsObjectCode(text[c]) && (ImageAt(i + c) || ControlAt(i + c))) break;
        const int next = width + advances[uint8_t(text[c])];
        if (next > room) break;
        width = next;
      }
    }
    const bool objectStop = hasObjects && c < k && (ImageAt(i + c) || ControlAt(i + c));
    if (!objectStop && c < k) return total + c + plus;
    used += width - overhang;
    if (c > 0) atLineStart = false;
    total += c;
  }
  if (!unplaced) return remaining + plus;
  // A float at the line start that does not fit beside what is there.
  if (total > 0 || st.Im.NextFloatBottom(st.Y) > st.Y) return total + plus;
  st.Im.PlaceObject(st.Y, *unplaced);
  floatHt = std::max(floatHt, unplaced->TotalHeight());
  return 1 + plus;
}

void TSection::FinishLine(LayoutState& st, int& p, int n, int floatHt) {
  const int end = p + n;
  bool textPresent = false;
  for (int i = p; i < end && !textPresent; ++i) {
    const char c = Buff[size_t(i)];
    textPresent = !(IsObjectCode(c) || c == ch::Break);
  }
  if (n == 1 && Buff[size_t(p)] == ch::Break) textPresent = true;

  int h = 0, descent = 0;
  if (textPresent) {
    const int r0 = std::max(0, Fonts.RunIndexAt(p));
    for (int r = r0; r < Fonts.Count(); ++r) {
      const TFontObj& run = *Fonts.Items()[size_t(r)];
      if (r > r0 && run.Pos >= end) break;
      h = std::max(h, run.FontHeight());
      descent = std::max(descent, run.Descent());
    }
  }
  int before = 0, after = 0;
  if (LineHt > h) {
    after = (LineHt - h) - (LineHt - h) / 2;
    before = (LineHt - h) / 2;
  }
  for (auto it = Images.FirstFrom(p); it != Images.end() && (*it)->FTextIndex < end; ++it) {
    TFloatingObj& obj = **it;
    obj.FDrawTop = st.Y;
    const int f = obj.TotalHeight();
    switch (obj.FAlign) {
      case oaTop:
        after = std::max(after, f - h);
        break;
      case oaMiddle:
        if (h == 0) {
          if (TFontObj* run = Fonts.RunAt(p)) {
            h = run->FontHeight();
            descent = run->Descent();
          }
        }
        after = std::max(after, (f - h) / 2);
        before = std::max(before, f - h - (f - h) / 2);
        break;
      case oaBaseline:
      case oaBottom:
        before = std::max(before, f + descent - h);
        break;
      default:
        break;
    }
  }
  // Controls are placed by a rule of their own, not the pictures' one above:
  // a control's box is its whole widget, so aligning it to the bottom puts
  // its bottom edge on the line's bottom (no descent below it, unlike a
  // picture standing on the baseline), and a middle control centres on the
  // line's height as measured, without borrowing a font height for a line
  // that holds no text, since a control alone on a line is its own height.
  for (TInlineControl* ctl : FormControls) {
    if (ctl->TextIndex < p || ctl->TextIndex >= end) continue;
    ctl->SetLayoutY(st.Y);
    const int f = ctl->ControlHeight();
    switch (ctl->VertAlign()) {
      case oaTop:
        after = std::max(after, f - h);
        break;
      case oaMiddle:
        after = std::max(after, (f - h) / 2);
        before = std::max(before, (f - h) - (f - h) / 2);
        break;
      case oaBaseline:
        before = std::max(before, f - h + descent);
        break;
      default:
        before = std::max(before, f - h);
        break;
    }
  }
  const int ri = st.Im.RightIndent(st.Y);
  const int li = st.Im.LeftIndent(st.Y) + (p == 0 ? FirstLineIndent(ri - st.Im.LeftIndent(st.Y)) : 0);
  const int w = TextWidth(p, n, true);
  LineRec line;
  switch (Justify) {
    case TJustify::Left:
      line.LineIndent = li - st.X;
      break;
    case TJustify::Justify:
      line.LineIndent = li - st.X;
      // Every line but the last of the paragraph, and but one that a BR
      // ends, is spread over the width at its spaces.
      if (!IsPreformatted() && end < Length() && Buff[size_t(end - 1)] != ch::Break && ri - li > w) {
        int te = end;
        while (te > p && (Buff[size_t(te - 1)] == ch::Space || Buff[size_t(te - 1)] == ch::Break)) --te;
        const int spaces = int(std::count(Buff.begin() + p, Buff.begin() + te, ch::Space));
        if (spaces > 0) {
          line.JustExtra = ri - li - w;
          line.JustSpaces = spaces;
          line.JustEnd = te;
        }
      }
      break;
    case TJustify::Center:
      line.LineIndent = (li + ri - w) / 2 - st.X;
      break;
    case TJustify::Right:
      line.LineIndent = ri - st.X - w;
      break;
  }
  line.DrawWidth = ri - st.Im.LeftIndent(st.Y);
  line.Start = p;
  line.LineHt = h;
  line.Ln = n;
  line.Descent = descent;
  line.SpaceBefore = before;
  line.SpaceAfter = after;
  const int total = before + h + after;
  SectionHeight += total;
  st.Y += total;
  p += n;
  line.LineImgHt = std::max(total, floatHt);
  int floatTotal = 0;
  for (TFloatingObj* obj : st.Deferred) {
    st.Im.PlaceObject(st.Y, *obj);
    floatTotal = std::max(floatTotal, obj->TotalHeight());
  }
  if (!st.Deferred.empty()) {
    line.LineImgHt = std::max(line.LineImgHt, total + floatTotal);
    st.MaxY = std::max(st.MaxY, st.Y + floatTotal);
  }
  st.Deferred.clear();
  Lines.push_back(line);
}

int TSection::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt,
                     int width, int yRef, int xRef, int y) {
  StartY = y;
  YValue = y;
  DrawTop = y;
  StartCurs = curs;
  LayoutX = x;
  SectionHeight = 0;
  Lines.clear();
  nextBreak_ = -1;
  const int len = Length();
  Len = len;
  if (len == 0) {
    const int h = im.ClearDistance(ClearAttr, y);
    SectionHeight = DrawHeight = h;
    ContentBot = DrawBot = y + h;
    maxWidth = 0;
    return h;
  }
  // Lines are gathered in the document's scratch list and copied out at
  // their final count, rather than growing each section's list step by step.
  TPoolVector<LineRec> own;
  if (Doc) {
    own = std::move(Lines);
    Lines = Doc->TakeLineScratch();
    Lines.clear();
  }
  maxWidth = std::min(im.RightIndent(y) - im.LeftIndent(y), width);
  for (auto& obj : Images) {
    obj->SizeForLayout(s, maxWidth, Fonts.RunAt(obj->FTextIndex));
    maxWidth = std::max(maxWidth, obj->FFullWidth);
  }
  for (TInlineControl* ctl : FormControls) maxWidth = std::max(maxWidth, ctl->ControlWidth());

  LayoutState st{s, im, x, y, y, {}};
  int p = 0;
  const bool pre = IsPreformatted();
  auto isBreakable = [](char c) { return c == ch::Control || c == ch::Object || c == ch::Space; };
  while (p < len) {
    if (Lines.empty()) {
      const int d = im.ClearDistance(ClearAttr, st.Y);
      if (d > 0) AddEmptyLine(st, d);
    }
    const int remaining = len - p;
    int floatHt = 0;
    const int count = pre ? remaining : CountThatFits(st, p, remaining, floatHt);
    int n = std::max(count, 1);
    st.MaxY = std::max(st.MaxY, st.Y + floatHt);
    if (count == 0) {
      const int fb = im.NextFloatBottom(st.Y);
      if (fb > st.Y) {
        AddEmptyLine(st, fb - st.Y);
        continue;
      }
    }
    if (n >= remaining) {
      FinishLine(st, p, remaining, floatHt);
      break;
    }
    const int q = p + n - 1;
    const char cq = Buff[size_t(q)];
    if (cq == ch::Break || cq == ch::Space) {
      while (p + n < len && Buff[size_t(p + n)] == ch::Space) ++n;
      FinishLine(st, p, n, floatHt);
      continue;
    }
    const char next = Buff[size_t(q + 1)];
    if ((next == ch::Control || next == ch::Object) && cq != ch::Nbsp) {
      FinishLine(st, p, n, floatHt);
      continue;
    }
    int r = q;
    while (r > p && !isBreakable(Buff[size_t(r)])) --r;
    if (r > p) {
      FinishLine(st, p, r - p + 1, floatHt);
      continue;
    }
    const char cp = Buff[size_t(p)];
    if (cp == ch::Control || cp == ch::Object || cp == ch::ObjectNoBr) {
      FinishLine(st, p, 1, floatHt);
      continue;
    }
    // The first word is wider than the line.
    int e = q;
    while (e + 1 < len) {
      const char c = Buff[size_t(e + 1)];
      if (c == ch::Control || c == ch::Object || c == ch::Break || c == ch::Space) break;
      ++e;
    }
    while (e + 1 < len && Buff[size_t(e + 1)] == ch::Space) ++e;
    // A break right after the word ends this line rather than making an
    // empty line of its own.
    if (e + 1 < len && Buff[size_t(e + 1)] == ch::Break) ++e;
    const int fb = im.NextFloatBottom(st.Y);
    if (fb > st.Y) {
      AddEmptyLine(st, fb - st.Y);
      continue;
    }
    maxWidth = std::max(maxWidth, TextWidth(p, e - p + 1, true));
    FinishLine(st, p, e - p + 1, floatHt);
  }
  curs = StartCurs + len;
  // The lines stay with the section until its next layout, and a page holds
  // tens of thousands of sections: keep no room for lines it does not have.
  if (Doc) {
    if (own.capacity() != Lines.size()) {
      own = TPoolVector<LineRec>();
      own.reserve(Lines.size());
    }
    own.assign(Lines.begin(), Lines.end());
    Lines.swap(own);
    Doc->GiveLineScratch(std::move(own));
  } else if (Lines.capacity() > Lines.size()) {
    Lines.shrink_to_fit();
  }
  if (Doc && Doc->FirstLineHtPtr && *Doc->FirstLineHtPtr == 0 && !Lines.empty()) {
    const LineRec& first = Lines.front();
    *Doc->FirstLineHtPtr = StartY + first.LineHt + first.SpaceBefore - first.Descent;
  }
  DrawHeight = std::max(st.MaxY - StartY, SectionHeight);
  ContentBot = StartY + SectionHeight;
  DrawBot = StartY + DrawHeight;
  return SectionHeight;
}

// Text alone is measured in one pass over its runs: a look-up of the run
// for every word costs more than the words. The sums are those TextWidth
// gives for each line and word: a piece of text of one run loses its run's
// overhang once.
void TSection::MeasurePlainText(int indent, int& widestWord, int& widestLine) const {
  const auto& runs = Fonts.Items();
  const int len = Length();
  const char* buf = Buff.data();
  // Kept in locals: stores through the two references could otherwise be
  // taken to change the advance table, which would be read again per byte.
  int bestWord = widestWord, bestLine = widestLine;
  int line = 0, word = 0;
  bool inLine = false, inWord = false, firstWord = true, firstLine = false;
  const auto endLine = [&] {
    if (inLine) bestLine = std::max(bestLine, line + (firstLine ? indent : 0));
    inLine = false;
  };
  const auto endWord = [&] {
    if (inWord) {
      bestWord = std::max(bestWord, word + (firstWord ? indent : 0));
      firstWord = false;
    }
    inWord = false;
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    // The first run also covers anything before its start.
    const int from = r == 0 ? 0 : std::min(runs[r]->Pos, len);
    const int to = r + 1 < runs.size() ? std::min(runs[r + 1]->Pos, len) : len;
    if (from >= to) continue;
    const TFontFace* face = runs[r]->Face.get();
    const int* advances = face ? face->Advances() : kNoAdvances;
    const int overhang = face ? face->Metrics().Overhang : 0;
    // A word or line going on into this run starts a new piece here.
    if (inWord) word -= overhang;
    if (inLine) line -= overhang;
    for (int i = from; i < to; ++i) {
      const uint8_t c = uint8_t(buf[i]);
      const int advance = advances[c];
      if (c == uint8_t(ch::Break)) [[unlikely]] {
        endLine();
        endWord();
        continue;
      }
      if (!inLine) [[unlikely]] {
        inLine = true;
        firstLine = i == 0;
        line = -overhang;
      }
      line += advance;
      if (IsWordSeparator(char(c))) {
        endWord();
      } else {
        if (!inWord) {
          inWord = true;
          word = -overhang;
        }
        word += advance;
      }
    }
  }
  endLine();
  endWord();
  widestWord = bestWord;
  widestLine = bestLine;
}

bool TSection::MinWidthWithin(TSurface& s, int limit) {
  if (MinMaxCached && Images.empty()) return SectMin <= limit;
  if (!Images.empty() || !FormControls.empty() || limit < 0) return TSectionBase::MinWidthWithin(s, limit);
  // A word is at most as wide as its bytes at the widest advance of any of
  // the section's fonts, the first one with the indent added: a section
  // with no run of that many bytes between separators has no wider word.
  int widest = 0;
  for (const auto& run : Fonts.Items()) {
    const TFontFace* face = run->Face.get();
    if (!face) continue;
    if (face->Metrics().Overhang < 0) return TSectionBase::MinWidthWithin(s, limit);
    widest = std::max(widest, face->WidestAdvance());
  }
  const int64_t room = int64_t(limit) - (TextIndentPct ? 0 : std::max(0, FirstLineIndent(0)));
  if (room < 0) return TSectionBase::MinWidthWithin(s, limit);
  if (widest == 0) return true;
  const int len = Length();
  const int64_t bytes = room / widest + 1;  // bytes in a word that might not fit
  if (bytes > len) return true;
  const int tooLong = int(bytes);
  const char* buf = Buff.data();
  // Each window of tooLong bytes is searched from its end for a separator;
  // the next window starts just after it, so most bytes are never read.
  for (int p = 0; p + tooLong <= len;) {
    int q = p + tooLong - 1;
    while (q >= p && !IsWordSeparator(buf[q])) --q;
    if (q < p) return TSectionBase::MinWidthWithin(s, limit);
    p = q + 1;
  }
  return true;
}

void TSection::MeasureWidths(TSurface& s, int& minW, int& maxW) {
  if (MinMaxCached && Images.empty()) {
    minW = SectMin;
    maxW = SectMax;
    return;
  }
  int minimum = 0, floatSum = 0;
  for (auto& obj : Images) {
    if (!obj->SizeNatural(s)) continue;
    if (obj->Floats())
      floatSum += obj->TotalWidth();
    else
      minimum = std::max(minimum, obj->FFullWidth);
  }
  const int len = Length();
  // A percentage indent is of a width not known here; a pixel one widens
  // the first line.
  const int indent = TextIndentPct ? 0 : std::max(0, FirstLineIndent(0));
  int widest = 0;
  if (Images.empty() && FormControls.empty()) {
    MeasurePlainText(indent, minimum, widest);
  } else {
    for (int i = 0; i < len;) {
      const void* hit = std::memchr(Buff.data() + i, ch::Break, size_t(len - i));
      const int j = hit ? int(static_cast<const char*>(hit) - Buff.data()) : len;
      if (j > i) widest = std::max(widest, TextWidth(i, j - i, false) + (i == 0 ? indent : 0));
      i = j + 1;
    }
    int i = 0;
    bool firstWord = true;
    while (i < len && Buff[size_t(i)] == ch::Space) ++i;
    while (i < len) {
      while (i < len && IsWordSeparator(Buff[size_t(i)])) ++i;
      int j = i;
      while (j < len && !IsWordSeparator(Buff[size_t(j)])) ++j;
      if (j > i) minimum = std::max(minimum, TextWidth(i, j - i, false) + (firstWord ? indent : 0));
      firstWord = false;
      i = j;
    }
  }
  const int maximum = floatSum + widest;
  minimum = std::max(minimum, floatSum);
  SectMin = minW = minimum;
  SectMax = maxW = maximum;
  MinMaxCached = true;
}

int TPreFormated::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im,
                         int availHt, int width, int yRef, int xRef, int y) {
  if (Length() == 0) {
    // An empty preformatted line is a line like the others: as high as a
    // line of its font (and its line-height) would be.
    StartY = YValue = DrawTop = y;
    StartCurs = curs;
    LayoutX = x;
    Len = 0;
    Lines.clear();
    const TFontObj* run = Fonts.Count() ? Fonts.Items().front().get() : nullptr;
    LineRec line;
    line.LineHt = run ? run->FontHeight() : 0;
    line.Descent = run ? run->Descent() : 0;
    if (LineHt > line.LineHt) {
      line.SpaceAfter = (LineHt - line.LineHt) - (LineHt - line.LineHt) / 2;
      line.SpaceBefore = (LineHt - line.LineHt) / 2;
    }
    const int li = im.LeftIndent(y);
    line.LineIndent = li - x;
    line.DrawWidth = im.RightIndent(y) - li;
    const int h = line.SpaceBefore + line.LineHt + line.SpaceAfter;
    line.LineImgHt = h;
    Lines.push_back(line);
    if (Doc && Doc->FirstLineHtPtr && *Doc->FirstLineHtPtr == 0)
      *Doc->FirstLineHtPtr = y + line.LineHt + line.SpaceBefore - line.Descent;
    SectionHeight = DrawHeight = h;
    ContentBot = DrawBot = y + h;
    maxWidth = 0;
    return h;
  }
  const int h = TSection::LayOut(s, x, curs, maxWidth, im, availHt, width, yRef, xRef, y);
  int mn = 0, mx = 0;
  MeasureWidths(s, mn, mx);
  maxWidth = mx;
  return h;
}

void TPreFormated::MeasureWidths(TSurface& s, int& minW, int& maxW) {
  if (!MinMaxCached) {
    SectMax = TextWidth(0, Length(), false);
    SectMin = std::min(SectMax, 2000);
    MinMaxCached = true;
  }
  minW = SectMin;
  maxW = SectMax;
}

}  // namespace kniga
