// Zooming a 2 MB page in a viewer: the time of one zoom step (the page
// laid out again for the new width, the place at the top of the view found
// and kept) and of the repaint that follows, through the steps the keys
// take from 100 % up to 300 % and down to 50 %. Target: a step under
// 200 ms.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PageGen.h"
#include "base/Zoom.h"
#include "bench/Timing.h"
#include "viewer/DocViewer.h"
#include "viewer/PaintPanel.h"

namespace {

using kniga::bench::Median;
using kniga::bench::Millis;

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string name = "kniga-zoom-bench-" + std::to_string(QCoreApplication::applicationPid()) + ".htm";
  const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
  const std::string page = kniga::bench::BigPage();
  std::ofstream(file, std::ios::binary) << page;

  kniga::TDocViewer viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.resize(1000, 700);
  viewer.show();
  viewer.OpenFile(file.string());
  viewer.SetScrollTop(viewer.DocHeight() / 3);
  viewer.PaintPanel()->repaint();

  // Up the steps to the largest, down to the smallest and back to 100 %.
  std::vector<int> levels;
  for (int z = 100; z < kniga::TZoom::Max;) levels.push_back(z = kniga::TZoom::StepIn(z));
  for (int z = kniga::TZoom::Max; z > kniga::TZoom::Min;) levels.push_back(z = kniga::TZoom::StepOut(z));
  for (int z = kniga::TZoom::Min; z < 100;) levels.push_back(z = kniga::TZoom::StepIn(z));

  std::vector<double> steps, paints;
  for (int round = 0; round < 2; ++round) {
    for (int z : levels) {
      steps.push_back(Millis([&] { viewer.SetZoom(z); }));
      paints.push_back(Millis([&] { viewer.PaintPanel()->repaint(); }));
    }
  }
  double worst = 0;
  for (double s : steps) worst = std::max(worst, s);
  std::printf("page %.1f MB, %d zoom steps: step median %.1f ms, slowest %.1f ms; repaint median %.1f ms\n",
              page.size() / 1048576.0, int(steps.size()), Median(steps), worst, Median(paints));
  std::filesystem::remove(file);
  return worst < 200 ? 0 : 1;
}
