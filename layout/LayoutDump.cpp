/*
 * Turns a laid-out document into text, one line per box, indented by depth. Both DumpLayout
 * functions pass a TDumpOut down through DumpChildren, and TSection::Dump writes a section's lines
 * with the objects and controls whose markers lie in them. All of it goes through dump::Line,
 * which appends to the shared Text and then lets Step decide whether to pass it on. Without a sink
 * the text simply gathers there and is returned whole.
 */
#include "layout/LayoutDump.h"

#include "layout/Section.h"
#include "layout/SectionList.h"
#include "base/CodePage.h"

namespace kniga {

namespace dump {

void Line(TDumpOut& to, int depth, const std::string& kind, const TRect& r, const std::string& extra) {
  std::string& out = to.Text;
  out.append(size_t(depth) * 2, ' ');
  out += kind;
  out += ' ';
  out += std::to_string(r.Left) + ',' + std::to_string(r.Top) + ' ' + std::to_string(r.Width()) + 'x' +
         std::to_string(r.Height());
  if (!extra.empty()) {
    out += ' ';
    out += extra;
  }
  out += '\n';
  to.Step();
}

std::string Quoted(const std::string& utf8) {
  std::string q = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  q += '"';
  return q;
}

}  // namespace dump

void TDumpOut::Flush() {
  if (!sink_ || Text.empty()) return;
  sink_(Text);
  Text.clear();
}

std::string DumpLayout(const TSectionList& doc) {
  TDumpOut out;
  doc.DumpChildren(out, 0);
  // Text is a member of a local, which a plain return would copy, so the move saves a second copy
  // of the whole dump.
  return std::move(out.Text);
}

void DumpLayout(const TSectionList& doc, const TDumpOut::Sink& sink) {
  TDumpOut out(sink);
  doc.DumpChildren(out, 0);
  // Step leaves a last piece shorter than a chunk in Text, and without this call it would be lost.
  out.Flush();
}

void TSection::Dump(TDumpOut& out, int depth) const {
  int charset = 1;
  if (Fonts.Count()) charset = Fonts.Items().front()->Desc().Charset;
  const TCodePage& cp = TCodePage::Get(CodePageOfCharset(charset));
  int y = StartY;
  for (const LineRec& line : Lines) {
    // With y 100, SpaceBefore 4, LineHt 16 and SpaceAfter 2 the box runs from 104 to 120 and the
    // next line starts from 122.
    const int top = y + line.SpaceBefore;
    std::string text;
    for (int i = line.Start; i < line.Start + line.Ln; ++i) {
      const char c = Buff[size_t(i)];
      if (c == ch::Break || c == ch::Control || c == ch::ControlNoBr || c == ch::Object ||
          c == ch::ObjectNoBr)
        continue;
      text += c;
    }
    const int w = line.Ln ? TextWidth(line.Start, line.Ln, true) + (line.JustSpaces > 0 ? line.JustExtra : 0) : 0;
    const int left = LayoutX + line.LineIndent;
    dump::Line(out, depth, "line", {left, top, left + w, top + line.LineHt}, dump::Quoted(cp.ToUtf8(text)));
    for (const auto& obj : Images) {
      if (obj->FTextIndex < line.Start || obj->FTextIndex >= line.Start + line.Ln) continue;
      // Floats carry their placed X; inline objects follow the text before them.
      int x = obj->Floats() ? obj->FIndentX
                            : left + TextWidth(line.Start, obj->FTextIndex - line.Start, false) +
                                  JustifyShift(line, obj->FTextIndex) + obj->FSpaceLeft;
      const int oy = obj->Floats() ? obj->FDrawTop : top + line.LineHt - obj->FFullHeight;
      dump::Line(out, depth + 1, obj->DumpKind(), {x, oy, x + obj->FFullWidth, oy + obj->FFullHeight},
                 obj->Floats() ? (obj->FAlign == oaLeft ? "float=left" : "float=right") : "");
    }
    for (const TInlineControl* ctl : FormControls) {
      if (ctl->TextIndex < line.Start || ctl->TextIndex >= line.Start + line.Ln) continue;
      // Placed as the paint places it: by its alignment against the line.
      const int x = left + TextWidth(line.Start, ctl->TextIndex - line.Start, false) + ctl->SpaceLeft();
      const int h = ctl->ControlHeight(), bottom = top + line.LineHt;
      int cy = bottom - h;
      if (ctl->VertAlign() == oaTop) cy = top;
      // Centres the control on the line: with bottom 120, LineHt 20 and h 10 the top is 120 - 15 =
      // 105, leaving 5 above and 5 below.
      if (ctl->VertAlign() == oaMiddle) cy = bottom - (line.LineHt + h) / 2;
      if (ctl->VertAlign() == oaBaseline) cy = bottom - h - line.Descent;
      std::string details = ctl->DumpKind();
      if (std::string more = ctl->DumpDetails(); !more.empty()) details += " " + more;
      dump::Line(out, depth + 1, "control", {x, cy, x + ctl->ControlWidth(), cy + h}, details);
    }
    y = top + line.LineHt + line.SpaceAfter;
  }
}

}  // namespace kniga
