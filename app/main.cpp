// Program entry: the reader window, or one of the headless modes.
#include <QApplication>
#include <QCommandLineParser>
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
#include <string>

#include "app/StartupProbe.h"
#include "images/EngineImages.h"
#include "platform/PlatformInfo.h"
#include "platform/ReaderApplication.h"
#include "base/CodePage.h"
#include "base/FileLookup.h"
#include "shell/MainWindow.h"
#include "shell/PageFiles.h"
#include "frames/FrameHeadless.h"

namespace {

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

  QCommandLineParser parser;
  parser.setApplicationDescription("Kniga: a reader for collections of HTML pages.");
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption rootOpt("root", "Use DIR as the collection folder instead of the program's folder.", "DIR");
  QCommandLineOption cpOpt("codepage", "The system single-byte code page (default 1251).", "N");
  QCommandLineOption colorsOpt("display-colors", "Simulate a display of N bits per pixel (4, 8 or 24).", "N");
  QCommandLineOption renderOpt("render", "Lay FILE out in a viewer and write what it shows (needs --size, --output).",
                               "FILE");
  QCommandLineOption dumpOpt("dump", "Lay FILE out for --width and print the layout as text.", "FILE");
  QCommandLineOption sizeOpt("size", "Viewer size for --render, as WxH.", "WxH");
  QCommandLineOption outputOpt("output", "PNG file written by --render.", "OUT");
  QCommandLineOption scrollOpt("scroll", "Vertical scroll position for --render.", "Y");
  QCommandLineOption widthOpt("width", "Layout width for --dump.", "W");
  QCommandLineOption startupOpt("startup-time",
                                "Open the window, print the time from the program's start to the first frame "
                                "painted with the start page and the peak memory, then quit.");
  parser.addPositionalArgument("target",
                               "The collection's folder or its name.ini (as --root); or a page to open at start, "
                               "PAGE.htm[#anchor]: with --root, found in DIR; alone, its folder is the collection "
                               "(a loose page without sections when no name.ini is there).",
                               "[collection | PAGE[#anchor]]");
  parser.addOptions({rootOpt, cpOpt, colorsOpt, renderOpt, dumpOpt, sizeOpt, outputOpt, scrollOpt, widthOpt, startupOpt});
  parser.process(args);

  if (parser.isSet(cpOpt)) {
    bool ok = false;
    int cp = parser.value(cpOpt).toInt(&ok);
    if (!ok || cp <= 0) {
      std::fprintf(stderr, "kniga: --codepage needs a code-page number\n");
      return 2;
    }
    kniga::SetSystemCodePage(cp);
  }

  int colorBits = 24;
  if (parser.isSet(colorsOpt)) {
    bool ok = false;
    colorBits = parser.value(colorsOpt).toInt(&ok);
    if (!ok || (colorBits != 4 && colorBits != 8 && colorBits != 24)) {
      std::fprintf(stderr, "kniga: --display-colors takes 4, 8 or 24\n");
      return 2;
    }
    if (colorBits != 24) kniga::SetSimulatedColorBits(colorBits);
  }

  // A page of the headless modes named relative to --root is found there,
  // inside a book file as in a folder.
  auto headlessFile = [&](const QCommandLineOption& opt) {
    const QString file = parser.value(opt);
    if (!parser.isSet(rootOpt) || QFileInfo(file).isAbsolute()) return file.toLocal8Bit().toStdString();
    const QString root = QDir(parser.value(rootOpt)).absolutePath();
    if (!QFileInfo(root).isFile() && QFileInfo::exists(file)) return file.toLocal8Bit().toStdString();
    return (root + "/" + file).toLocal8Bit().toStdString();
  };
  if ((parser.isSet(renderOpt) || parser.isSet(dumpOpt)) && parser.isSet(rootOpt) &&
      !BookError(QDir(parser.value(rootOpt)).absolutePath()).isEmpty())
    return 1;

  if (parser.isSet(renderOpt) || parser.isSet(dumpOpt)) {
    // Headless: the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kniga::TReaderApplication app(argc, argv);
    // No one is there to close a message box.
    app.ReportError = [](const QString& message) {
      std::fprintf(stderr, "kniga: %s\n", message.toLocal8Bit().constData());
    };
    kniga::InitEngineImages(colorBits == 24 ? kniga::ScreenColorBits() : colorBits);
    kniga::THeadlessOptions opts;
    opts.Scroll = parser.value(scrollOpt).toInt();
    if (parser.isSet(renderOpt)) {
      const QStringList wh = parser.value(sizeOpt).split('x');
      if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0 || !parser.isSet(outputOpt)) {
        std::fprintf(stderr, "kniga: --render needs --size WxH and --output OUT.png\n");
        return 2;
      }
      opts.Width = wh[0].toInt();
      opts.Height = wh[1].toInt();
      return kniga::RenderFrames(headlessFile(renderOpt), parser.value(outputOpt), opts);
    }
    opts.Width = parser.value(widthOpt).toInt();
    if (opts.Width <= 0) {
      std::fprintf(stderr, "kniga: --dump needs --width W\n");
      return 2;
    }
    return kniga::DumpFrames(headlessFile(dumpOpt), opts);
  }

  QString root = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteDir().absolutePath();
  // A page named on the command line opens at start instead of the first
  // section's; a loose page has no name.ini beside it.
  QString startPage;
  bool loosePage = false;
  bool book = false;
  const QString given = parser.positionalArguments().isEmpty() ? QString() : parser.positionalArguments().first();
  if (parser.isSet(rootOpt)) {
    root = QDir(parser.value(rootOpt)).absolutePath();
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
        QMessageBox::critical(nullptr, QString::fromUtf8("Книга"), QString::fromUtf8("Книгу нельзя открыть: ") + error);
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
  kniga::InitEngineImages(colorBits == 24 ? kniga::ScreenColorBits() : colorBits);
  kniga::TForm1 form(root);
  if (loosePage) form.SetLoosePage(startPage, book);
  form.FormCreate();
  if (!startPage.isEmpty() && form.StartupError().isEmpty()) form.SetStartPage(startPage);
  form.RestoreLastPlace(!pageNamed);
  kniga::TStartupProbe* probe = parser.isSet(startupOpt) ? new kniga::TStartupProbe(form) : nullptr;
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
