// Printing through the system's print dialog. The dialog and the printer
// live in a module of their own (kniga-print.so, shell/PrintDialogModule.cpp),
// loaded at the first print: the print support library they need is
// several hundred kilobytes that every start of the program would map and
// relocate for a feature most starts never use. PDF files need no module
// (QPdfWriter is part of the GUI library).
#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace kniga {

struct TPrintRequest {
  QWidget* Parent = nullptr;
  QString DialogTitle;
  QString DocName;
  QPageLayout Layout;
  // Set: no dialog, the printer writes this PDF file (what a print to a
  // file in the dialog does).
  QString OutputPdf;
  // Paints the job onto the printer the user chose; false with error set
  // when it failed.
  std::function<bool(QPagedPaintDevice& device, QString& error)> Print;
};

enum class TPrintOutcome { Printed, Cancelled, Failed };

struct TPrintResult {
  TPrintOutcome Outcome = TPrintOutcome::Failed;
  QString Error;
};

// Loads the module (once) and runs the request; Failed with the reason
// when the module cannot be loaded.
TPrintResult RunPrintModule(const TPrintRequest& request);

// The module's one entry point, resolved by name.
using TPrintEntry = void (*)(const TPrintRequest* request, TPrintResult* result);
inline constexpr const char* PrintEntryName = "kniga_print";
// Bumped when the request or result change, so a stale module beside a
// newer program is refused instead of misread.
inline constexpr int PrintModuleVersion = 1;
inline constexpr const char* PrintVersionName = "kniga_print_version";

}  // namespace kniga
