#include "app/CommandLine.h"

#include "base/Zoom.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

namespace kniga {

namespace {

[[noreturn]] void Refuse(const char* message) {
  std::fprintf(stderr, "kniga: %s\n", message);
  std::exit(2);
}

}  // namespace

bool PageSizeByName(const QString& name, QPageSize::PageSizeId& id) {
  static const QPageSize::PageSizeId known[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                                QPageSize::Letter, QPageSize::Legal};
  for (QPageSize::PageSizeId k : known)
    if (QPageSize::key(k).compare(name, Qt::CaseInsensitive) == 0) {
      id = k;
      return true;
    }
  return false;
}

TCommandLine ReadCommandLine(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Kniga: a reader for collections of HTML pages.\n\n"
      "Without a mode option it opens the reader's window on the collection. The headless modes\n"
      "(--render, --dump, --pdf) need no display.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption rootOpt("root", "Use DIR (a folder, a .chm or a .zip book) as the collection instead of the "
                                   "program's folder; pages of the headless modes are found in it.", "DIR");
  const QCommandLineOption cpOpt("codepage", "The system single-byte code page (default 1251).", "N");
  const QCommandLineOption colorsOpt("display-colors", "Simulate a display of N bits per pixel (4, 8 or 24).", "N");
  const QCommandLineOption renderOpt("render", "Lay FILE out in a viewer and write what it shows as PNG "
                                     "(needs --size and --output).", "FILE");
  const QCommandLineOption sizeOpt("size", "Viewer size for --render, as WxH.", "WxH");
  const QCommandLineOption scrollOpt("scroll", "Vertical scroll position for --render.", "Y");
  const QCommandLineOption dumpOpt("dump", "Lay FILE out for --width and print the layout as text.", "FILE");
  const QCommandLineOption widthOpt("width", "Layout width for --dump.", "W");
  const QCommandLineOption pdfOpt("pdf", "Print FILE to a PDF document (needs --output).", "FILE");
  const QCommandLineOption pageSizeOpt("page-size", "Paper for --pdf: A3, A4 (default), A5, B5, Letter or Legal.",
                                       "SIZE");
  const QCommandLineOption backgroundsOpt("print-backgrounds",
                                          "Print background colours and pictures with --pdf (left out by default).");
  const QCommandLineOption zoomOpt("zoom", "Page zoom for --render and --dump, 50 to 300 percent (default 100).",
                                   "PERCENT");
  const QCommandLineOption startupOpt("startup-time",
                                      "Open the window, print the time from the program's start to the first frame "
                                      "painted with the start page and the peak memory, then quit.");
  const QCommandLineOption langOpt("lang", "The interface language, ru or en (default: Russian under a Russian "
                                   "locale, else English).", "LANG");
  const QCommandLineOption outputOpt("output", "The file --render (PNG) or --pdf (PDF) writes.", "OUT");
  parser.addPositionalArgument("target",
                               "The collection's folder or its name.ini (as --root), a book file (.chm, .zip); or a "
                               "page to open at start, PAGE.htm[#anchor]: with --root, found in DIR; alone, its folder "
                               "is the collection (a loose page without sections when no name.ini is there); a page "
                               "inside a book, BOOK.chm/PAGE.htm, opens the book there.",
                               "[collection | BOOK | PAGE[#anchor]]");
  parser.addOptions({rootOpt, cpOpt, colorsOpt, renderOpt, sizeOpt, scrollOpt, dumpOpt, widthOpt, pdfOpt, pageSizeOpt,
                     backgroundsOpt, outputOpt, zoomOpt, langOpt, startupOpt});
  parser.process(args);

  TCommandLine cl;
  cl.RootSet = parser.isSet(rootOpt);
  cl.Root = parser.value(rootOpt);
  if (!parser.positionalArguments().isEmpty()) cl.Given = parser.positionalArguments().first();

  if (parser.isSet(cpOpt)) {
    bool ok = false;
    cl.CodePage = parser.value(cpOpt).toInt(&ok);
    if (!ok || cl.CodePage <= 0) Refuse("--codepage needs a code-page number");
  }
  if (parser.isSet(colorsOpt)) {
    bool ok = false;
    cl.ColorBits = parser.value(colorsOpt).toInt(&ok);
    if (!ok || (cl.ColorBits != 4 && cl.ColorBits != 8 && cl.ColorBits != 24))
      Refuse("--display-colors takes 4, 8 or 24");
  }

  cl.StartupTime = parser.isSet(startupOpt);
  if (parser.isSet(langOpt)) {
    cl.Language = UiLanguageNamed(parser.value(langOpt));
    if (!cl.Language) Refuse("--lang takes ru or en");
  }

  if (parser.isSet(zoomOpt)) {
    bool ok = false;
    cl.Headless.Zoom = parser.value(zoomOpt).toInt(&ok);
    if (!ok || !TZoom::Valid(cl.Headless.Zoom)) Refuse("--zoom takes a percentage from 50 to 300");
  }

  const int modes = int(parser.isSet(renderOpt)) + int(parser.isSet(dumpOpt)) + int(parser.isSet(pdfOpt));
  if (modes > 1) Refuse("--render, --dump and --pdf cannot be combined");
  cl.Output = parser.value(outputOpt);
  cl.Headless.Scroll = parser.value(scrollOpt).toInt();
  if (parser.isSet(renderOpt)) {
    cl.Mode = TRunMode::Render;
    cl.File = parser.value(renderOpt);
    const QStringList wh = parser.value(sizeOpt).split('x');
    if (wh.size() != 2 || wh[0].toInt() <= 0 || wh[1].toInt() <= 0 || cl.Output.isEmpty())
      Refuse("--render needs --size WxH and --output OUT.png");
    cl.Headless.Width = wh[0].toInt();
    cl.Headless.Height = wh[1].toInt();
  } else if (parser.isSet(dumpOpt)) {
    cl.Mode = TRunMode::Dump;
    cl.File = parser.value(dumpOpt);
    cl.Headless.Width = parser.value(widthOpt).toInt();
    if (cl.Headless.Width <= 0) Refuse("--dump needs --width W");
  } else if (parser.isSet(pdfOpt)) {
    cl.Mode = TRunMode::Pdf;
    cl.File = parser.value(pdfOpt);
    if (cl.Output.isEmpty()) Refuse("--pdf needs --output OUT.pdf");
    if (parser.isSet(pageSizeOpt) && !PageSizeByName(parser.value(pageSizeOpt), cl.Headless.PageSize))
      Refuse("--page-size takes A3, A4, A5, B5, Letter or Legal");
    cl.Headless.Backgrounds = parser.isSet(backgroundsOpt);
  }
  return cl;
}

}  // namespace kniga
