/*
 * Feeds ini text line by line through the parser and checks what lands in the shell state and the
 * settings, then checks two start-up helpers. Apply splits the text and passes each line in order
 * to ApplyIniLine, so a later line can replace what an earlier one set. The state comes back as
 * the result, while the settings are filled through the reference.
 */
#include <gtest/gtest.h>

#include "shell/ShellState.h"

namespace kniga {
namespace {

TShellState Apply(const std::string& ini, TIniSettings& settings) {
  TShellState state;
  for (const std::string& line : SplitIniLines(ini)) ApplyIniLine(line, state, settings);
  return state;
}

TEST(NameIni, LineEndsOfEveryKindSplitOnce) {
  EXPECT_EQ(SplitIniLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // An empty line in the middle is kept, but the line end that closes the text starts no further
  // line.
  EXPECT_EQ(SplitIniLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitIniLines("").empty());
}

TEST(NameIni, KeysAndValuesAreTakenVerbatim) {
  struct Case {
    const char* ini;
    std::optional<std::string> title;
  } cases[] = {
      {"APP NAME=Book = one", "Book = one"},
      {"APP NAME = Book", std::nullopt},  // blank before "=" makes another key
      {"app name=Book", std::nullopt},    // keys keep their case
      {"APP NAME=First\r\nAPP NAME=Second", "Second"},
      {"APP NAME=", ""},
      {"\nAPP NAME=X\n\n", "X"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so nullopt means that no line set the title.
    TIniSettings settings;
    Apply(c.ini, settings);
    EXPECT_EQ(settings.AppName, c.title) << c.ini;
  }
}

TEST(NameIni, SectionsAndPaintModes) {
  TIniSettings settings;
  TShellState state = Apply(
      "BUT1 DIR=part1\nBUT1 FILE=part1/a.htm\nBUT1 FILE=part1/b.htm\nBUT4 FILE=d/x.htm\n"
      "BUT2 STYLE=normal\nBUT3 STYLE=Crop\nBUT4 STYLE=transparent\nFORW_BUT STYLE=crop\n"
      "BACK_BUT STYLE=bogus\n",
      settings);
  EXPECT_EQ(state.SectionDir[0], "part1");
  // BUT1 maps to index 0, and the second FILE line replaced part1/a.htm.
  EXPECT_EQ(state.SectionFile[0], "part1/b.htm");
  EXPECT_EQ(state.SectionFile[3], "d/x.htm");
  // BUT1 has no STYLE line, so this is the mode the settings start with.
  EXPECT_EQ(settings.Modes.Section[0], TPaintMode::pmCrop);
  EXPECT_EQ(settings.Modes.Section[1], TPaintMode::pmNormal);
  EXPECT_EQ(settings.Modes.Section[2], TPaintMode::pmCrop);  // "Crop" is not a value
  EXPECT_EQ(settings.Modes.Section[3], TPaintMode::pmTransparent);
  EXPECT_EQ(settings.Modes.Forward, TPaintMode::pmCrop);
  EXPECT_EQ(settings.Modes.Back, TPaintMode::pmCrop);  // unknown value keeps the design mode
}

TEST(StartUp, FolderOfProgramAndCentring) {
  EXPECT_EQ(FolderOfPath("/opt/book/kniga"), "/opt/book");
  EXPECT_EQ(FolderOfPath("kniga"), "");
  const TCentre c = CentreOnScreen(1024, 768, 765, 549);
  EXPECT_EQ(c.Left, 130);  // 129.5 goes to the even neighbour
  EXPECT_EQ(c.Top, 110);   // 109.5 likewise
  // 1025 - 765 = 260 halves to exactly 130, so nothing is rounded.
  EXPECT_EQ(CentreOnScreen(1025, 769, 765, 549).Left, 130);
}

}  // namespace
}  // namespace kniga
