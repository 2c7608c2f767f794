/*
 * Builds a frame viewer that never appears on screen, loads one document into it and turns the
 * result into a PNG, a text dump or a PDF. The three entry points follow one order: options and
 * size first, then show, then load, then output, with 0 returned for success and 1 for failure.
 * Load errors end in a message on stderr instead of an exception. The dump walks the frame sets
 * recursively and hands its text to a sink piece by piece.
 */
#include "frames/FrameHeadless.h"

#include <QFile>
#include <QImage>
#include <QPdfWriter>
#include <QPixmap>
#include <cstdio>
#include <exception>

#include "frames/FramePrint.h"
#include "frames/FrameTree.h"
#include "frames/FrameViewer.h"
#include "layout/LayoutDump.h"
#include "viewer/DocViewer.h"
#include "viewer/PagePrinter.h"

namespace kniga {
namespace {

// Height of the view a dump lays its frames out in.
constexpr int kDumpHeight = 600;

bool Load(TFrameViewer& viewer, const std::string& file) {
  try {
    viewer.OpenFile(file);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kniga: %s\n", e.what());
    return false;
  }
}

// Only quotes and backslashes are escaped: a"b comes out as "a\"b".
std::string Quoted(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// Keeps folders out of the dump: "docs/a.htm" gives "a.htm", and a name without a slash comes back
// whole.
std::string BaseName(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Holds references to the root widget and the sink, so it must not outlive either; it is used as a
// temporary for one walk.
class TFrameDumper {
 public:
  TFrameDumper(const QWidget& root, const std::function<void(std::string_view)>& sink) : root_(root), sink_(sink) {}

  // Paths number the children from 1 at each level: the first child of the top set is "1", and the
  // second child of a set held by frame 1 is "1.2".
  void Set(const TSubFrameSet& set, const std::string& path) {
    Line("frameset" + (path.empty() ? std::string() : " " + path) + " " + Rect(set) +
         (set.IsRows ? " rows" : " cols"));
    int k = 0;
    for (const TFrameBase* child : set.Children) {
      const std::string p = (path.empty() ? "" : path + ".") + std::to_string(++k);
      if (const auto* f = qobject_cast<const TfvFrame*>(child))
        Frame(*f, p);
      else if (const auto* s = qobject_cast<const TSubFrameSet*>(child))
        Set(*s, p);
    }
  }

 private:
  void Frame(const TfvFrame& f, const std::string& path) {
    std::string head = "frame " + path + " " + Rect(f);
    if (!f.FrameName.empty()) head += " name=" + Quoted(f.FrameName);
    if (!f.Source.empty()) head += " src=" + Quoted(BaseName(f.Source));
    // A nested set goes on under the frame's own path, so its children extend that number.
    if (f.SubSet) {
      Line(head);
      Set(*f.SubSet, path);
    } else if (f.Viewer) {
      Line(head);
      // The page's own lines, two spaces in.
      bool atLineStart = true;
      // A piece may end in the middle of a line, so atLineStart lives outside the lambda. "ab\nc"
      // followed by "d\n" gives "  ab\n  cd\n", with no indent before the d.
      DumpLayout(f.Viewer->Document(), [&](std::string_view piece) {
        std::string out;
        out.reserve(piece.size() + 64);
        for (char c : piece) {
          if (atLineStart) out += "  ";
          out += c;
          atLineStart = c == '\n';
        }
        sink_(out);
      });
    } else {
      Line(head + " empty");
    }
  }

  // Position relative to the root, which must be the widget itself or one of its ancestors for
  // mapTo to work.
  std::string Rect(const QWidget& w) const {
    const QPoint at = w.mapTo(&root_, QPoint(0, 0));
    return std::to_string(at.x()) + "," + std::to_string(at.y()) + " " + std::to_string(w.width()) + "x" +
           std::to_string(w.height());
  }

  void Line(const std::string& s) { sink_(s + "\n"); }

  const QWidget& root_;
  const std::function<void(std::string_view)>& sink_;
};

}  // namespace

void DumpFrameViewer(const TFrameViewer& viewer, const std::function<void(std::string_view)>& sink) {
  const TFrameSet* set = viewer.CurrentSet();
  if (!set) return;
  // A plain page is a set with one frame: its dump is the page's alone.
  if (!set->IsFrameSetDoc) {
    if (set->Viewers.size() == 1) DumpLayout(set->Viewers.front()->Document(), sink);
    return;
  }
  TFrameDumper(viewer, sink).Set(*set, "");
}

int RenderFrames(const std::string& file, const QString& output, const THeadlessOptions& opts) {
  TFrameViewer viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.SetFvOptions(fvNoBorder | fvPrintTableBackground);
  viewer.resize(opts.Width, opts.Height);
  viewer.SetZoom(opts.Zoom);
  viewer.show();
  if (!Load(viewer, file)) return 1;
  // Scroll applies only when there is one viewer; with several frames it is ignored.
  if (viewer.CurrentSet()->Viewers.size() == 1) viewer.CurrentSet()->Viewers.front()->SetScrollTop(opts.Scroll);
  const QImage image = viewer.grab().toImage();
  if (image.isNull() || !image.save(output, "PNG")) {
    std::fprintf(stderr, "kniga: cannot write %s\n", output.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}

int DumpFrames(const std::string& file, const THeadlessOptions& opts) {
  TFrameViewer viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  // Frames without borders, viewers without border and bars: a viewer then
  // lays out one pixel narrower than itself, so the view is Width + 1 wide.
  viewer.SetFvOptions(fvNoBorder | fvPrintTableBackground);
  // Set before the load, so that the viewers created by it get these settings.
  viewer.OnViewerCreated = [](TDocViewer* v) {
    v->SetBorderStyle(THTMLBorderStyle::htNone);
    v->SetScrollBars(TScrollStyle::ssNone);
  };
  viewer.resize(opts.Width + 1, kDumpHeight);
  viewer.SetZoom(opts.Zoom);
  viewer.show();
  if (!Load(viewer, file)) return 1;
  DumpFrameViewer(viewer, [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
  // Buffered output may fail only when flushed, so the flush decides the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int PdfFrames(const std::string& file, const QString& output, const THeadlessOptions& opts) {
  TFrameViewer viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.SetFvOptions(fvNoBorder | fvPrintTableBackground);
  viewer.resize(800, kDumpHeight);
  viewer.show();
  if (!Load(viewer, file)) return 1;
  bool ok = false, started = false;
  {
    // The inner block ends the printer and the writer before the file may be removed below.
    QPdfWriter pdf(output);
    pdf.setCreator(QStringLiteral("Kniga"));
    pdf.setPageLayout(TPagePrinter::DefaultLayout(QPageSize(opts.PageSize)));
    TPrintOptions print;
    print.Backgrounds = opts.Backgrounds;
    TPagePrinter printer(pdf, print);
    ok = PrintFrameViewer(viewer, printer);
    // Finish() stands first in the expression so that it runs even after printing has failed.
    ok = printer.Finish() && ok;
    started = printer.Started();
    if (!ok) std::fprintf(stderr, "kniga: %s: %s\n", output.toLocal8Bit().constData(),
                          (printer.Error().isEmpty() ? QStringLiteral("cannot write") : printer.Error()).toLocal8Bit().constData());
  }
  // Half a document is no document.
  if (!ok && started) QFile::remove(output);
  return ok ? 0 : 1;
}

}  // namespace kniga
