// A page of 10,000 form controls in a viewer: the time to open it (read,
// make the widgets, lay out, first paint), the time of one scroll step with
// its repaint, and how many widgets are shown after a step (only those in
// view should be). A page of the same text without controls is timed beside
// it. Targets: open under 2 s, a scroll step well under a frame (16 ms).
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Timing.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"
#include "viewer/PaintPanel.h"

namespace {

using kniga::bench::Median;
using kniga::bench::Millis;

constexpr int kControls = 10000;

std::string Page(bool controls) {
  std::string page = "<html><body><form action=/x>";
  for (int i = 0; i < kControls; ++i) {
    const std::string n = std::to_string(i);
    page += "<p>Field " + n + ": ";
    if (!controls) {
      page += "text in place of a control</p>\n";
      continue;
    }
    switch (i % 5) {
      case 0: page += "<input name=e" + n + " value=\"value " + n + "\">"; break;
      case 1: page += "<input type=checkbox name=c" + n + " checked>"; break;
      case 2: page += "<select name=s" + n + "><option>one<option selected>two<option>three</select>"; break;
      case 3: page += "<input type=radio name=r value=" + n + ">"; break;
      default: page += "<input type=submit value=\"Send " + n + "\">"; break;
    }
    page += "</p>\n";
  }
  return page + "</form></body></html>";
}

int VisibleControls(kniga::TDocViewer& v) {
  int n = 0;
  for (QWidget* w : v.PaintPanel()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->objectName() == "kniga-form-control" && w->isVisible()) ++n;
  return n;
}

void Run(const std::string& label, const std::filesystem::path& file) {
  std::vector<double> opens, steps;
  int shown = 0;
  for (int round = 0; round < 3; ++round) {
    kniga::TDocViewer viewer;
    viewer.setAttribute(Qt::WA_DontShowOnScreen);
    viewer.resize(800, 600);
    viewer.show();
    opens.push_back(Millis([&] {
      viewer.OpenFile(file.string());
      viewer.PaintPanel()->repaint();
    }));
    for (int i = 1; i <= 40; ++i) {
      steps.push_back(Millis([&] {
        viewer.ScrollBy(16);
        viewer.PaintPanel()->repaint();
      }));
    }
    viewer.SetScrollTop(viewer.DocHeight() / 2);
    viewer.PaintPanel()->repaint();
    shown = VisibleControls(viewer);
    QApplication::processEvents();
  }
  std::printf("%-22s open %8.1f ms   scroll step %6.2f ms   widgets shown after a step %d\n", label.c_str(),
              Median(opens), Median(steps), shown);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto dir = std::filesystem::temp_directory_path() / "kniga-forms-bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "controls.htm") << Page(true);
  std::ofstream(dir / "text.htm") << Page(false);
  std::printf("%d paragraphs, viewer 800x600 (median of 3 opens, 120 scroll steps of 16 px)\n", kControls);
  Run("10,000 controls", dir / "controls.htm");
  Run("same text, no controls", dir / "text.htm");
  std::filesystem::remove_all(dir);
  return 0;
}
