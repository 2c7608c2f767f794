#include "shell/PrintModule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace kniga {

namespace {

// Where the module is looked for, all beside the program itself: the
// program's folder (the build tree), the one above it (the test programs
// of the build tree), and the installed library folder.
QStringList ModuleCandidates() {
  const QString dir = QCoreApplication::applicationDirPath();
  return {dir + "/kniga-print.so", dir + "/../kniga-print.so",
          dir + "/" KNIGA_MODULE_DIR_FROM_BIN "/kniga-print.so"};
}

struct TLoaded {
  TPrintEntry Entry = nullptr;
  QString Error;
};

const TLoaded& Module() {
  static const TLoaded loaded = [] {
    TLoaded l;
    QStringList tried;
    for (const QString& path : ModuleCandidates()) {
      if (!QFileInfo::exists(path)) continue;
      QLibrary library(QFileInfo(path).canonicalFilePath());
      if (!library.load()) {
        tried << library.errorString();
        continue;
      }
      using TVersion = int (*)();
      const auto version = reinterpret_cast<TVersion>(library.resolve(PrintVersionName));
      const auto entry = reinterpret_cast<TPrintEntry>(library.resolve(PrintEntryName));
      if (!version || !entry || version() != PrintModuleVersion) {
        tried << QCoreApplication::translate("PrintModule", "%1 не подходит к этой версии программы").arg(path);
        library.unload();
        continue;
      }
      // Stays loaded for the rest of the run.
      l.Entry = entry;
      return l;
    }
    l.Error = tried.isEmpty()
                  ? QCoreApplication::translate("PrintModule", "модуль печати kniga-print.so не найден")
                  : tried.join("; ");
    return l;
  }();
  return loaded;
}

}  // namespace

TPrintResult RunPrintModule(const TPrintRequest& request) {
  const TLoaded& module = Module();
  TPrintResult result;
  if (!module.Entry) {
    result.Error = module.Error;
    return result;
  }
  module.Entry(&request, &result);
  return result;
}

}  // namespace kniga
