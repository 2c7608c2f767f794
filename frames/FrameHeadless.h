// The headless modes of the program through the frame viewer: a picture of
// what the view shows and a text dump of the layout of every frame.
#pragma once

#include <QPageSize>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace kniga {

class TFrameViewer;

struct THeadlessOptions {
  int Width = 0;
  int Height = 0;
  int Scroll = 0;
  // Paper copies.
  QPageSize::PageSizeId PageSize = QPageSize::A4;
  bool Backgrounds = false;
  // The page zoom in percent: the pages are laid out for the view's width
  // at that zoom, and a picture shows them enlarged; a dump's coordinates
  // stay the page's own.
  int Zoom = 100;
};

// Opens the file in a frame viewer of Width x Height set up as the main
// window's view, scrolls a single page to Scroll and writes the picture as
// PNG. Answers the process's exit status.
int RenderFrames(const std::string& file, const QString& output, const THeadlessOptions& opts);
// Opens the file for the layout width Width and prints the dump of every
// frame to standard output (a plain page prints its layout alone).
int DumpFrames(const std::string& file, const THeadlessOptions& opts);
// Opens the file as the main window's view does and writes its pages as
// a PDF document (every frame of a frame set in turn).
int PdfFrames(const std::string& file, const QString& output, const THeadlessOptions& opts);
// The dump of what a frame viewer shows, written to the sink.
void DumpFrameViewer(const TFrameViewer& viewer, const std::function<void(std::string_view)>& sink);

}  // namespace kniga
