/*
 * Turns a property array of mixed texts and integers into pixel values. Texts go to LengthConv
 * with the size that percentages refer to and a fallback; integers are mostly taken as they are,
 * apart from the markers for unset and automatic values. The functions differ in what an unset
 * value becomes: 0, AutoValue, -1 or UnsetInt, so their results are not interchangeable.
 */
#include "style/BoxMeasures.h"

namespace kniga {

namespace {

const std::string* Str(const TVMarginArray& a, int i) { return StringOf(a[size_t(i)]); }
const int* Int(const TVMarginArray& a, int i) { return a[size_t(i)].IntIf(); }

// Only ParaSpaceValue sets isAuto, so a caller can tell the automatic 14 pixels from a margin of
// 14 that was asked for.
void VertMargin(const TStyleMetrics& m, const TPropValue& v, int emSize, int exSize, int width, int& out,
                bool& isAuto) {
  isAuto = false;
  if (const std::string* s = StringOf(v)) {
    out = LengthConv(m, *s, false, width, 0, exSize, emSize);
  } else if (const int* n = v.IntIf()) {
    if (*n == UnsetInt) {
      out = 0;
    } else if (*n == ParaSpaceValue) {
      out = 14;
      isAuto = true;
    } else {
      out = *n;
    }
  } else {
    out = 0;
  }
}

}  // namespace

void ConvVertMargins(const TStyleMetrics& m, const TVMarginArray& a, int emSize, int exSize, int width, int& top,
                     int& bottom, bool& topAuto, bool& bottomAuto) {
  VertMargin(m, a[piMarginTop], emSize, exSize, width, top, topAuto);
  VertMargin(m, a[piMarginBottom], emSize, exSize, width, bottom, bottomAuto);
}

void ConvMargArray(const TStyleMetrics& m, const TVMarginArray& a, int width, int height, int emSize, int exSize,
                   TMarginArray& v, int& autoCount) {
  autoCount = 0;
  // Indexes without a case below keep what v held before.
  for (int i = piBackgroundColor; i <= piLeft; ++i) {
    const std::string* s = Str(a, i);
    const int* n = Int(a, i);
    int& out = v[size_t(i)];
    switch (i) {
      case piBackgroundColor: case piBorderColor:
        out = n ? *n : int(NoColor);
        break;
      case piMarginTop: case piMarginBottom:
        break;  // ConvVertMargins
      case piMarginRight: case piMarginLeft:
        // Tested before LengthConv so that it can be counted: two auto side margins and an unset
        // width give an autoCount of 3.
        if (s && *s == "auto") {
          out = AutoValue;
          ++autoCount;
        } else if (s) {
          out = LengthConv(m, *s, false, width, 0, exSize, emSize);
        } else {
          out = n ? (*n == UnsetInt ? 0 : *n) : 0;
        }
        break;
      case piPaddingTop: case piPaddingRight: case piPaddingBottom: case piPaddingLeft: case piHeight:
        if (s) out = LengthConv(m, *s, false, i == piHeight ? height : width, 0, exSize, emSize);
        else out = n ? (*n == UnsetInt ? 0 : *n) : 0;
        break;
      case piBorderTopWidth: case piBorderRightWidth: case piBorderBottomWidth: case piBorderLeftWidth: {
        // Steps from a width to the style of the same side, which needs both index groups to run
        // in the same order. Without a style the border is 0 whatever its width says; with one, an
        // unset width gives 4.
        const int* style = Int(a, i - piBorderTopWidth + piBorderTopStyle);
        if (!style || *style == 0) out = 0;
        else if (s && *s == "thin") out = 2;
        else if (s && *s == "medium") out = 4;
        else if (s && *s == "thick") out = 6;
        else if (s) out = LengthConv(m, *s, false, width, 4, exSize, emSize);
        else out = (n && *n != UnsetInt) ? *n : 4;
        break;
      }
      case piBorderTopStyle: case piBorderRightStyle: case piBorderBottomStyle: case piBorderLeftStyle:
        out = n ? *n : 0;
        break;
      case piWidth: case piTop: case piLeft:
        if (s) out = LengthConv(m, *s, false, width, AutoValue, exSize, emSize);
        else out = (n && *n != UnsetInt) ? *n : AutoValue;
        // Top and left can become AutoValue too, but only width is counted.
        if (i == piWidth && out == AutoValue) ++autoCount;
        break;
      default:
        break;
    }
  }
}

void ConvPaddingArray(const TStyleMetrics& m, const TVMarginArray& a, int emSize, int exSize, TMarginArray& p) {
  for (int i = piPaddingTop; i <= piPaddingLeft; ++i) {
    // The base of -100 turns "25%" into -25, as the cell's width is not known here.
    if (const std::string* s = Str(a, i)) p[size_t(i)] = LengthConv(m, *s, false, -100, 0, exSize, emSize);
    else if (const int* n = Int(a, i); n && *n != UnsetInt) p[size_t(i)] = *n;
    else p[size_t(i)] = -1;
  }
}

void ConvInlineMargArray(const TStyleMetrics& m, const TVMarginArray& a, int width, int emSize, int exSize,
                         TMarginArray& v) {
  for (int i : {piMarginTop, piMarginRight, piMarginBottom, piMarginLeft, piWidth, piHeight}) {
    // Serves text values only: an integer is copied unchanged, UnsetInt included, and a value of
    // neither kind becomes UnsetInt.
    const int def = (i == piWidth || i == piHeight) ? AutoValue : 0;
    if (const std::string* s = Str(a, i)) v[size_t(i)] = LengthConv(m, *s, false, width, def, exSize, emSize);
    else if (const int* n = Int(a, i)) v[size_t(i)] = *n;
    else v[size_t(i)] = UnsetInt;
  }
}

}  // namespace kniga
