// Feeds arbitrary bytes to the CSS reader, as a linked sheet and as a STYLE
// attribute, then runs the cascade over the rules it made. Checks that the
// reader stops only at "<" or at the end of input and that the property
// stack keeps its base entry.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/FixedSurface.h"
#include "style/BoxMeasures.h"
#include "style/Colors.h"
#include "style/Lengths.h"
#include "style/CssParser.h"
#include "style/PropStack.h"
#include "style/StyleList.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TFixedFontSystem fonts;
  TStyleList styles(&fonts);
  styles.Initialize("Times New Roman", "Courier New", 12, 0, 0xFF0000, 0x800080, 0x0000FF, true, 0, 5, 10);

  TStringCharSource source(text);
  uint8_t ch = source.GetChar();
  ParseStyleSheet(styles, ch, source, "/base/");
  Check(ch == '<' || ch == EofChar);

  // The value converters on every short slice of the input.
  for (size_t at = 0; at < size && at < 4096; at += 7) {
    const std::string_view slice = std::string_view(text).substr(at, 24);
    TColor color = 0;
    ColorFromString(slice, at % 2 == 0, color);
    LengthConv(styles.Metrics(), slice, at % 3 == 0, 600, AutoValue, 8, 16);
    FontSizeConv(styles.Metrics(), slice, 12);
  }

  auto inlineProps = std::make_shared<TProperties>();
  ParseInlineStyle(text, *inlineProps);

  TPropStack stack(fonts);
  stack.Start(styles);
  const char* tags[] = {"p", "div", "a", "li", "b", "td", "span", "h1"};
  for (int i = 0; i < 24; ++i) {
    const char* tag = tags[i % 8];
    const std::string cls = size ? std::string(1, char('a' + data[size_t(i) % size] % 26)) : "";
    stack.PushProps(tag, cls, i % 3 ? "" : "x", i % 5 ? nullptr : inlineProps.get(), i % 8 == 2 ? "link" : "");
    TMarginArray v{};
    TVMarginArray a;
    int autoCount = 0;
    stack.Last().GetVMarginArray(a);
    ConvMargArray(stack.Metrics(), a, 600, 400, stack.Last().EmSize, stack.Last().ExSize, v, autoCount);
    TBgPosition x, y;
    stack.Last().GetBackgroundPos(16, 8, x, y);
    stack.Last().GetFont().Font(fonts);
    if (i % 4 == 3) stack.PopProps(tags[(i + 3) % 8]);
  }
  stack.PopProps("default");
  while (stack.TopIndex() > 0) stack.PopTop();
  stack.PopTop();
  Check(stack.TopIndex() == 0);
  return 0;
}
