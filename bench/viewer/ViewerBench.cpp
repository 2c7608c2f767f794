// Our engine against Qt's QTextBrowser on the same generated pages.
//
// Time: parse + layout of each page, the two engines alternating after a
// warm-up; the medians and their ratio are printed (target: ours at most
// 0.05 of QTextBrowser's). Memory: peak resident size of `kniga --dump`
// against the minimal QTextBrowser program on the same file, and what each
// page adds to the program's empty-page peak (target: at most half of what
// it adds to QTextBrowser's).
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBrowser>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PageGen.h"
#include "layout/SectionList.h"
#include "platform/QtFontSystem.h"
#include "platform/QtSurface.h"
#include "base/CodePage.h"
#include "base/FileLookup.h"
#include "builder/HtmlBuilder.h"
#include "bench/Process.h"
#include "bench/Timing.h"

namespace {

constexpr int kWidth = 600;

using kniga::bench::Median;
using kniga::bench::Millis;

void OurEngine(kniga::TFontSystem& fonts, const std::string& page) {
  kniga::TSectionList doc(fonts);
  {
    kniga::THtmlBuilder builder(doc);
    builder.ParseHtmlString(page.data(), page.size());
  }
  kniga::TQtSurface measure(1, 1);
  int maxWidth = 0, curs = 0;
  doc.LayOut(measure, 0, kWidth, 600, maxWidth, curs);
}

void TextBrowser(const std::string& page) {
  const std::u16string text = kniga::TCodePage::Get(1251).ToUtf16(page);
  QTextBrowser browser;
  browser.setHtml(QString::fromUtf16(text.data(), qsizetype(text.size())));
  browser.document()->setTextWidth(kWidth);
  (void)browser.document()->documentLayout()->documentSize();
}

// Peak resident size in KB of a child process; -1 when it failed.
long PeakKb(const std::vector<std::string>& args) {
  const kniga::bench::TProcessRun run = kniga::bench::RunProcess(args);
  return run.Ok ? run.PeakKb : -1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // `bench_viewer --ours N [empty|typical|big|nested]` reads and lays out one
  // page (the 2 MB one unless named) N times with our engine alone and prints
  // nothing else: a run for a profiler.
  if (argc > 2 && std::string(argv[1]) == "--ours") {
    QApplication app(argc, argv);
    kniga::TQtFontSystem fonts;
    const std::string which = argc > 3 ? argv[3] : "big";
    const std::string page = which == "empty"     ? std::string()
                             : which == "typical" ? kniga::bench::TypicalPage()
                             : which == "nested"  ? kniga::bench::NestedTablesPage()
                                                  : kniga::bench::BigPage();
    const int n = std::max(1, std::atoi(argv[2]));
    std::vector<double> times;
    for (int i = 0; i < n; ++i) times.push_back(Millis([&] { OurEngine(fonts, page); }));
    std::printf("%s page, ours: median %.3f ms of %d\n", which.c_str(), Median(times), n);
    return 0;
  }
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

  struct Page {
    const char* name;
    std::string html;
  } pages[] = {{"typical 12 KB", kniga::bench::TypicalPage()},
               {"2 MB text, lists, tables", kniga::bench::BigPage()},
               {"300 KB tables nested 5 deep", kniga::bench::NestedTablesPage()}};

  // Memory first, while this process is small: a child's peak starts from
  // the size of the process that started it.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kniga-bench-pages";
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& html) {
    const std::string file = (dir / name).string();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(html.data(), 1, html.size(), f);
      std::fclose(f);
    }
    return file;
  };
  auto peaks = [&](const std::string& file) {
    return std::pair{PeakKb({KNIGA_BINARY, "--dump", file, "--width", std::to_string(kWidth)}),
                     PeakKb({TEXTBROWSER_BINARY, file, std::to_string(kWidth)})};
  };
  // Both programs start from the Qt libraries, which no page changes; the
  // peak for an empty page shows that floor, and what a page adds to it is
  // the memory its document takes.
  const auto [oursEmpty, theirsEmpty] = peaks(write("empty.htm", ""));
  std::printf("%-30s %10s %10s %7s %12s %12s %7s\n", "page (peak memory, KB)", "kniga", "QTB", "ratio",
              "kniga doc", "QTB doc", "ratio");
  std::printf("%-30s %10ld %10ld %7.3f\n", "empty page (start-up)", oursEmpty, theirsEmpty,
              double(oursEmpty) / double(theirsEmpty));
  int index = 0;
  for (const Page& p : pages) {
    const auto [ours, theirs] = peaks(write("page" + std::to_string(index++) + ".htm", p.html));
    const double ratio = ours > 0 && theirs > 0 ? double(ours) / double(theirs) : -1;
    const long oursDoc = ours - oursEmpty, theirsDoc = theirs - theirsEmpty;
    const double docRatio = theirsDoc > 0 ? double(oursDoc) / double(theirsDoc) : -1;
    std::printf("%-30s %10ld %10ld %7.3f %12ld %12ld %7.3f%s\n", p.name, ours, theirs, ratio, oursDoc, theirsDoc,
                docRatio, docRatio <= 0.5 ? "" : "  (target 0.5)");
  }
  // KNIGA_BENCH_KEEP_PAGES leaves the pages there for a heap profiler.
  if (std::getenv("KNIGA_BENCH_KEEP_PAGES"))
    std::printf("pages kept in %s\n", dir.string().c_str());
  else
    std::filesystem::remove_all(dir);
  std::printf("\n");

  QApplication app(argc, argv);
  kniga::TQtFontSystem fonts;

  std::printf("%-30s %12s %12s %8s\n", "page (parse + layout)", "ours ms", "QTB ms", "ratio");
  for (const Page& p : pages) {
    OurEngine(fonts, p.html);  // warm-up: fonts, caches
    TextBrowser(p.html);
    std::vector<double> ours, theirs;
    for (int i = 0; i < rounds; ++i) {
      ours.push_back(Millis([&] { OurEngine(fonts, p.html); }));
      theirs.push_back(Millis([&] { TextBrowser(p.html); }));
    }
    const double a = Median(ours), b = Median(theirs);
    std::printf("%-30s %12.2f %12.2f %8.3f%s\n", p.name, a, b, a / b, a / b <= 0.05 ? "" : "  (target 0.05)");
  }

  return 0;
}
