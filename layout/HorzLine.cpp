/*
 * Turns the attributes of a rule into style properties, then places and draws the rule. The
 * THorzLine constructor fills in only properties that are still unset and reads the colour and
 * alignment back, so styles win over attributes. THRBlock::ResolveWidth settles the width, the
 * left margin and the thickness; it has to run before THorzLine::LayOut, which takes its height
 * from VSize. Render then draws from the position that LayOut stored.
 */
#include "layout/HorzLine.h"

#include <algorithm>

#include "layout/IndentManager.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "base/StringHelpers.h"
#include "style/Colors.h"

namespace kniga {

THorzLine::THorzLine(TSectionList* doc, TProperties& props, const TAttributeList& attrs) : TSectionBase(doc) {
  std::string width;
  int size = 0;
  TColor color = NoColor;
  for (const TAttribute& a : attrs) {
    switch (a.Symbol) {
      case syAlign: {
        const std::string v = LowerAscii(a.StrValue);
        // Any value other than left or right, such as "justify", centres the rule.
        Align = v == "left" ? THRAlign::Left : v == "right" ? THRAlign::Right : THRAlign::Center;
        break;
      }
      case syWidth:
        // A percentage outside 0 to 100 or a pixel width below 1 is dropped, leaving the width to
        // the style or to the block.
        if (a.StrValue.find('%') != std::string::npos) {
          if (a.IntValue >= 0 && a.IntValue <= 100) width = std::to_string(a.IntValue) + "%";
        } else if (a.IntValue > 0) {
          width = std::to_string(a.IntValue) + "px";
        }
        break;
      case sySize:
        size = a.IntValue;
        break;
      case syColor: {
        TColor c = 0;
        if (ColorFromString(a.StrValue, false, c)) color = c;
        break;
      }
      case syNoshade:
        NoShade = true;
        break;
      default:
        break;
    }
  }
  // SIZE counts only from 1 to 20; 0, 25 or a missing value gives a thickness of 2.
  VSize = size >= 1 && size <= 20 ? size : 2;
  if (!width.empty()) props.SetPropIfUnset(piWidth, TPropValue(width));
  props.SetPropIfUnset(piHeight, TPropValue(std::to_string(VSize) + "px"));
  if (color != NoColor) props.SetPropIfUnset(piColor, ColorValue(color | 0x02000000));
  // Read back after the attribute was offered to props, so a colour set by a style replaces the
  // one from COLOR.
  const TColor c = props.GetOriginalForegroundColor();
  if (c != NoColor) Color = c;
  if (const std::string* a = props.Text(piTextAlign); a && props.PropSet[piTextAlign]) {
    const std::string v = LowerAscii(*a);
    if (v == "left") Align = THRAlign::Left;
    else if (v == "right") Align = THRAlign::Right;
    else if (v == "center") Align = THRAlign::Center;
  }
}

THorzLine::THorzLine(TSectionList* doc, const THorzLine& src)
    : TSectionBase(doc, src), VSize(src.VSize), Align(src.Align), Color(src.Color), NoShade(src.NoShade) {}

SectionPtr THorzLine::Clone(TSectionList* doc) const { return std::make_unique<THorzLine>(doc, *this); }

int THorzLine::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
                      int yRef, int xRef, int y) {
  StartY = YValue = DrawTop = y;
  StartCurs = curs;
  Len = 0;
  layoutX_ = x;
  // Floats narrow the rule from either side. With x 10, width 400 and indents at 60 and 390, left
  // is 60, Width is min(350, 330) = 330 and LeftX is 50.
  const int left = std::max(x, im.LeftIndent(y));
  Width = std::max(0, std::min(x + width - left, im.RightIndent(y) - left));
  LeftX = left - x;
  SectionHeight = DrawHeight = VSize;
  ContentBot = DrawBot = y + VSize;
  maxWidth = Width;
  return SectionHeight;
}

int THorzLine::Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
  // StartY is a document coordinate and the surface is scrolled, but the returned bottom stays in
  // document coordinates on every path.
  const int y = StartY - (Doc ? Doc->ScrollOffset : 0);
  const TRect r{x + LeftX, y, x + LeftX + Width, y + VSize};
  if (!r.Intersects(clip)) return StartY + SectionHeight;
  if (Color != NoColor) {
    // A value with the top bit set passes unchanged; any other loses its top byte, including the
    // 0x02000000 that the constructor adds.
    const TColor c = (Color & 0x80000000u) ? Color : (Color & 0x00FFFFFFu);
    s.SetBrush(c);
    s.FillRect(r);
    return StartY + SectionHeight;
  }
  TColor dark = clBtnShadow, light = clBtnHighlight;
  if (Doc) {
    const TColor bg = Doc->Background & 0x80000000u ? Doc->Background : Doc->Background & 0x00FFFFFFu;
    // On a white background a silver edge is used in place of the highlight colour, so that it
    // stays visible.
    if (bg == clWhite || (bg == clWindow && s.ResolveColor(clWindow) == clWhite)) light = clSilver;
  }
  // NoShade matters only without a colour, since a coloured rule has already been filled and
  // returned above.
  if (NoShade) dark = light = clBlack;
  s.SetPen(dark);
  s.MoveTo(r.Right - 1, r.Top);
  s.LineTo(r.Left, r.Top);
  s.LineTo(r.Left, r.Bottom - 1);
  // The light edges come last: at a thickness of 1 the top and bottom edges share a row, and the
  // light one covers the dark one.
  s.SetPen(light);
  s.LineTo(r.Right - 1, r.Bottom - 1);
  s.LineTo(r.Right - 1, r.Top);
  return StartY + SectionHeight;
}

void THorzLine::CollectSelectedText() {
  if (Doc && Doc->CB) Doc->CB->AddLine("", 0);
}

void THorzLine::Dump(TDumpOut& out, int depth) const {
  dump::Line(out, depth, "rule", {layoutX_ + LeftX, StartY, layoutX_ + LeftX + Width, StartY + VSize});
}

THRBlock::THRBlock(TSectionList* doc, const THRBlock& src) : TBlock(doc, src), Align(src.Align), Line(nullptr) {
  // The base copy has its own cell with its own sections, so Line is looked up there; copying
  // src.Line would point into the source document.
  for (auto& sec : MyCell->Items())
    if (auto* l = dynamic_cast<THorzLine*>(sec.get())) Line = l;
}

SectionPtr THRBlock::Clone(TSectionList* doc) const { return std::make_unique<THRBlock>(doc, *this); }

int THRBlock::ResolveWidth(TSurface& s, int w, int autoCount, int availHt) {
  const int six = LeftSide() + RightSide();
  // A reference into MargArray, so the assignments below also store the resolved width there.
  int& width = MargArray[piWidth];
  const int room = w - six;
  if (width == 0 || width == AutoValue)
    width = std::max(15, room);
  else
    width = std::min(width, room);
  // The left margin takes up the spare room. With a room of 580 and a width of 300, spare is 280:
  // a right-aligned rule moves by 280, a centred one by 140.
  const int spare = std::max(0, room - width);
  if (Align == THRAlign::Right)
    MargArray[piMarginLeft] = MarginLeft() + spare;
  else if (Align == THRAlign::Center)
    MargArray[piMarginLeft] = MarginLeft() + spare / 2;
  if (MargArray[piMarginRight] == AutoValue) MargArray[piMarginRight] = 0;
  if (Line) Line->VSize = std::max(0, MargArray[piHeight] == AutoValue ? Line->VSize : MargArray[piHeight]);
  return width;
}

}  // namespace kniga
