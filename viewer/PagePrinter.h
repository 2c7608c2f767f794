// Paper copies of a page: the page shown by a viewer is read again into a
// viewer of its own, laid out at the width of the paper's printable area,
// cut into pages where the engine allows (layout/PageBreaks.h) and painted
// page by page onto a printer or a PDF writer, text as text.
#pragma once

#include <QPageLayout>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace kniga {

class TDocViewer;

struct TPrintOptions {
  // Background colours and pictures of the page, its blocks and cells.
  bool Backgrounds = false;
};

class TPagePrinter {
 public:
  // Pages are laid out at this many pixels per inch of paper, as a screen
  // of the period shows them, whatever the device's resolution.
  static constexpr int PixelsPerInch = 96;
  // Portrait pages of the size with the margins a page setup starts from.
  static QPageLayout DefaultLayout(const QPageSize& size);

  // Paints onto `device`, which must stay alive while the printer does.
  TPagePrinter(QPagedPaintDevice& device, const TPrintOptions& options);
  ~TPagePrinter();
  TPagePrinter(const TPagePrinter&) = delete;
  TPagePrinter& operator=(const TPagePrinter&) = delete;

  // Adds the page `source` shows, starting on a fresh sheet. False, with
  // Error() telling why, when the page cannot be read again or the device
  // refuses to print.
  bool Print(const TDocViewer& source);
  // Records that there was no page to print; answers false.
  bool NothingToPrint();
  // Ends the job; false when the device failed.
  bool Finish();

  int PagesPrinted() const { return pages_; }
  // Whether the device has been opened for the job.
  bool Started() const { return painter_ != nullptr; }
  const QString& Error() const { return error_; }

 private:
  bool Begin();

  QPagedPaintDevice& device_;
  TPrintOptions options_;
  std::unique_ptr<QPainter> painter_;
  int pages_ = 0;
  QString error_;
};

}  // namespace kniga
