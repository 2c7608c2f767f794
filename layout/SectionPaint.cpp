// Painting, hit tests, find and copy of text sections.
//
// Painting writes the draw position of every line it paints; the hit tests
// read those positions back, so they answer for what was last painted.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "layout/DrawList.h"
#include "layout/IndentManager.h"
#include "layout/Panel.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "layout/TextHits.h"
#include "base/CodePage.h"

namespace kniga {

namespace {

// Runs longer than this are painted only where they meet the clip.
constexpr int LongRun = 4096;

bool IsMarker(char c) {
  return c == ch::Control || c == ch::Object || c == ch::ControlNoBr || c == ch::ObjectNoBr;
}

// The failure table of Knuth-Morris-Pratt for pattern.
std::vector<size_t> FailureTable(std::string_view pattern) {
  const size_t m = pattern.size();
  std::vector<size_t> fail(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = fail[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    fail[i] = k;
  }
  return fail;
}

// The first occurrence of pattern (already folded) in text at or after
// start, each text byte passed through fold first. Knuth-Morris-Pratt, so
// that a page of near misses (a long run of one letter searched for with a
// long text) costs time linear in the page, not page times text.
template <class Fold>
size_t FindFolded(std::string_view text, size_t start, std::string_view pattern, const std::vector<size_t>& fail,
                  Fold fold) {
  const size_t m = pattern.size();
  if (m == 0 || start > text.size() || text.size() - start < m) return std::string_view::npos;
  for (size_t i = start, k = 0; i < text.size(); ++i) {
    const char c = fold(text[i]);
    while (k > 0 && c != pattern[k]) k = fail[k - 1];
    if (c == pattern[k] && ++k == m) return i + 1 - m;
  }
  return std::string_view::npos;
}

// Width of one buffer position: an inline object or control, or a character
// in the font of its run.
int WidthAt(const TSection& sec, int i) {
  if (TFloatingObj* obj = sec.ImageAt(i)) return obj->Floats() ? 0 : obj->TotalWidth();
  if (TInlineControl* ctl = sec.ControlAt(i)) return ctl->ControlWidth() + ctl->SpaceLeft() + ctl->SpaceRight();
  int overhang = 0;
  const FontRef& f = sec.Fonts.FontAt(i, overhang);
  return f ? f->Advance(uint8_t(sec.Buff[size_t(i)])) : 0;
}

// The widths of a line's positions from its start on, with the room a
// justified line adds at its spaces.
class TLineWidths {
 public:
  TLineWidths(const TSection& sec, const LineRec& l) : sec_(sec), l_(l) {}
  // The width of position i; called for each position in order.
  int Next(int i) {
    int w = WidthAt(sec_, i);
    if (l_.JustSpaces > 0 && i < l_.JustEnd && sec_.Buff[size_t(i)] == ch::Space) {
      const int64_t before = int64_t(k_) * l_.JustExtra / l_.JustSpaces;
      ++k_;
      w += int(int64_t(k_) * l_.JustExtra / l_.JustSpaces - before);
    }
    return w;
  }

 private:
  const TSection& sec_;
  const LineRec& l_;
  int k_ = 0;
};

// The number of whole positions of a line whose widths fit in room; used
// answers their width and next the width of the position after them.
int CountFitting(const TSection& sec, const LineRec& l, int room, int& used, int* next = nullptr) {
  used = 0;
  int count = 0;
  TLineWidths widths(sec, l);
  while (count < l.Ln) {
    const int w = widths.Next(l.Start + count);
    if (used + w > room) {
      if (next) *next = w;
      break;
    }
    used += w;
    ++count;
  }
  return count;
}

TColor Resolved(TSurface& s, TColor c) { return IsSystemColor(c) ? s.ResolveColor(c) : (c & 0x00FFFFFFu); }

struct LineGeometry {
  const LineRec* Line;
  int Top;     // document Y of the line's top (before its space before)
  int Before;  // characters of the section before the line
};

// The first line whose bottom lies below y, walking from the section's top.
bool LineAtY(const TSection& sec, int y, LineGeometry& g) {
  int top = sec.YValue, before = 0;
  for (const LineRec& l : sec.Lines) {
    const int bottom = top + l.SpaceBefore + l.LineHt + l.SpaceAfter;
    if (bottom > y) {
      g = {&l, top, before};
      return true;
    }
    top = bottom;
    before += l.Ln;
  }
  return false;
}

class LinePainter {
 public:
  LinePainter(TSection& sec, TSurface& s, IndentManager& im, const TRect& clip)
      : sec_(sec), s_(s), im_(im), clip_(clip), doc_(sec.Doc),
        o_(sec.Doc ? sec.Doc->ScrollOffset : 0),
        pre_(dynamic_cast<TPreFormated*>(&sec) != nullptr) {
    if (doc_) {
      sel_ = doc_->SelStart - sec.StartCurs;
      selEnd_ = doc_->SelEnd - sec.StartCurs;
      caret_ = doc_->ShowDummyCaret;
      const std::vector<TTextMark>& marks = doc_->HitMarks;
      mark_ = std::lower_bound(marks.begin(), marks.end(), sec.StartCurs,
                               [](const TTextMark& m, int curs) { return m.End <= curs; });
    }
  }

  void Paint(LineRec& l, int x, int y);

 private:
  void SelectRun(TFontObj* run);
  void PlaceObject(TFloatingObj& obj, LineRec& l, int y, int& xx, bool first, TFontObj* run);
  void PlaceControl(TInlineControl& ctl, const LineRec& l, int y, int& xx);
  // Whether position p is marked; cuts n to where that changes.
  bool Marked(int p, int& n);
  void PaintText(const LineRec& l, int y, int p, int n, bool lastRun, bool selected, bool marked, int& xx);

  TSection& sec_;
  TSurface& s_;
  IndentManager& im_;
  const TRect& clip_;
  TSectionList* doc_;
  const int o_;
  const bool pre_;
  int sel_ = 0, selEnd_ = -1;
  bool caret_ = false;
  // The first mark not wholly before the position being painted; lines are
  // painted in order, so it only moves on.
  std::vector<TTextMark>::const_iterator mark_;
  TFontObj* run_ = nullptr;
  std::string scratch_;
  int spaces_ = 0;  // justified spaces painted so far on the line
};

void LinePainter::SelectRun(TFontObj* run) {
  if (run == run_) return;
  run_ = run;
  if (run && run->Face) s_.SetFont(run->Face, run->Color);
}

void LinePainter::PlaceObject(TFloatingObj& obj, LineRec& l, int y, int& xx, bool first, TFontObj* run) {
  if (auto* panel = dynamic_cast<TPanelObj*>(&obj)) {
    panel->ShownInPaint = true;
    int px, py;
    if (!obj.Floats()) {
      px = xx + obj.FSpaceLeft;
      switch (obj.FAlign) {
        case oaTop:
          py = y - l.LineHt;
          break;
        case oaMiddle:
          py = y - (run ? run->TmHeight() : 0) / 2 - obj.FFullHeight / 2;
          break;
        default:
          py = y - obj.FFullHeight - l.Descent;
          break;
      }
    } else {
      px = im_.LfEdge + obj.FIndentX;
      py = first ? y + obj.FSpaceTop - l.LineHt - l.SpaceBefore : y + obj.FSpaceTop;
    }
    panel->PanelLeft = px;
    panel->PanelTop = py - o_;
    if (panel->Panel) {
      panel->Panel->ShownInPaint = true;
      panel->Panel->MoveTo(px, py - o_);
      panel->Panel->SetVisible(true);
    }
  } else if (auto* picture = dynamic_cast<TPaintedObject*>(&obj)) {
    if (!obj.Floats()) {
      picture->Paint(s_, xx + obj.FSpaceLeft, run, y - l.Descent, y - l.LineHt);
    } else {
      TImageRec rec{picture, &s_, im_.LfEdge + obj.FIndentX,
                    first ? y - l.LineHt - l.SpaceBefore : y, y - l.Descent, run};
      if (doc_ && doc_->PaintList)
        doc_->PaintList->Add(rec);
      else
        picture->Paint(s_, rec.X, run, rec.BaselineY, rec.Y);
      // The picture changes the font; the next run selects its own again.
      run_ = nullptr;
    }
    if (!obj.Floats()) run_ = nullptr;
  }
  if (!obj.Floats()) xx += obj.FFullWidth + obj.FSpaceLeft + obj.FSpaceRight;
}

void LinePainter::PlaceControl(TInlineControl& ctl, const LineRec& l, int y, int& xx) {
  const int h = ctl.ControlHeight();
  int cy;
  switch (ctl.VertAlign()) {
    case oaTop:
      cy = l.DrawY;
      break;
    case oaMiddle:
      cy = y - (l.LineHt + h) / 2;
      break;
    case oaBaseline:
      cy = y - h - l.Descent;
      break;
    default:
      cy = y - h;
      break;
  }
  if (auto* placed = dynamic_cast<TPlacedControl*>(&ctl)) {
    placed->ShownInPaint = true;
    placed->MoveTo(xx + ctl.SpaceLeft(), cy - o_);
    placed->SetVisible(true);
  }
  xx += ctl.ControlWidth() + ctl.SpaceLeft() + ctl.SpaceRight();
}

bool LinePainter::Marked(int p, int& n) {
  if (!doc_) return false;
  const int curs = sec_.StartCurs + p;
  const auto end = doc_->HitMarks.cend();
  while (mark_ != end && mark_->End <= curs) ++mark_;
  if (mark_ == end) return false;
  if (curs < mark_->Start) {
    n = std::min(n, mark_->Start - curs);
    return false;
  }
  n = std::min(n, mark_->End - curs);
  return true;
}

void LinePainter::PaintText(const LineRec& l, int y, int p, int n, bool lastRun, bool selected, bool marked,
                            int& xx) {
  TFontObj* run = run_;
  const int v = run ? run->Overhang() : 0;
  const FontRef& face = run ? run->Face : s_.Font();
  const int extent = face ? face->TextWidth(sec_.Buff.data() + p, size_t(n)) : 0;
  // A very long run (a line of millions of characters without a break) is
  // copied and drawn only where it can reach into the clip; the rest is
  // passed over by its advances.
  int from = 0, to = n, skipped = 0;
  if (face && n > LongRun) {
    const TFontMetrics& m = face->Metrics();
    const int64_t reach = std::max<int64_t>({m.MaxCharWidth, m.Height, 1}) * 2;
    const char* b = sec_.Buff.data() + p;
    const int* advances = face->Advances();
    int64_t pen = int64_t(xx) - v / 2;
    while (from < n && pen + advances[uint8_t(b[from])] + reach < clip_.Left) pen += advances[uint8_t(b[from++])];
    skipped = int(pen - (int64_t(xx) - v / 2));
    to = from;
    while (to < n && pen <= int64_t(clip_.Right) + reach) pen += advances[uint8_t(b[to++])];
  }
  scratch_.assign(sec_.Buff, size_t(p + from), size_t(to - from));
  for (char& c : scratch_)
    if (c == ch::Nbsp) c = ch::Space;
  size_t shown = scratch_.size();
  if (lastRun && to == n)
    while (shown > 0 && (scratch_[shown - 1] == ch::Space || scratch_[shown - 1] == ch::Break)) --shown;

  const TColor text = run ? Resolved(s_, run->Color) : 0;
  const TColor bg = run ? run->BgColor : NoColor;
  bool opaque = false;
  if (selected) {
    s_.SetBrush(text);
    const TColor fore = bg != NoColor ? Resolved(s_, bg) : (~text & 0x00FFFFFFu);
    if (face) s_.SetFont(face, fore);
    run_ = nullptr;  // the next run sets its colour again
    opaque = true;
  } else if (marked) {
    // Under the text, as the selection is, in a colour of its own.
    s_.SetBrush(MarkBackground(text));
    opaque = true;
  } else if (bg != NoColor) {
    s_.SetBrush(Resolved(s_, bg));
    opaque = true;
  }
  if (shown > 0) {
    if (pre_) {
      const TRect box{im_.LfEdge, y - l.LineHt - o_, im_.LfEdge + im_.ClipWidth, y + 1 - o_};
      s_.TextOut(xx - v / 2 + skipped, y - l.Descent - o_, scratch_.data(), shown, opaque, &box);
    } else {
      int shift = 0;
      if (run && run->SScript == TScriptState::Super) shift = -(run->FontHeight() / 3);
      if (run && run->SScript == TScriptState::Sub) shift = run->Descent() / 2 + 1;
      s_.TextOut(xx - v / 2 + skipped, y - l.Descent + shift - o_, scratch_.data(), shown, opaque);
    }
  }
  if (caret_ && !selected && p == sel_ && run) {
    const int bottom = y - l.Descent + run->Descent() - o_;
    s_.SetBrush(text);
    s_.FillRect({xx - v, bottom - run->FontHeight(), xx - v + 1, bottom});
  }
  xx += extent - v;
}

// Longer justified lines (only a hostile page's) keep the quicker running
// position.
constexpr int MaxRemeasuredLine = 4000;

void LinePainter::Paint(LineRec& l, int x, int y) {
  int xx = x + l.LineIndent;
  spaces_ = 0;
  l.DrawY = y - l.LineHt;
  l.DrawXX = xx;
  const int len = sec_.Length();
  const int end = std::min(l.Start + l.Ln, len);
  bool first = true;
  int p = l.Start;
  while (p < end) {
    TFontObj* run = sec_.Fonts.RunAt(p);
    SelectRun(run);
    if (TFloatingObj* obj = sec_.ImageAt(p)) {
      PlaceObject(*obj, l, y, xx, first, run);
      ++p;
      // A float takes no room in the line: what follows it may still start
      // the line, as layout counted it.
      if (!obj->Floats()) first = false;
      continue;
    }
    if (TInlineControl* ctl = sec_.ControlAt(p)) {
      PlaceControl(*ctl, l, y, xx);
      ++p;
      first = false;
      continue;
    }
    // Each word of a justified line starts where layout and hit tests put it,
    // measured from the line's start: words measured one at a time would
    // each round their width and the line would end short of the margin.
    if (l.JustSpaces > 0 && spaces_ > 0 && l.Ln <= MaxRemeasuredLine)
      xx = l.DrawXX + sec_.TextWidth(l.Start, p - l.Start, false) +
           int(int64_t(spaces_) * l.JustExtra / l.JustSpaces);
    int n = std::min(end - p, sec_.Fonts.RunRemaining(p, len));
    for (int i = p + 1; i < p + n; ++i) {
      if (IsMarker(sec_.Buff[size_t(i)]) && (sec_.ImageAt(i) || sec_.ControlAt(i))) {
        n = i - p;
        break;
      }
    }
    // A justified line is painted a word at a time, each space followed by
    // the room justification gives it.
    int spaceExtra = 0;
    if (l.JustSpaces > 0) {
      for (int i = p; i < p + n && i < l.JustEnd; ++i) {
        if (sec_.Buff[size_t(i)] != ch::Space) continue;
        n = i - p + 1;
        const int before = int(int64_t(spaces_) * l.JustExtra / l.JustSpaces);
        spaceExtra = int(int64_t(spaces_ + 1) * l.JustExtra / l.JustSpaces) - before;
        break;
      }
    }
    bool selected = false;
    if (selEnd_ >= sel_) {
      if (p < sel_) {
        n = std::min(n, sel_ - p);
      } else if (p >= selEnd_) {
        if (p == sel_ && p == selEnd_ && caret_) n = 1;
      } else {
        selected = true;
        n = std::min(n, selEnd_ - p);
      }
    }
    const bool marked = !selected && Marked(p, n);
    PaintText(l, y, p, n, p + n >= end, selected, marked, xx);
    // The selection may have cut the piece before its space.
    if (spaceExtra && p + n - 1 < l.JustEnd && sec_.Buff[size_t(p + n - 1)] == ch::Space) {
      xx += spaceExtra;
      ++spaces_;
    }
    p += n;
    first = false;
  }
}

}  // namespace

int TSection::Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
  DrawX = x;
  const int result = StartY + SectionHeight;
  const int o = Doc ? Doc->ScrollOffset : 0;
  int y = StartY;
  if (Length() == 0 || y + DrawHeight - o < clip.Top || y - o >= clip.Bottom) return result;
  LinePainter painter(*this, s, im, clip);
  for (LineRec& l : Lines) {
    const int extent = std::max(l.LineImgHt, l.SpaceBefore + l.LineHt + l.SpaceAfter);
    if (y + extent - o < clip.Top || y - o >= clip.Bottom) {
      y += l.SpaceBefore + l.LineHt + l.SpaceAfter;
      continue;
    }
    y += l.SpaceBefore + l.LineHt;
    if (l.Ln > 0) painter.Paint(l, x, y);
    y += l.SpaceAfter;
  }
  return result;
}

bool TSection::LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) {
  TPaintedObject::THit hit;
  if (TFloatingObj* obj = nullptr; Images.PictureLinkAt(x, y, hit, obj)) {
    if (Doc) Doc->ActiveImage = obj;
    if (hit.FormControl) {
      ctl = hit.FormControl;
      ctl->NoteHit(hit.X, hit.Y);
      return true;
    }
    if (hit.ClientMap) return dynamic_cast<TPaintedObject*>(obj)->AreaLink(hit.X, hit.Y, link);
    TFontObj* run = Fonts.RunAt(hit.TextIndex);
    if (!run || !run->IsLink()) return false;
    link.Copy(run->UrlTarget());
    if (hit.ServerMap) link.Url += "?" + std::to_string(hit.X) + "," + std::to_string(hit.Y);
    if (Doc) Doc->ActiveLink = run;
    return true;
  }
  for (const LineRec& l : Lines) {
    if (!(l.DrawY < y && y <= l.DrawY + l.SpaceBefore + l.LineHt + l.SpaceAfter)) continue;
    if (x < l.DrawXX) return false;
    int used = 0;
    const int index = l.Start + CountFitting(*this, l, x - l.DrawXX, used);
    if (index >= l.Start + l.Ln || index >= Length()) return false;
    const char c = Buff[size_t(index)];
    if (c == ch::Object || c == ch::ObjectNoBr) return false;
    TFontObj* run = Fonts.RunAt(index);
    if (!run || !run->IsLink()) return false;
    link.Copy(run->UrlTarget());
    if (Doc) Doc->ActiveLink = run;
    return true;
  }
  return false;
}

