// Program entry: the reader window, or one of the headless modes.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/StartupProbe.h"
#include "images/EngineImages.h"
#include "platform/PlatformInfo.h"
#include "platform/ReaderApplication.h"
#include "platform/UiLanguage.h"
#include "base/CodePage.h"
#include "base/FileLookup.h"
#include "shell/MainWindow.h"
#include "shell/PageFiles.h"
#include "frames/FrameHeadless.h"

namespace {

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
constexpr bool kTearDownAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
constexpr bool kTearDownAtExit = true;
#else
constexpr bool kTearDownAtExit = false;
#endif
#else
constexpr bool kTearDownAtExit = false;
#endif

// A local X display ":N" is reachable when its socket accepts a connection.
// Qt aborts the process when it cannot reach the display, so we look first.
bool LocalXDisplayReachable(const std::string& display) {
  if (display.empty() || display[0] != ':') return true;  // remote: let Qt try
  std::string number = display.substr(1, display.find('.') == std::string::npos ? std::string::npos
                                                                                 : display.find('.') - 1);
  const std::string path = "/tmp/.X11-unix/X" + number;
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return true;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A book file (.chm, .zip) named as the collection must open, or the user
// hears why at once: "" when it opens, else the message.
QString BookError(const QString& path) {
  const std::string file = path.toLocal8Bit().toStdString();
  if (!kniga::IsContainerName(file) || !QFileInfo(path).isFile()) return {};
  if (kniga::FileExists(file + "/.")) return {};
  const std::string why = kniga::ContainerError(file);
  const QString message = path + ": " + QString::fromLocal8Bit(why.empty() ? "cannot be opened" : why.c_str());
  std::fprintf(stderr, "kniga: %s\n", message.toLocal8Bit().constData());
  return message;
}

// The page a book opens at: what a compiled help file names, else the
// usual first pages, else the first page of its table.
QString BookStartPage(const QString& book) {
  const std::string path = book.toLocal8Bit().toStdString();
  const std::shared_ptr<kniga::TCollectionStorage> storage = kniga::OpenCollection(path);
  std::string start = storage->StartPage();
  for (const char* guess : {"index.htm", "index.html", "default.htm", "contents.htm", "start.htm"})
    if (start.empty()) start = storage->Find(guess).value_or("");
  if (start.empty()) {
    std::vector<std::string> pages;
    kniga::CollectPageFiles(path, pages, {});
    if (!pages.empty()) start = pages.front().substr(path.size() + 1);
  }
  return start.empty() ? QString() : book + "/" + QString::fromLocal8Bit(start.c_str());
}

// The folder that holds the program, as it was started (a link to it in a
// collection's folder counts as the program being there). Started through
// PATH, argv[0] is a bare name that says nothing of it; the kernel knows.
QString ProgramFolder(const char* argv0) {
  if (std::strchr(argv0, '/')) return QFileInfo(QString::fromLocal8Bit(argv0)).absoluteDir().absolutePath();
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && exe.is_absolute()) return QString::fromLocal8Bit(exe.parent_path().c_str());
  return QFileInfo(QString::fromLocal8Bit(argv0)).absoluteDir().absolutePath();
}

bool HaveDisplay() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (qpa && *qpa) return true;
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if (w && *w) return true;
  const char* x = std::getenv("DISPLAY");
  return x && *x && LocalXDisplayReachable(x);
}

}  // namespace

