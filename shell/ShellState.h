// The shell's configuration and run state, read from name.ini.
//
// Kept free of the toolkit so the parsing rules can be tested directly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kniga {

enum class TPaintMode { pmNormal, pmCrop, pmTransparent };

struct TShellState {
  std::string AppFolder;
  std::array<std::string, 4> SectionDir;
  std::array<std::string, 4> SectionFile;
  bool MatchCase = false;
  bool SearchListBuilt = false;
  int SearchResumeIndex = 0;
  struct Bounds { int Left = 0, Top = 0, Width = 0, Height = 0; } SavedViewBounds;
};

// The buttons whose paint mode name.ini can set, with their design values.
struct TButtonModes {
  std::array<TPaintMode, 4> Section{TPaintMode::pmCrop, TPaintMode::pmCrop, TPaintMode::pmCrop,
                                    TPaintMode::pmCrop};
  TPaintMode Back = TPaintMode::pmCrop;
  TPaintMode Forward = TPaintMode::pmNormal;
};

// One name.ini setting applied to the shell. `AppName` is set when the file
// names the application.
struct TIniSettings {
  std::optional<std::string> AppName;
  TButtonModes Modes;
};

// Splits 8-bit text into lines at CR LF, lone CR or lone LF; the last line
// may lack an ending.
std::vector<std::string> SplitIniLines(const std::string& text);

// Applies one line to the state and settings. Keys and style values are
// compared exactly; the key is everything before the first "=".
void ApplyIniLine(const std::string& line, TShellState& state, TIniSettings& settings);

// The folder of a program path: everything before its last separator.
std::string FolderOfPath(const std::string& programPath);

// Upper case of the letters a to z only; every other byte stays.
std::string UpperAscii(std::string text);

// The section (0 to 3) of the page fileName: the last of the four whose
// folder, joined to appFolder, occurs in the file name, both upper-cased in
// the letters a to z; -1 when none does. An empty folder matches every page
// under appFolder.
int SectionOfPage(const std::string& fileName, const std::string& appFolder,
                  const std::array<std::string, 4>& sectionDirs);

// Rounds a half to the even neighbour, as the window centring needs.
int RoundHalfEven(double v);

// Where a window of the given size is centred on the screen.
struct TCentre { int Left, Top; };
TCentre CentreOnScreen(int screenWidth, int screenHeight, int width, int height);

}  // namespace kniga
