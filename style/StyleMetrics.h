// What turning a document's CSS lengths and font sizes into pixels and
// points depends on besides the values: the resolution the page is laid out
// at and the viewer's default font size, with the FONT SIZE tables made from
// it. Each style list owns one, so a page read on another thread (the
// collection search) or for another screen never changes how this page's
// margins and fonts come out.
#pragma once

#include <array>

namespace kniga {

class TStyleMetrics {
 public:
  // A resolution that is not positive is taken as 96.
  explicit TStyleMetrics(int pixelsPerInch = 96, double defFontSize = 12);

  // Logical pixels per inch: what "pt", "in", "cm", "mm" and "pc" are worth
  // in pixels, and a pixel in points.
  int PixelsPerInch() const { return ppi_; }
  void SetPixelsPerInch(int ppi);

  // The viewer's default font size in points: the size "medium" and FONT
  // SIZE 3 stand for. Setting it scales the FONT SIZE tables.
  double DefFontSize() const { return defFontSize_; }
  void SetDefFontSize(double points);

  // FONT SIZE 1..7 in points (index 0 unused), for ordinary and for
  // preformatted text.
  const std::array<double, 8>& HtmlSizes() const { return htmlSizes_; }
  const std::array<double, 8>& HtmlPreSizes() const { return htmlPreSizes_; }

  // 96 pixels per inch and 12 points: for values converted outside any
  // document (a rule read on its own, a test).
  static const TStyleMetrics& Standard();

 private:
  int ppi_ = 96;
  double defFontSize_ = 12;
  std::array<double, 8> htmlSizes_{};
  std::array<double, 8> htmlPreSizes_{};
};

}  // namespace kniga
