// The print module: the system's print dialog and the printer it sets up
// (see PrintModule.h). Built as kniga-print.so; the program loads it at
// the first print.
#include <QPrintDialog>
#include <QPrinter>

#include "shell/PrintModule.h"

extern "C" {

__attribute__((visibility("default"))) int kniga_print_version() { return kniga::PrintModuleVersion; }

__attribute__((visibility("default"))) void kniga_print(const kniga::TPrintRequest* request,
                                                        kniga::TPrintResult* result) {
  using kniga::TPrintOutcome;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(request->Layout);
  printer.setDocName(request->DocName);
  if (!request->OutputPdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(request->OutputPdf);
  } else {
    QPrintDialog dialog(&printer, request->Parent);
    dialog.setWindowTitle(request->DialogTitle);
    if (dialog.exec() != QDialog::Accepted) {
      result->Outcome = TPrintOutcome::Cancelled;
      return;
    }
  }
  QString error;
  const bool ok = request->Print && request->Print(printer, error);
  result->Outcome = ok ? TPrintOutcome::Printed : TPrintOutcome::Failed;
  result->Error = error;
}

}  // extern "C"