bool TSection::ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) {
  return Images.ObjectAt(x, y, relX, relY, obj);
}

int TSection::CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt,
                            bool& inText) {
  if (x < DrawX) return -1;
  LineGeometry g{};
  if (!LineAtY(*this, y, g)) return -1;
  const LineRec& l = *g.Line;
  const int leftRoom = Justify == TJustify::Left || Justify == TJustify::Justify ? std::max(0, l.LineIndent) : 0;
  if (x > DrawX + leftRoom + l.DrawWidth) return -1;
  caretHt = l.LineHt;
  caretY = g.Top + l.SpaceBefore;
  inText = true;
  if (x < l.DrawXX) {
    inText = false;
    caretX = l.DrawXX;
    return StartCurs + g.Before;
  }
  int used = 0;
  int next = 0;
  int count = CountFitting(*this, l, x - l.DrawXX, used, &next);
  caretX = l.DrawXX + used;
  if (count < l.Ln) {
    if (x > l.DrawXX + used + next / 2) {
      ++count;
      caretX += next;
    }
  }
  if (count >= l.Ln) inText = false;
  return StartCurs + g.Before + count;
}

bool TSection::CursorPoint(TSurface* s, int curs, int& y, int& x) {
  if (Length() == 0 || curs < StartCurs || curs >= StartCurs + Length()) return false;
  const int c = curs - StartCurs;
  int top = YValue, before = 0;
  for (const LineRec& l : Lines) {
    if (c >= before && c < before + l.Ln) {
      x = l.DrawXX + (s ? TextWidth(l.Start, c - before, false) + JustifyShift(l, l.Start + c - before) : 0);
      y = top;
      return true;
    }
    top += l.SpaceBefore + l.LineHt + l.SpaceAfter;
    before += l.Ln;
  }
  return false;
}

