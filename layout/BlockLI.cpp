#include "layout/BlockLI.h"

#include <algorithm>

#include "layout/SectionList.h"
#include "layout/StyleBridge.h"

namespace kniga {

TBlockLI::TBlockLI(TSectionList* doc, int level, int number, char listType, bool plain,
                   THtmlSymbol listSym, TCellBasic* owner, TProperties& props)
    : TBlock(doc, owner, props), ListNumb(number) {
  switch (listSym) {
    case syOl:
      ListKind = TListKind::Ordered;
      switch (listType) {
        case 'A': ListStyle = lsUpperAlpha; break;
        case 'I': ListStyle = lsUpperRoman; break;
        case 'a': ListStyle = lsLowerAlpha; break;
        case 'i': ListStyle = lsLowerRoman; break;
        default: ListStyle = lsDecimal; break;
      }
      break;
    case syUl:
    case syDir:
    case syMenu: {
      ListKind = TListKind::Unordered;
      static constexpr TListStyleType byLevel[3] = {lsSquare, lsDisc, lsCircle};
      ListStyle = plain ? lsNone : byLevel[((level % 3) + 3) % 3];
      break;
    }
    case syDl:
      ListKind = TListKind::Definition;
      ListStyle = lsNone;
      break;
    default:
      ListKind = TListKind::Outside;
      ListStyle = lsDisc;
      if (IsIntValue(MargArrayO()[piMarginLeft])) {
        const int m = MargArrayO()[piMarginLeft].Int();
        if (m == 0 || m == UnsetInt) SetSourceValue(piMarginLeft, 16);
      } else if (IsEmptyValue(MargArrayO()[piMarginLeft])) {
        SetSourceValue(piMarginLeft, 16);
      }
      break;
  }
  // "blank" is what the default sheet gives every list: it leaves the
  // marker that the list kind and level choose.
  if (const TListStyleType style = props.GetListStyleType(); style != lsBlank) ListStyle = style;
  std::string url;
  if (props.GetListStyleImage(url) && !url.empty()) {
    Marker = std::make_unique<TNamedPicture>();
    Marker->ImageName = url;
  }
  MarkerFont = RunFontOf(props);
}

TBlockLI::TBlockLI(TSectionList* doc, const TBlockLI& src)
    : TBlock(doc, src),
      ListKind(src.ListKind),
      ListNumb(src.ListNumb),
      ListStyle(src.ListStyle),
      MarkerFont(src.MarkerFont) {
  if (src.Marker) {
    // The copy fetches its picture again when it is laid out.
    Marker = std::make_unique<TNamedPicture>();
    Marker->ImageName = src.Marker->ImageName;
  }
}

SectionPtr TBlockLI::Clone(TSectionList* doc) const { return std::make_unique<TBlockLI>(doc, *this); }

int TBlockLI::LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt,
                     int width, int yRef, int xRef, int y) {
  // A picture that fails leaves the list's own marker.
  if (Marker && !Marker->Image && Doc->ShowImages && !Marker->Load(Doc->Host())) Marker.reset();
  FirstLineHt = 0;
  int* saved = Doc->FirstLineHtPtr;
  Doc->FirstLineHtPtr = &FirstLineHt;
  struct Restore {
    TSectionList* doc;
    int* saved;
    ~Restore() { doc->FirstLineHtPtr = saved; }
  } restore{Doc, saved};
  const int h = TBlock::LayOut(s, x, curs, maxWidth, im, availHt, width, yRef, xRef, y);
  // An enclosing item that has no line of its own before this one (it
  // starts with a nested list) has its first line here: browsers put its
  // marker on that line, beside this item's.
  if (saved && *saved == 0) *saved = FirstLineHt;
  return h;
}

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Roman numerals as CSS counters write them: 1 to 3999, subtractive
// pairs (iv, ix, xl, xc, cd, cm); outside that range there is no numeral.
std::string Roman(int number) {
  static constexpr struct {
    int value;
    const char* text;
  } steps[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
               {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string r;
  for (const auto& step : steps)
    for (; number >= step.value; number -= step.value) r += step.text;
  return r;
}

// Letters as a bijective base 26: a..z, then aa, ab.. az, ba.. zz, aaa..
std::string Letters(int number) {
  std::string r;
  for (; number > 0; number = (number - 1) / 26) r.insert(r.begin(), char('a' + (number - 1) % 26));
  return r;
}

}  // namespace

std::string TBlockLI::MarkerText(TListStyleType style, int number) {
  // Letters start at 1 and numerals run from 1 to 3999; outside that an
  // item shows its decimal number, as browsers fall back to it.
  switch (style) {
    case lsLowerAlpha:
    case lsUpperAlpha: {
      if (number < 1) return std::to_string(number);
      const std::string a = Letters(number);
      return style == lsUpperAlpha ? Upper(a) : a;
    }
    case lsLowerRoman:
    case lsUpperRoman: {
      if (number < 1 || number > 3999) return std::to_string(number);
      const std::string r = Roman(number);
      return style == lsUpperRoman ? Upper(r) : r;
    }
    default:
      return std::to_string(number);
  }
}

std::string TBlockLI::DumpExtra() const {
  static const char* const names[] = {"blank", "circle", "decimal", "disc", "lower-alpha", "lower-roman",
                                      "none", "square", "upper-alpha", "upper-roman"};
  std::string s = std::string("marker=") + names[ListStyle];
  switch (ListStyle) {
    case lsDecimal:
    case lsLowerAlpha:
    case lsUpperAlpha:
    case lsLowerRoman:
    case lsUpperRoman:
      s += " \"" + MarkerText(ListStyle, ListNumb) + ".\"";
      break;
    default:
      break;
  }
  if (FirstLineHt) s += " baseline=" + std::to_string(FirstLineHt);
  return s;
}

int TBlockLI::Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) {
  const int result = TBlock::Render(s, clip, yRef, xRef, x, im);
  if (Hidden || FirstLineHt == 0) return result;
  int cx = x + Indent;
  int y = FirstLineHt - Doc->ScrollOffset;
  if (Positioning == TPositioning::Relative) {
    cx += LeftP;
    y += TopP;
  }
  if (y < clip.Top - 40 || y > clip.Bottom + 40) return result;
  const TColor color = MarkerFont.Color & 0x80000000u ? MarkerFont.Color : MarkerFont.Color & 0x00FFFFFFu;
  if (Marker && Marker->Image) {
    const TPixelImage& image = *Marker->Image;
    const int w = image.Width, h = image.Height;
    s.DrawImage({cx - 16, y - h, cx - 16 + w, y}, image, {0, 0, w, h}, Marker->Mask.get());
    return result;
  }
  switch (ListStyle) {
    case lsCircle:
      s.SetPen(color);
      s.SetBrush(color, TBrushStyle::Clear);
      s.Ellipse({cx - 16, y - 7, cx - 9, y});
      break;
    case lsDisc:
      s.SetPen(color);
      s.SetBrush(color);
      if (ListKind == TListKind::Outside)
        s.Ellipse({cx, y - 6, cx + 5, y - 1});
      else
        s.Ellipse({cx - 15, y - 6, cx - 10, y - 1});
      break;
    case lsSquare:
      s.SetPen(color);
      s.SetBrush(color);
      s.Rectangle({cx - 15, y - 6, cx - 10, y - 1});
      break;
    case lsDecimal:
    case lsLowerAlpha:
    case lsUpperAlpha:
    case lsLowerRoman:
    case lsUpperRoman: {
      const std::string text = MarkerText(ListStyle, ListNumb) + ".";
      FontRef font = Doc->Fonts.CreateFont(MarkerFont.Desc);
      s.SetFont(font, color);
      const int w = font->TextWidth(text);
      s.TextOut(cx - 10 - w, y, text.data(), text.size(), false);
      break;
    }
    default:
      break;
  }
  return result;
}

}  // namespace kniga
