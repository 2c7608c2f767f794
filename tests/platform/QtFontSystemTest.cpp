#include "platform/QtFontSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "QtTestApp.h"

namespace kniga {
namespace {

class QtFontSystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureQtApp(); }
  TQtFontSystem fonts{96};

  bool Installed(const std::string& name) {
    const auto& f = fonts.InstalledFamilies();
    return std::find(f.begin(), f.end(), name) != f.end();
  }
};

TEST_F(QtFontSystemTest, AliasesResolveToInstalledTargets) {
  const struct {
    const char* alias;
    const char* target;
  } cases[] = {
      {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"},
      {"MS Sans Serif", "Liberation Sans"},    {"Verdana", "DejaVu Sans"},   {"Tahoma", "DejaVu Sans"},
      {"times new roman", "Liberation Serif"},  // names compare without regard to case
      // the national names Windows substitutes, and the older generic ones
      {"Arial Cyr", "Liberation Sans"},         {"Times New Roman Cyr", "Liberation Serif"},
      {"Courier New Cyr", "Liberation Mono"},   {"ARIAL CYR", "Liberation Sans"},
      {"Courier New CE", "Liberation Mono"},    {"Times New Roman Greek", "Liberation Serif"},
      {"Arial Baltic", "Liberation Sans"},      {"Courier New Tur", "Liberation Mono"},
      {"Helvetica", "Liberation Sans"},         {"Times", "Liberation Serif"},
      {"Courier", "Liberation Mono"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fonts.ResolveFamily(c.alias).toStdString(), c.target) << c.alias;
  }
  EXPECT_TRUE(Installed("Times New Roman"));
  EXPECT_TRUE(Installed("Liberation Serif"));
  EXPECT_TRUE(fonts.ResolveFamily("No Such Face").isEmpty());
  EXPECT_FALSE(Installed("No Such Face"));
  // Family names are the plain ones pages use, each once.
  const auto& families = fonts.InstalledFamilies();
  for (const std::string& f : families) {
    EXPECT_EQ(f.find(" ["), std::string::npos) << f;
    EXPECT_EQ(std::count(families.begin(), families.end(), f), 1) << f;
  }
  // A handwriting face, when one is found, is none of the upright families.
  const QString hand = fonts.ResolveFamily("Lucida Handwriting");
  for (const char* upright : {"Liberation Serif", "Liberation Sans", "Liberation Mono", "DejaVu Sans", "DejaVu Serif"})
    EXPECT_NE(hand.toStdString(), upright);
}

TEST(FontAliasTable, AliasesNeedTheirTargets) {
  const auto aliases = FontAliases({"DejaVu Sans", "Some Script", "Z003"}, {"Z003"});
  auto find = [&](const std::string& alias) -> std::string {
    for (const auto& [a, t] : aliases)
      if (a == alias) return t;
    return "";
  };
  EXPECT_EQ(find("Times New Roman"), "");  // no Liberation Serif here
  EXPECT_EQ(find("Verdana"), "DejaVu Sans");
  EXPECT_EQ(find("Lucida Handwriting"), "Some Script");  // the first script or italic face
  EXPECT_EQ(FontAliases({"Z003"}, {"Z003"}).back().second, "Z003");
  EXPECT_TRUE(FontAliases({"DejaVu Sans"}, {}).size() == 2);  // Verdana, Tahoma; no handwriting face
}

TEST_F(QtFontSystemTest, AliasGivesTheTargetsMetricsAndAdvances) {
  const FontRef alias = fonts.CreateFont({"Times New Roman", 12, 0, 204});
  const FontRef real = fonts.CreateFont({"Liberation Serif", 12, 0, 204});
  ASSERT_TRUE(alias && real);
  EXPECT_EQ(alias->Metrics().Height, real->Metrics().Height);
  EXPECT_EQ(alias->Metrics().Ascent, real->Metrics().Ascent);
  EXPECT_EQ(alias->Metrics().AveCharWidth, real->Metrics().AveCharWidth);
  for (int b = 0; b < 256; ++b) ASSERT_EQ(alias->Advance(uint8_t(b)), real->Advance(uint8_t(b))) << b;
  // Different from a sans face of the same size: the alias really picked the serif.
  const FontRef sans = fonts.CreateFont({"Arial", 12, 0, 204});
  EXPECT_NE(alias->TextWidth(test::Cp1251("Привет, мир")), sans->TextWidth(test::Cp1251("Привет, мир")));
}

TEST_F(QtFontSystemTest, MetricsFollowTheWindowsDefinitions) {
  for (const char* name : {"Times New Roman", "Arial", "Courier New", "Verdana"}) {
    for (double size : {8.0, 12.0, 24.0}) {
      const FontRef f = fonts.CreateFont({name, size, 0, 1});
      const TFontMetrics& m = f->Metrics();
      const int em = int(std::lround(size * 96 / 72));
      SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
      EXPECT_EQ(m.Height, m.Ascent + m.Descent);
      EXPECT_EQ(m.InternalLeading, m.Height - em);
      EXPECT_GE(m.InternalLeading, 0);
      EXPECT_LT(m.InternalLeading, em / 2 + 2);
      EXPECT_GT(m.Descent, 0);
      EXPECT_EQ(m.Overhang, 0);
      EXPECT_GT(m.AveCharWidth, 0);
      EXPECT_GE(m.MaxCharWidth, f->Advance('W'));
    }
  }
  // Liberation Serif is built on Times New Roman's metrics: 16 pixels give a
  // cell of 18 (ascent 15, descent 3 on Windows, within a pixel here).
  const TFontMetrics& tnr = fonts.CreateFont({"Times New Roman", 12, 0, 1})->Metrics();
  EXPECT_NEAR(tnr.Ascent, 15, 1);
  EXPECT_NEAR(tnr.Descent, 3, 1);
}

TEST_F(QtFontSystemTest, AdvanceTableFollowsTheCodePage) {
  const FontRef cyr = fonts.CreateFont({"Times New Roman", 12, 0, 204});
  const FontRef latin = fonts.CreateFont({"Times New Roman", 12, 0, 0});
  // 0xDC is the soft sign in Windows-1251 and Ü in Windows-1252.
  EXPECT_NE(cyr->Advance(0xDC), latin->Advance(0xDC));
  for (uint8_t b : {uint8_t('a'), uint8_t('W'), uint8_t(' ')}) EXPECT_EQ(cyr->Advance(b), latin->Advance(b));
  // Every Cyrillic letter of the page has a glyph and room.
  for (int b = 0xC0; b <= 0xFF; ++b) EXPECT_GT(cyr->Advance(uint8_t(b)), 0) << b;
  // Control codes take no room; code 5 (a space that must not wrap) does.
  EXPECT_EQ(cyr->Advance(0), 0);
  EXPECT_EQ(cyr->Advance(13), 0);
  EXPECT_EQ(cyr->Advance(127), 0);
  EXPECT_EQ(cyr->Advance(5), cyr->Advance(' '));
  // A byte the page leaves undefined still shows (as the missing-glyph box).
  EXPECT_GT(cyr->Advance(0x98), 0);
  // Charset 1 means the system code page, 1251.
  EXPECT_EQ(fonts.CreateFont({"Times New Roman", 12, 0, 1})->Advance(0xDC), cyr->Advance(0xDC));
  // A monospaced face is monospaced in the table too.
  const FontRef mono = fonts.CreateFont({"Courier New", 10, 0, 204});
  for (uint8_t b : {uint8_t('i'), uint8_t('W'), uint8_t(0xC6), uint8_t(0xFF)}) EXPECT_EQ(mono->Advance(b), mono->Advance('m'));
}

TEST_F(QtFontSystemTest, StyleChangesTheFace) {
  const std::string text = test::Cp1251("Съешь ещё этих мягких французских булок");
  const int plain = fonts.CreateFont({"Arial", 12, 0, 204})->TextWidth(text);
  const int bold = fonts.CreateFont({"Arial", 12, fsBold, 204})->TextWidth(text);
  EXPECT_GT(bold, plain);
  // Underline and strike-out change drawing only.
  EXPECT_EQ(fonts.CreateFont({"Arial", 12, fsUnderline | fsStrikeOut, 204})->TextWidth(text), plain);
  EXPECT_GT(fonts.CreateFont({"Arial", 24, 0, 204})->TextWidth(text), plain * 3 / 2);
}

TEST_F(QtFontSystemTest, CachesByDescriptionAndFallsBackForUnknownNames) {
  const FontRef a = fonts.CreateFont({"Arial", 10, fsBold, 204});
  EXPECT_EQ(a.get(), fonts.CreateFont({"Arial", 10, fsBold, 204}).get());
  EXPECT_NE(a.get(), fonts.CreateFont({"Arial", 10, 0, 204}).get());
  EXPECT_EQ(a->Desc().Name, "Arial");

  const FontRef unknown = fonts.CreateFont({"Nonexistent Face", 12, 0, 204});
  ASSERT_TRUE(unknown);
  EXPECT_GT(unknown->Metrics().Height, 0);
  EXPECT_GT(unknown->TextWidth(test::Cp1251("Текст")), 0);
  EXPECT_GT(fonts.CreateFont({"", 12, 0, 1})->Metrics().Height, 0);
}

TEST_F(QtFontSystemTest, AbsurdSizesStayBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double size : {0.0, -12.0, 1e-9, 1e12, nan, inf, -inf}) {
    const FontRef f = fonts.CreateFont({"Arial", size, 0, 204});
    ASSERT_TRUE(f) << size;
    EXPECT_GE(f->Metrics().Height, 1) << size;
    EXPECT_LE(f->Metrics().Height, 3000) << size;
    EXPECT_EQ(f.get(), fonts.CreateFont({"Arial", size, 0, 204}).get()) << size;  // NaN too
  }
  EXPECT_EQ(fonts.PixelSizeOf(12), 16);
  EXPECT_EQ(TQtFontSystem(120).PixelSizeOf(12), 20);
  // Unknown and odd charsets still give a table.
  EXPECT_GT(fonts.CreateFont({"Arial", 12, 0, 9999})->Advance('A'), 0);
  EXPECT_GT(fonts.CreateFont({"Arial", 12, 0, -1})->Advance('A'), 0);
}

}  // namespace
}  // namespace kniga
