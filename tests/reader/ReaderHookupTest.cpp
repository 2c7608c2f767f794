// The style system where the page reader meets it: STYLE attributes and
// STYLE element bodies read straight from the tokenizer.
#include <gtest/gtest.h>

#include "base/FixedSurface.h"
#include "reader/Attributes.h"
#include "reader/HtmlReader.h"
#include "support/HeldValue.h"
#include "style/Colors.h"
#include "style/CssParser.h"
#include "style/PropStack.h"

namespace kniga {
namespace {

using test::Held;

TEST(TheStyle, ParsesTheStyleAttributeAndKeepsIt) {
  TAttributeList attrs;
  EXPECT_EQ(attrs.TheStyle(), nullptr);
  attrs.Add({syStyle, 0, "Color: Blue; margin: 2px"});
  TProperties* props = attrs.TheStyle();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props, attrs.InlineProps.get());
  EXPECT_EQ(Held(props->Props[piColor].IntIf()), int(MakeRGB(0, 0, 255)));
  EXPECT_EQ(*props->Text(piMarginLeft), "2px");

  // A property entry keeps the parsed style alive after the list moves on.
  TFixedFontSystem fonts;
  TStyleList styles(&fonts);
  styles.Initialize("Arial", "Courier New", 12, 0, 0, 0, 0, false, 0, 0, 0);
  TPropStack stack(fonts);
  stack.Start(styles);
  stack.PushProps("span", "", "", props);
  EXPECT_EQ(stack.Last().InlineStyle.get(), props);

  attrs.Clear();
  EXPECT_EQ(attrs.TheStyle(), nullptr);  // no STYLE: the last result stays
  EXPECT_EQ(attrs.InlineProps.get(), props);
  attrs.Add({syStyle, 0, "color: red"});
  attrs.TheStyle();
  EXPECT_NE(attrs.InlineProps.get(), props);
  EXPECT_EQ(Held(stack.Last().InlineStyle->Props[piColor].IntIf()), int(MakeRGB(0, 0, 255)));
}

TEST(StyleElement, ReadsFromTheTokenizersCharacters) {
  // The tokenizer stands on the ">" of the STYLE tag; line ends arrive as
  // carriage returns, which read as spaces.
  THtmlReader reader;
  reader.SetInput(ikString, "><!--\r\np\r\n{\tcolor:\r\nred }\n.x { margin-left: 3px } --></style>after");
  uint8_t ch = reader.GetChar();
  ASSERT_EQ(ch, '>');
  TFixedFontSystem fonts;
  TStyleList styles(&fonts);
  ParseStyleSheet(styles, ch, reader, "");
  EXPECT_EQ(ch, '<');
  EXPECT_EQ(reader.Current(), '<');
  EXPECT_EQ(reader.GetChar(), '/');
  ASSERT_NE(styles.Find("p"), nullptr);
  EXPECT_EQ(Held(styles.Find("p")->Props[piColor].IntIf()), int(MakeRGB(255, 0, 0)));
  ASSERT_NE(styles.Find(".x"), nullptr);
  EXPECT_EQ(*styles.Find(".x")->Text(piMarginLeft), "3px");
}

}  // namespace
}  // namespace kniga
