/*
 * Runs a viewer without a window on the screen, either to save a page's picture as PNG or to write
 * its layout to standard output. Both ways size the viewer before loading, because the layout
 * takes its width from the widget. A failed load is reported on stderr, and success or failure
 * comes back as 0 or 1.
 */
#include "viewer/Headless.h"

#include <QImage>
#include <QPixmap>
#include <cctype>
#include <cstdio>
#include <exception>

#include "layout/LayoutDump.h"
#include "viewer/DocViewer.h"

namespace kniga {

namespace {
// Pictures of the kinds links open as an image page are shown that way here.
bool IsPictureName(const std::string& file) {
  const size_t dot = file.rfind('.');
  // A slash after the last dot means the dot belongs to a directory, as in "a.png/readme".
  if (dot == std::string::npos || file.find('/', dot) != std::string::npos) return false;
  std::string ext = file.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".png";
}

bool Load(TDocViewer& viewer, const std::string& file) {
  try {
    if (IsPictureName(file))
      viewer.OpenImageFile(file);
    else
      viewer.OpenFile(file);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kniga: %s\n", e.what());
    return false;
  }
}
}  // namespace

int RenderPage(const std::string& file, const QString& output, const THeadlessOptions& opts) {
  TDocViewer viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.resize(opts.Width, opts.Height);
  if (!Load(viewer, file)) return 1;
  // Only possible after loading, since the position is limited by the page's height.
  viewer.SetScrollTop(opts.Scroll);
  const QImage image = viewer.grab().toImage();
  if (image.isNull() || !image.save(output, "PNG")) {
    std::fprintf(stderr, "kniga: cannot write %s\n", output.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}

int DumpPage(const std::string& file, const THeadlessOptions& opts) {
  TDocViewer viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  // Without border and bars the layout width is the control's width less one.
  viewer.SetBorderStyle(THTMLBorderStyle::htNone);
  viewer.SetScrollBars(TScrollStyle::ssNone);
  viewer.resize(opts.Width + 1, 600);
  if (!Load(viewer, file)) return 1;
  DumpLayout(viewer.Document(), [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
  // Standard output may be buffered, so a failed write can first show up in the flush.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kniga
