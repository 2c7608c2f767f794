// The two headless modes of the program: a picture of what a viewer shows,
// and a text dump of a page's layout. Both use the viewer itself.
#pragma once

#include <QString>
#include <string>

namespace kniga {

struct THeadlessOptions {
  int Width = 0;
  int Height = 0;
  int Scroll = 0;
};

// Lays the file out in a viewer of Width x Height scrolled to Scroll and
// writes what it shows as PNG. Answers the process's exit status.
int RenderPage(const std::string& file, const QString& output, const THeadlessOptions& opts);
// Lays the file out for Width and prints the layout dump to standard output.
int DumpPage(const std::string& file, const THeadlessOptions& opts);

}  // namespace kniga
