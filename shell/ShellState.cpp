/*
 * Turns name.ini text into shell settings and works out page sections and window positions, using
 * plain strings and numbers. Lines cut by SplitIniLines suit ApplyIniLine, which writes straight
 * into the caller's structures, so a repeated key keeps its last accepted value. SectionOfPage
 * takes a folder list of the shape stored there.
 */
#include "shell/ShellState.h"

#include <cmath>

namespace kniga {

std::vector<std::string> SplitIniLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      // Steps over the LF of a CR LF pair, which would otherwise add an empty line. Real blank
      // lines are kept as empty strings.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

namespace {

// An unknown value leaves mode as it was, so ApplyIniLine can ignore the result and the earlier
// mode stands.
bool ModeOf(const std::string& value, TPaintMode& mode) {
  if (value == "normal") mode = TPaintMode::pmNormal;
  else if (value == "crop") mode = TPaintMode::pmCrop;
  else if (value == "transparent") mode = TPaintMode::pmTransparent;
  else return false;
  return true;
}

}  // namespace

void ApplyIniLine(const std::string& line, TShellState& state, TIniSettings& settings) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  const std::string key = line.substr(0, eq);
  const std::string value = line.substr(eq + 1);
  if (key == "APP NAME") {
    settings.AppName = value;
    return;
  }
  for (int i = 0; i < 4; ++i) {
    // Keys count from 1 and the arrays from 0: "BUT3 DIR" fills SectionDir[2].
    const std::string prefix = "BUT" + std::to_string(i + 1);
    if (key == prefix + " DIR") state.SectionDir[i] = value;
    else if (key == prefix + " FILE") state.SectionFile[i] = value;
    else if (key == prefix + " STYLE") ModeOf(value, settings.Modes.Section[i]);
  }
  if (key == "BACK_BUT STYLE") ModeOf(value, settings.Modes.Back);
  else if (key == "FORW_BUT STYLE") ModeOf(value, settings.Modes.Forward);
}

std::string FolderOfPath(const std::string& programPath) {
  size_t slash = programPath.find_last_of('/');
  if (slash == std::string::npos) return "";
  return programPath.substr(0, slash);
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

int SectionOfPage(const std::string& fileName, const std::string& appFolder,
                  const std::array<std::string, 4>& sectionDirs) {
  const std::string file = UpperAscii(fileName);
  int section = -1;
  for (int n = 0; n < 4; ++n) {
    // Folders in name.ini may be written with backslashes.
    std::string dir = UpperAscii(appFolder + "/" + sectionDirs[size_t(n)]);
    for (char& c : dir)
      if (c == '\\') c = '/';
    // No early exit: with "A" and then "A/B" as folders, a page below both belongs to the second.
    if (file.find(dir) != std::string::npos) section = n;
  }
  return section;
}

// nearbyint follows the current rounding mode, by default to even: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

TCentre CentreOnScreen(int screenWidth, int screenHeight, int width, int height) {
  return {RoundHalfEven((screenWidth - width) / 2.0), RoundHalfEven((screenHeight - height) / 2.0)};
}

}  // namespace kniga
