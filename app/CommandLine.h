// The program's options: what the user asked for, read once at start,
// before any window exists, so --help and --version need no display.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "frames/FrameHeadless.h"
#include "platform/UiLanguage.h"

namespace kniga {

enum class TRunMode { Window, Render, Dump, Pdf };

struct TCommandLine {
  TRunMode Mode = TRunMode::Window;
  // --root, when given.
  QString Root;
  bool RootSet = false;
  // The collection or page named after the options.
  QString Given;
  int CodePage = 0;  // 0: the default
  int ColorBits = 24;
  // --startup-time: the window's start is timed, printed, and the program quits.
  bool StartupTime = false;
  // --lang; without it the system's language decides.
  std::optional<TUiLanguage> Language;
  // The page of a headless mode, and where its picture or PDF goes.
  QString File;
  QString Output;
  THeadlessOptions Headless;
};

// Reads the options. --help and --version print and end the process, as
// does a mistake, with a message on standard error and status 2.
TCommandLine ReadCommandLine(const QStringList& args);

// The page sizes --page-size accepts, by name.
bool PageSizeByName(const QString& name, QPageSize::PageSizeId& id);

}  // namespace kniga
