// Paper copies of the page shown: the print dialog (Ctrl+P, the context
// menu) and the page saved as PDF (the context menu, the full-window tool
// bar). Both lay the page out anew for the paper (viewer/PagePrinter.h).
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPdfWriter>
#include <QStandardPaths>

#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/PrintModule.h"
#include "viewer/PagePrinter.h"

namespace kniga {

namespace {

// The paper of the user's country: letter where the system measures in
// inches, A4 elsewhere.
QPageSize LocalPaper() {
  return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                      : QPageSize::A4);
}

}  // namespace

TPrintRequest TForm1::PrintRequest() {
  TPrintRequest request;
  request.Parent = this;
  request.DialogTitle = tr("Печать страницы");
  request.DocName = wb->PageTitle();
  request.Layout = TPagePrinter::DefaultLayout(LocalPaper());
  TPrintOptions options;
  options.Backgrounds = BackgroundsAction->isChecked();
  request.Print = [this, options](QPagedPaintDevice& device, QString& error) {
    TPagePrinter job(device, options);
    bool ok = wb->PrintPage(job);
    ok = job.Finish() && ok;
    error = job.Error();
    return ok;
  };
  return request;
}

void TForm1::PrintPage() {
  const TPrintResult result = RunPrintModule(PrintRequest());
  if (result.Outcome == TPrintOutcome::Failed)
    QMessageBox::warning(this, windowTitle(), tr("Страница не напечатана: %1").arg(result.Error));
}

void TForm1::SavePagePdf() {
  // The page's own name with .pdf, in the folder used last (the documents
  // folder at first): the collection's folder is not ours to write into.
  if (pdfFolder_.isEmpty()) pdfFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (pdfFolder_.isEmpty() || !QFileInfo(pdfFolder_).isDir()) pdfFolder_ = QDir::homePath();
  QString name = QFileInfo(QString::fromStdString(wb->CurrentFileName())).completeBaseName();
  if (name.isEmpty()) name = QStringLiteral("page");
  QFileDialog dialog(this, tr("Сохранить как PDF"), QDir(pdfFolder_).filePath(name + ".pdf"),
                     tr("Документы PDF (*.pdf)"));
  dialog.setObjectName("PdfDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("pdf");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().first();
  pdfFolder_ = QFileInfo(file).absolutePath();
  const QString error = WritePagePdf(file);
  if (!error.isEmpty())
    QMessageBox::warning(this, windowTitle(), tr("PDF не сохранён: %1").arg(error));
}

QString TForm1::WritePagePdf(const QString& file) {
  bool ok = false, started = false;
  QString error;
  {
    QPdfWriter pdf(file);
    pdf.setCreator(QStringLiteral("Kniga"));
    pdf.setTitle(wb->PageTitle());
    pdf.setPageLayout(TPagePrinter::DefaultLayout(LocalPaper()));
    TPrintOptions options;
    options.Backgrounds = BackgroundsAction->isChecked();
    TPagePrinter job(pdf, options);
    ok = wb->PrintPage(job);
    ok = job.Finish() && ok;
    started = job.Started();
    error = job.Error();
  }
  if (ok) return {};
  // A document cut short is removed rather than left looking whole.
  if (started) QFile::remove(file);
  return error.isEmpty() ? tr("файл не записан") : error;
}

}  // namespace kniga