namespace {

// A find in one section, prepared once: the text folded as the section's
// code page folds it (as it is with matchCase) and its failure table. The
// walk for every hit asks it again and again without preparing it anew.
class TSectionFind {
 public:
  TSectionFind(const TSection& sec, std::string_view text, bool matchCase) {
    if (matchCase) {
      pattern_.assign(text);
    } else {
      const auto& runs = sec.Fonts.Items();
      const int charset = runs.empty() ? 1 : runs.front()->Desc().Charset;
      cp_ = &TCodePage::Get(CodePageOfCharset(charset));
      // Only the first 255 characters of a case-blind search text count.
      pattern_.assign(text.substr(0, 255));
      for (char& c : pattern_) c = char(cp_->Lower(uint8_t(c)));
    }
    fail_ = FailureTable(pattern_);
  }

  // The buffer position of the first match at or after start, or npos.
  size_t Next(std::string_view buffer, size_t start) const {
    if (!cp_) return FindFolded(buffer, start, pattern_, fail_, [](char c) { return c; });
    const TCodePage& cp = *cp_;
    return FindFolded(buffer, start, pattern_, fail_, [&cp](char c) { return char(cp.Lower(uint8_t(c))); });
  }

 private:
  const TCodePage* cp_ = nullptr;  // null: case counts
  std::string pattern_;
  std::vector<size_t> fail_;
};

}  // namespace

