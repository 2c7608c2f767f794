/*
 * Splits CSS measures into number and unit and converts them, lengths to whole pixels and font
 * sizes to unrounded points. Both converters start from SplitMeasure and then choose by unit, so a
 * keyword such as "x-large" arrives as a unit with the number 0. Neither reports an error: a
 * length falls back to the caller's default, a font size to the default size of the metrics.
 */
#include "style/Lengths.h"

#include "style/StyleText.h"

namespace kniga {

TMeasure SplitMeasure(std::string_view text) {
  TMeasure m;
  double whole = 0;
  // The whole text is tried first because the loop below stops at a small "e", as it must to split
  // "2em" into 2 and "em".
  if (ReadReal(text, whole)) {
    m.Number = whole;
    return m;
  }
  size_t split = 0;
  while (split < text.size()) {
    char c = text[split];
    if (c == 'e' || !(IsDigitChar(c) || c == '.' || c == '+' || c == '-' || c == 'E')) break;
    ++split;
  }
  double n = 0;
  m.Number = ReadReal(text.substr(0, split), n) ? n : 0;
  // A view into the caller's text, which must outlive the measure.
  m.Unit = text.substr(split);
  m.HasUnit = !m.Unit.empty();
  return m;
}

int LengthConv(const TStyleMetrics& metrics, std::string_view text, bool relative, int base, int def, int exSize,
               int emSize) {
  const TMeasure m = SplitMeasure(text);
  const double n = m.Number, ppi = metrics.PixelsPerInch();
  double v;
  // At 96 pixels per inch "72pt" gives 72 * 96 / 72 = 96; a bare "1.5" with base 16 gives 24 when
  // relative, otherwise 2.
  if (!m.HasUnit) v = relative ? n * base : n;
  else if (m.Unit == "in") v = n * ppi;
  else if (m.Unit == "cm") v = n * ppi / 2.54;
  else if (m.Unit == "mm") v = n * ppi / 25.4;
  else if (m.Unit == "pt") v = n * ppi / 72;
  else if (m.Unit == "px") v = n;
  else if (m.Unit == "pc") v = n * ppi / 6;
  else if (m.Unit == "em") v = n * emSize;
  else if (m.Unit == "ex") v = n * exSize;
  else if (m.Unit == "%") v = n * base / 100;
  else return def;
  return RoundEven(v);
}

double FontSizeConv(const TStyleMetrics& metrics, std::string_view text, double base) {
  const TMeasure m = SplitMeasure(text);
  const double n = m.Number, d = metrics.DefFontSize();
  // A bare number counts as pixels: 12 at 96 pixels per inch gives 9 points.
  if (!m.HasUnit || m.Unit == "px") return n * 72 / metrics.PixelsPerInch();
  const std::string_view u = m.Unit;
  if (u == "in") return n * 72;
  if (u == "cm") return n * 72 / 2.54;
  if (u == "mm") return n * 72 / 25.4;
  if (u == "pt") return n;
  if (u == "pc") return n * 12;
  if (u == "em") return n * base;
  if (u == "ex") return n * base / 2;
  if (u == "%") return n * base / 100;
  if (u == "inherit") return base;
  // One step of the keyword scale, from the parent's size as browsers take
  // it when that size is not on the scale.
  if (u == "smaller") return base / 1.2;
  if (u == "larger") return base * 1.2;
  // The CSS 2.1 scale around medium, the viewer's default size.
  if (u == "xx-small") return d * 3 / 5;
  if (u == "x-small") return d * 3 / 4;
  if (u == "small") return d * 8 / 9;
  if (u == "medium") return d;
  if (u == "large") return d * 6 / 5;
  if (u == "x-large") return d * 3 / 2;
  if (u == "xx-large") return d * 2;
  return d;
}

}  // namespace kniga