int main(int argc, char** argv) {
  // Options are read before any window exists, so --help and --version work
  // without a display.
  QCoreApplication::setApplicationName("kniga");
  QCoreApplication::setApplicationVersion(KNIGA_VERSION);
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const kniga::TCommandLine cl = kniga::ReadCommandLine(args);

  if (cl.CodePage > 0) kniga::SetSystemCodePage(cl.CodePage);
  const int colorBits = cl.ColorBits;
  if (colorBits != 24) kniga::SetSimulatedColorBits(colorBits);

  if (cl.Mode != kniga::TRunMode::Window) {
    // A page of the headless modes named relative to --root is found there,
    // inside a book file as in a folder.
    std::string file = cl.File.toLocal8Bit().toStdString();
    if (cl.RootSet) {
      const QString root = QDir(cl.Root).absolutePath();
      if (!BookError(root).isEmpty()) return 1;
      if (!QFileInfo(cl.File).isAbsolute() && (QFileInfo(root).isFile() || !QFileInfo::exists(cl.File)))
        file = (root + "/" + cl.File).toLocal8Bit().toStdString();
    }
    // Headless: the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kniga::TReaderApplication app(argc, argv);
    // No one is there to close a message box.
    app.ReportError = [](const QString& message) {
      std::fprintf(stderr, "kniga: %s\n", message.toLocal8Bit().constData());
    };
    kniga::InitEngineImages(colorBits == 24 ? kniga::ScreenColorBits() : colorBits);
    int status = 2;
    switch (cl.Mode) {
      case kniga::TRunMode::Render: status = kniga::RenderFrames(file, cl.Output, cl.Headless); break;
      case kniga::TRunMode::Dump: status = kniga::DumpFrames(file, cl.Headless); break;
      case kniga::TRunMode::Pdf: status = kniga::PdfFrames(file, cl.Output, cl.Headless); break;
      case kniga::TRunMode::Window: break;
    }
    // The run has written all it will (its file is closed; standard output
    // is flushed here). Taking the application down, its platform, plugins
    // and font configuration, would only cost time: the system takes the
    // memory back. The checking builds do take it down, for the leak checker.
    if (!kTearDownAtExit) {
      std::fflush(nullptr);
      std::_Exit(status);
    }
    return status;
  }

  QString root = ProgramFolder(argv[0]);
  // An installed program has no collection beside it: started from the
  // desktop's menu with nothing named, it shows the demo installed with it.
  if (!cl.RootSet && cl.Given.isEmpty() && !QFileInfo::exists(root + "/name.ini")) {
    const QString demo = QDir(root + "/../share/kniga/demo").absolutePath();
    if (QFileInfo::exists(demo + "/name.ini")) root = demo;
  }
  // A page named on the command line opens at start instead of the first
  // section's; a loose page has no name.ini beside it.
  QString startPage;
  bool loosePage = false;
  bool book = false;
  const QString given = cl.Given;
  if (cl.RootSet) {
    root = QDir(cl.Root).absolutePath();
    book = QFileInfo(root).isFile() && kniga::IsContainerName(root.toLocal8Bit().toStdString());
    if (book && !given.isEmpty()) {
      const kniga::TPageArgument page = kniga::SplitPageArgument(given);
      startPage = root + "/" + page.File + page.Anchor;
    } else if (!given.isEmpty()) {
      const kniga::TPageArgument page = kniga::SplitPageArgument(given);
      const QFileInfo inRoot(QDir(root), page.File);
      startPage = (inRoot.exists() || !QFileInfo::exists(page.File) ? inRoot.absoluteFilePath()
                                                                    : QFileInfo(page.File).absoluteFilePath()) +
                  page.Anchor;
    }
  } else if (!given.isEmpty()) {
    const kniga::TPageArgument page = kniga::SplitPageArgument(given);
    const QFileInfo info(page.File);
    const std::optional<kniga::TContainerPath> inBook =
        kniga::ContainerOfPath(info.absoluteFilePath().toLocal8Bit().toStdString());
    if (info.isFile() && kniga::IsContainerName(page.File.toLocal8Bit().toStdString())) {
      root = info.absoluteFilePath();
      book = true;
    } else if (inBook && !inBook->Entry.empty()) {
      // A page inside a book file: the book is the collection.
      root = QString::fromLocal8Bit(inBook->Storage->Path().c_str());
      startPage = info.absoluteFilePath() + page.Anchor;
      book = true;
    } else if (!info.isDir() && kniga::IsSearchPageName(page.File.toLocal8Bit().toStdString())) {
      root = info.absolutePath();
      startPage = info.absoluteFilePath() + page.Anchor;
      loosePage = !QFileInfo::exists(root + "/name.ini");
    } else {
      // A desktop launcher hands over a folder, or the name.ini inside one.
      root = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    }
  }

  // Without a page named, the collection reopens where it was left.
  const bool pageNamed = !startPage.isEmpty();
  if (book) {
    const QString error = BookError(root);
    if (!error.isEmpty()) {
      // Started from a file manager, no one reads standard error.
      if (HaveDisplay()) {
        kniga::TReaderApplication app(argc, argv);
        kniga::InstallUiLanguage(cl.Language.value_or(kniga::UiLanguageOf(QLocale::system())));
        QMessageBox::critical(nullptr, QCoreApplication::translate("Kniga", "Книга"),
                              QCoreApplication::translate("Kniga", "Книгу нельзя открыть: %1").arg(error));
      }
      return 1;
    }
    // A book with a name.ini of its own gets its skinned window; any other
    // opens in the plain one with its contents beside the page.
    if (!kniga::FileExists((root + "/name.ini").toLocal8Bit().toStdString())) {
      if (startPage.isEmpty()) startPage = BookStartPage(root);
      loosePage = true;
    }
  }

  if (!HaveDisplay()) {
    std::fprintf(stderr,
                 "kniga: no display to open the window on (DISPLAY is unset or unreachable).\n"
                 "Run it inside a desktop session, or under Xvfb.\n");
    return 1;
  }

  kniga::TReaderApplication app(argc, argv);
  kniga::InstallUiLanguage(cl.Language.value_or(kniga::UiLanguageOf(QLocale::system())));
  kniga::InitEngineImages(colorBits == 24 ? kniga::ScreenColorBits() : colorBits);
  kniga::TForm1 form(root);
  if (loosePage) form.SetLoosePage(startPage, book);
  form.FormCreate();
  if (!startPage.isEmpty() && form.StartupError().isEmpty()) form.SetStartPage(startPage);
  form.RestoreLastPlace(!pageNamed);
  kniga::TStartupProbe* probe = cl.StartupTime ? new kniga::TStartupProbe(form) : nullptr;
  form.show();
  // Timed, no one is there to close the message box (the error is on
  // standard error already).
  if (!form.StartupError().isEmpty() && probe) return 1;
  if (!form.StartupError().isEmpty()) {
    // The start-up stopped at the failing step; the window stays usable
    // with what was set up so far.
    QMessageBox::critical(&form, QApplication::applicationDisplayName(), form.StartupError());
  } else {
    // The first page is read once the window is on the screen, so a slow
    // disk does not leave the user without a window meanwhile.
    QTimer::singleShot(0, &form, [&form, probe] {
      form.OpenStartPage();
      if (probe) probe->PageOpened();
    });
  }
  return app.exec();
}