int TSection::FindText(int from, std::string_view text, bool matchCase) {
  const int len = Length();
  if (len == 0 || text.empty() || from >= StartCurs + len) return -1;
  const size_t start = size_t(std::max(0, from - StartCurs));
  const size_t at = TSectionFind(*this, text, matchCase).Next(std::string_view(Buff.data(), size_t(len)), start);
  return at == std::string_view::npos ? -1 : StartCurs + int(at);
}

void TSection::FindAllText(TFindAll& find) {
  // FindText from after each hit, with the find prepared once. The walk
  // never comes back to a section it has left: once a section has no match
  // from find.From on, it has none from any later start either.
  const int len = Length();
  if (len == 0 || find.Text.empty() || find.From >= StartCurs + len) return;
  const TSectionFind matcher(*this, find.Text, find.MatchCase);
  const std::string_view buffer(Buff.data(), size_t(len));
  while (!find.Stopped && find.From < StartCurs + len) {
    const size_t at = matcher.Next(buffer, size_t(std::max(0, find.From - StartCurs)));
    if (at == std::string_view::npos) return;
    const int curs = StartCurs + int(at);
    find.From = curs + int(find.Text.size());
    if (!find.OnHit(curs)) find.Stopped = true;
  }
}

void TSection::CollectSelectedText() {
  if (!Doc || !Doc->CB) return;
  const int selStart = Doc->SelStart, selEnd = Doc->SelEnd;
  int before = 0;
  for (const LineRec& l : Lines) {
    const int lineStart = StartCurs + before;
    const int lineEnd = lineStart + l.Ln;
    before += l.Ln;
    if (l.Ln == 0) continue;
    if (lineStart >= selEnd) break;
    if (lineEnd < selStart) continue;
    if (lineStart >= selStart) {
      for (int g = std::max(0, l.LineIndent) / 35; g > 0; --g) Doc->CB->AddText("   ", 3);
    }
    const int from = std::max(selStart, lineStart), to = std::min(selEnd, lineEnd);
    if (to > from) Doc->CB->AddText(Buff.data() + l.Start + (from - lineStart), to - from);
    if (lineEnd <= selEnd) Doc->CB->AddLine("", 0);
  }
}

}  // namespace kniga
