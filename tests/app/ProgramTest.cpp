// The program as a user starts it: options, and no crash without a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <utility>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "images/EngineImages.h"
#include "images/ImageTypes.h"
#include "support/BmpWriter.h"
#include "support/TestPaths.h"
#include "support/ZipWriter.h"

namespace {

struct Result {
  int status;
  std::string output;
};

// Runs a shell command line, its standard error with its output.
Result RunCommand(const std::string& cmd) {
  Result r{-1, {}};
  if (FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  return r;
}

// Runs the program; with a limit, `timeout` ends it after that many seconds
// (status 124).
Result RunKniga(const std::string& env, const std::string& args, int limitSeconds = 0) {
  const std::string limit = limitSeconds > 0 ? "timeout " + std::to_string(limitSeconds) + " " : "";
  return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env + " " + limit +
                    std::string(KNIGA_BINARY) + " " + args);
}

TEST(Program, HelpAndVersionNeedNoDisplay) {
  Result help = RunKniga("", "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--root"), std::string::npos);
  Result version = RunKniga("", "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("kniga"), std::string::npos);
}

// The help and the mistakes of the command line speak the user's language,
// or the one --lang names.
TEST(Program, CommandLineSpeaksTheUsersLanguage) {
  struct Case {
    const char* env;
    const char* args;
    int status;
    const char* said;
  } cases[] = {
      {"LANGUAGE=ru", "--help", 0, "Папка собрания"},
      {"LANGUAGE=en", "--help", 0, "The collection's folder"},
      {"LANGUAGE=ru", "--lang en --help", 0, "The collection's folder"},
      {"LANGUAGE=en", "--help --lang=ru", 0, "Папка собрания"},
      {"LANGUAGE=ru", "--zoom 5", 2, "--zoom принимает процент от 50 до 300"},
      {"LANGUAGE=en", "--zoom 5", 2, "--zoom takes a percentage from 50 to 300"},
      {"LANGUAGE=ru", "--lang xx", 2, "--lang принимает ru или en"},
  };
  for (const Case& c : cases) {
    const Result r = RunKniga(c.env, c.args);
    EXPECT_EQ(r.status, c.status) << c.env << " " << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << c.env << " " << c.args << "\n" << r.output;
  }
}

TEST(Program, WithoutADisplayItSaysSoAndFails) {
  for (const char* env : {"", "DISPLAY=:987"}) {
    Result r = RunKniga(env, "--root /nonexistent");
    EXPECT_EQ(r.status, 1) << env << "\n" << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  }
}

// `--startup-time` opens the window, reports when its first frame and the
// first frame with the start page were painted, and the peak memory, then
// quits by itself; a start that fails says why instead of waiting for a
// click on its message box.
TEST(Program, StartupTimeReportsTheFirstFramesAndQuits) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / ("kniga-startup-" + std::to_string(getpid()));
  const std::string env = "QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=" + home.string() +
                          " XDG_CACHE_HOME=" + home.string() + " XDG_DATA_HOME=" + home.string();
  const Result r = RunKniga(env, "--startup-time --root " + std::string(KNIGA_SOURCE_DIR) + "/demo", 120);
  ASSERT_EQ(r.status, 0) << r.output;
  double first = -1, page = -1, memory = -1;
  size_t at = r.output.find("first frame painted:");
  ASSERT_NE(at, std::string::npos) << r.output;
  std::sscanf(r.output.c_str() + at, "first frame painted: %lf ms", &first);
  at = r.output.find("start page painted:");
  ASSERT_NE(at, std::string::npos) << r.output;
  std::sscanf(r.output.c_str() + at, "start page painted: %lf ms", &page);
  at = r.output.find("peak memory:");
  ASSERT_NE(at, std::string::npos) << r.output;
  std::sscanf(r.output.c_str() + at, "peak memory: %lf MB", &memory);
  EXPECT_GT(first, 0);
  EXPECT_GE(page, first);
  EXPECT_GT(memory, 1);

  const Result failed = RunKniga(env, "--startup-time --root /nonexistent", 120);
  EXPECT_EQ(failed.status, 1) << failed.output;
  std::filesystem::remove_all(home);
}

// The headless modes read a page inside a book file as from its folder:
// the same layout, style sheet and picture included, whatever the case of
// the names; a book that is none is refused with its reason.
TEST(Program, HeadlessModesReadPagesInsideBooks) {
  const std::string folder = kniga::test::DataDir() + "/books/ru";
  const Result plain = RunKniga("", "--dump " + folder + "/html/intro.htm --width 400");
  ASSERT_EQ(plain.status, 0) << plain.output;
  EXPECT_NE(plain.output.find("image "), std::string::npos) << plain.output;
  for (const char* book : {"ru.chm", "ru.zip"}) {
    const std::string root = kniga::test::BooksDir() + "/" + book;
    const Result r = RunKniga("", "--root " + root + " --dump HTML/Intro.htm --width 400");
    EXPECT_EQ(r.status, 0) << book << "\n" << r.output;
    EXPECT_EQ(r.output, plain.output) << book;
    const std::string png = ::testing::TempDir() + "/kniga-book.png";
    const Result shot = RunKniga("", "--root " + root + " --render html/chapter1.htm --size 300x200 --output " + png);
    EXPECT_EQ(shot.status, 0) << shot.output;
    EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull()) << book;
    const Result missing = RunKniga("", "--root " + root + " --dump html/none.htm --width 400");
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.output.find("Can't locate file"), std::string::npos) << missing.output;
  }
  // The compiled help book names Russian as its language: its pages, which
  // declare nothing, are read as Windows-1251 under any system code page.
  const Result western =
      RunKniga("", "--codepage 1252 --root " + kniga::test::BooksDir() + "/ru.chm --dump html/intro.htm --width 400");
  EXPECT_EQ(western.status, 0) << western.output;
  EXPECT_NE(western.output.find("Введение"), std::string::npos) << western.output;
  const std::string bad = ::testing::TempDir() + "/kniga-bad.chm";
  kniga::test::WriteFile(bad, "ITSF, and then nothing");
  const Result r = RunKniga("", "--root " + bad + " --dump x.htm --width 400");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("not a compiled help file"), std::string::npos) << r.output;
}

// The headless dump of the same text written in three code pages, each
// declared by the page: the real program reads all three alike.
TEST(Program, DumpsOfOneTextInThreeCodePagesAreIdentical) {
  std::string dumps[3];
  const char* names[3] = {"codepage_cp1251", "codepage_koi8r", "codepage_utf8"};
  for (int i = 0; i < 3; ++i) {
    Result r = RunKniga("", "--dump " + kniga::test::DataDir() + "/pages/" + names[i] + ".htm --width 500");
    ASSERT_EQ(r.status, 0) << r.output;
    dumps[i] = r.output;
  }
  EXPECT_NE(dumps[0].find("\"Жил старик"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("пряжу — «ЁЖИК»"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("и ёжик, “кавычки”"), std::string::npos) << dumps[0];
  EXPECT_EQ(dumps[1], dumps[0]);
  EXPECT_EQ(dumps[2], dumps[0]);
}

// --zoom of the headless modes: 100 is the same as no option, 200 lays the
// page out for half the width (a dump's coordinates are the page's own) and
// paints it twice as large; other values are refused.
TEST(Program, HeadlessModesZoom) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kniga-zoom-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string page = (dir / "box.htm").string(), png = (dir / "out.png").string();
  kniga::test::WriteFile(page,
                         "<body bgcolor=white><table cellspacing=0 cellpadding=0 border=0><tr>"
                         "<td bgcolor=black width=100 height=50></td></tr></table>"
                         "<p>Words enough to wrap differently at the two widths of the dumps below, "
                         "and then some.</p>");
  auto dump = [&](const std::string& extra) {
    const Result r = RunKniga("", "--dump " + page + " " + extra);
    EXPECT_EQ(r.status, 0) << extra << "\n" << r.output;
    return r.output;
  };
  EXPECT_EQ(dump("--width 400 --zoom 100"), dump("--width 400"));
  EXPECT_EQ(dump("--width 800 --zoom 200"), dump("--width 400"));
  EXPECT_NE(dump("--width 800"), dump("--width 400"));

  auto render = [&](const std::string& extra) {
    const Result r = RunKniga("", "--render " + page + " --size 300x200 --output " + png + " " + extra);
    EXPECT_EQ(r.status, 0) << extra << "\n" << r.output;
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  };
  const QImage plain = render(""), same = render("--zoom 100"), twice = render("--zoom 200");
  ASSERT_FALSE(plain.isNull());
  EXPECT_EQ(same, plain);
  // The 100 x 50 cell inside margins of 10 and 5 covers (10, 5) to (110, 55),
  // and twice that zoomed.
  struct {
    int x, y;
    bool plainBlack, twiceBlack;
  } points[] = {{100, 50, true, true}, {200, 100, false, true}, {230, 100, false, false}, {200, 115, false, false}};
  for (const auto& p : points) {
    EXPECT_EQ(plain.pixel(p.x, p.y) == qRgb(0, 0, 0), p.plainBlack) << p.x << "," << p.y;
    EXPECT_EQ(twice.pixel(p.x, p.y) == qRgb(0, 0, 0), p.twiceBlack) << p.x << "," << p.y;
  }
  for (const char* bad : {"0", "49", "301", "many"}) {
    const Result r = RunKniga("", "--dump " + page + " --width 400 --zoom " + std::string(bad));
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.output.find("--zoom takes a percentage from 50 to 300"), std::string::npos) << r.output;
  }
  fs::remove_all(dir);
}

// A page whose table has too many columns: the headless runs print the
// message and go on with the rest of the page; a message box there would
// wait forever for someone to close it, hence the timeout.
TEST(Program, HeadlessRunsReportALayoutErrorAndGoOn) {
  char dir[] = "/tmp/kniga-program-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string page = std::string(dir) + "/columns.htm", png = std::string(dir) + "/columns.png";
  std::string html = "<p>before<table><tr>";
  for (int i = 0; i < 201; ++i) html += "<td>x";
  html += "</table><p>after";
  if (FILE* f = std::fopen(page.c_str(), "w")) {
    std::fputs(html.c_str(), f);
    std::fclose(f);
  }
  Result dump = RunKniga("", "--dump " + page + " --width 400", 60);
  EXPECT_EQ(dump.status, 0) << dump.output;
  EXPECT_NE(dump.output.find("kniga: Table has too many Columns"), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("\"before\""), std::string::npos) << dump.output;
  EXPECT_NE(dump.output.find("\"after\""), std::string::npos) << dump.output;
  Result render = RunKniga("", "--render " + page + " --size 400x300 --output " + png, 60);
  EXPECT_EQ(render.status, 0) << render.output;
  EXPECT_NE(render.output.find("kniga: Table has too many Columns"), std::string::npos) << render.output;
  std::remove(page.c_str());
  std::remove(png.c_str());
  rmdir(dir);
}

TEST(Program, BadCodePageIsRefused) {
  Result r = RunKniga("", "--codepage abc");
  EXPECT_EQ(r.status, 2);
}

// A picture of one colour that the 8-bit palette lacks: rendered for a
// palette display it is dithered from palette colours that average to it;
// on a full-colour display it keeps its colour.
TEST(Program, PaletteDisplayRendersDitheredPictures) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kniga-colours-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  constexpr uint32_t Flat = 0x5A8CC8;  // 90, 140, 200
  kniga::test::WriteFile((dir / "flat.bmp").string(), kniga::test::Bmp(48, 48, [](int, int) { return Flat; }));
  kniga::test::WriteFile((dir / "page.htm").string(), "<body bgcolor=white><img src=\"flat.bmp\"></body>");
  const std::string page = (dir / "page.htm").string();
  struct Shot {
    const char* colours;
    QImage image;
  } shots[] = {{"24", {}}, {"8", {}}};
  for (Shot& s : shots) {
    const std::string out = (dir / (std::string("out") + s.colours + ".png")).string();
    const Result r = RunKniga("", std::string("--display-colors ") + s.colours + " --render " + page +
                                      " --size 200x100 --output " + out);
    ASSERT_EQ(r.status, 0) << r.output;
    s.image = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(s.image.isNull());
  }
  // The picture sits at the page margins; look inside it.
  const QRect inside(20, 15, 32, 32);
  EXPECT_EQ(shots[0].image.pixel(inside.center()) & 0xFFFFFF, Flat);

  kniga::InitEngineImages(8);
  std::set<uint32_t> palette;
  for (int i = 0; i < kniga::EnginePalette()->Count; ++i) palette.insert(kniga::EnginePalette()->PixelAt(i));
  kniga::InitEngineImages(24);
  std::set<uint32_t> used;
  long sum[3] = {};
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const uint32_t px = shots[1].image.pixel(x, y) & 0xFFFFFF;
      EXPECT_TRUE(palette.count(px)) << x << "," << y;
      used.insert(px);
      sum[0] += px >> 16;
      sum[1] += (px >> 8) & 0xFF;
      sum[2] += px & 0xFF;
    }
  EXPECT_GE(used.size(), 2u);  // dithered, not one nearest colour
  const long n = inside.width() * inside.height();
  EXPECT_NEAR(sum[0] / n, 90, 12);
  EXPECT_NEAR(sum[1] / n, 140, 12);
  EXPECT_NEAR(sum[2] / n, 200, 12);
  fs::remove_all(dir);
}

// Text lines of a rendered page: bands of rows with dark pixels, each with
// its leftmost and rightmost dark column and where its words start (ink
// after a blank run of at least minGap columns).
struct TInkLine {
  int top = 0, bottom = 0, left = 0, right = 0;
  std::vector<int> words;
};

std::vector<TInkLine> InkLines(const QImage& image, int minGap) {
  auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  std::vector<TInkLine> lines;
  for (int y = 0; y < image.height(); ++y) {
    bool any = false;
    for (int x = 0; x < image.width() && !any; ++x) any = dark(x, y);
    if (!any) continue;
    TInkLine line;
    line.top = y;
    while (y < image.height()) {
      bool more = false;
      for (int x = 0; x < image.width() && !more; ++x) more = dark(x, y);
      if (!more) break;
      ++y;
    }
    line.bottom = y;
    int blank = minGap;
    line.left = -1;
    for (int x = 0; x < image.width(); ++x) {
      bool ink = false;
      for (int yy = line.top; yy < line.bottom && !ink; ++yy) ink = dark(x, yy);
      if (!ink) {
        ++blank;
        continue;
      }
      if (line.left < 0) line.left = x;
      if (blank >= minGap) line.words.push_back(x);
      line.right = x;
      blank = 0;
    }
    // A band of a few rows is the descenders of the line above.
    if (!lines.empty() && line.bottom - line.top < 6) {
      TInkLine& above = lines.back();
      above.bottom = line.bottom;
      above.left = std::min(above.left, line.left);
      above.right = std::max(above.right, line.right);
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(Program, JustifiedLinesAndTabStopsAsDrawn) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kniga-justify-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string out = (dir / "out.png").string();
  const std::string page = (dir / "page.htm").string();
  kniga::test::WriteFile(page,
                         "<p align=justify>The old man lived with his old wife by the shore of the deep blue sea, in a "
                         "dugout, for thirty years and three, and caught fish with a net every day.</p>"
                         "<p style=\"text-indent: 3em\">Indented.</p>");
  Result r = RunKniga("", "--render " + page + " --size 300x400 --output " + out);
  ASSERT_EQ(r.status, 0) << r.output;
  QImage image(QString::fromStdString(out));
  ASSERT_FALSE(image.isNull());
  std::vector<TInkLine> lines = InkLines(image, 3);
  ASSERT_GE(lines.size(), 4u);
  // Every line of the justified paragraph but its last reaches the same
  // right edge; the last stops short; the indented one starts 3em in.
  const size_t last = lines.size() - 2;
  for (size_t i = 1; i < last; ++i) EXPECT_NEAR(lines[i].right, lines[0].right, 1) << "line " << i;
  EXPECT_LT(lines[last].right, lines[0].right - 20);
  EXPECT_GT(lines.back().left, lines[0].left + 20);

  // Tabs in preformatted text: columns start at multiples of eight
  // characters, whatever went before the tab.
  kniga::test::WriteFile(page, "<pre>Name\tSize\tKind\nbook.htm\t12345\tpage\na\tb<b>\tbold</b>\n12345678\tnext</pre>");
  r = RunKniga("", "--render " + page + " --size 400x200 --output " + out);
  ASSERT_EQ(r.status, 0) << r.output;
  image = QImage(QString::fromStdString(out));
  ASSERT_FALSE(image.isNull());
  lines = InkLines(image, 12);
  ASSERT_EQ(lines.size(), 4u);
  ASSERT_EQ(lines[0].words.size(), 3u);
  const int x0 = lines[0].words[0];
  const double column = (lines[0].words[1] - x0) / 8.0;  // one character
  ASSERT_GT(column, 3);
  const int stop16 = int(x0 + 16 * column + 0.5);
  EXPECT_NEAR(lines[0].words[2], stop16, 1);
  ASSERT_GE(lines[1].words.size(), 3u);
  EXPECT_NEAR(lines[1].words[1], stop16, 1);
  EXPECT_NEAR(lines[1].words[2], x0 + 24 * column, 1);
  ASSERT_EQ(lines[2].words.size(), 3u);
  EXPECT_NEAR(lines[2].words[1], x0 + 8 * column, 1);
  EXPECT_NEAR(lines[2].words[2], stop16, 1);
  ASSERT_EQ(lines[3].words.size(), 2u);
  EXPECT_NEAR(lines[3].words[1], stop16, 1);
  fs::remove_all(dir);
}

// Every option the README's "Running" section describes is in --help.
TEST(Program, HelpListsEveryOptionOfTheReadme) {
  const std::string whole = kniga::test::ReadFileOrDie(kniga::test::SourceDir() + "/README.md");
  const size_t from = whole.find("## Running");
  ASSERT_NE(from, std::string::npos);
  const std::string readme = whole.substr(from, whole.find("\n## ", from + 1) - from);
  const Result help = RunKniga("", "--help");
  ASSERT_EQ(help.status, 0);
  const std::regex option("--[a-z][a-z-]*[a-z]");
  std::set<std::string> named;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), option); it != std::sregex_iterator(); ++it)
    named.insert(it->str());
  EXPECT_GE(named.size(), 10u);
  for (const std::string& o : named) EXPECT_NE(help.output.find(o), std::string::npos) << o << " is not in --help";
}

// A folder of its own for one test's files, gone when the test ends.
struct TScratch {
  explicit TScratch(const std::string& name)
      : dir(std::filesystem::temp_directory_path() / ("kniga-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~TScratch() { std::filesystem::remove_all(dir); }
  std::string operator/(const std::string& file) const { return (dir / file).string(); }
  std::filesystem::path dir;
};

std::string PdfText(const std::string& pdf) {
  return RunCommand("pdftotext -enc UTF-8 '" + pdf + "' -").output;
}

int PdfPages(const std::string& pdf) {
  const Result r = RunCommand("pdfinfo '" + pdf + "'");
  std::smatch m;
  return std::regex_search(r.output, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
}

// A long page printed headless: several pages whose text holds every
// paragraph once and in order, Cyrillic as Unicode; smaller paper, more
// pages.
TEST(Program, PdfOfALongPageHoldsEveryParagraphOnceInOrder) {
  TScratch scratch("pdf");
  std::string html = "<html><head><meta charset=utf-8><title>Длинная страница</title></head><body>";
  constexpr int Paragraphs = 90;
  for (int i = 1; i <= Paragraphs; ++i) {
    html += "<p>Абзац номер " + std::to_string(i) + ": съешь же ещё этих мягких французских булок.";
    if (i == 40) {
      html += "<table border=1>";
      for (int r = 1; r <= 12; ++r) html += "<tr><td>Строка таблицы " + std::to_string(r) + ":<br>вторая линия<td>ячейка";
      html += "</table>";
    }
  }
  kniga::test::WriteFile(scratch / "long.htm", html + "</body></html>");
  const std::string a4 = scratch / "a4.pdf", a5 = scratch / "a5.pdf";
  const Result r = RunKniga("", "--pdf " + (scratch / "long.htm") + " --output " + a4);
  ASSERT_EQ(r.status, 0) << r.output;
  const int pages = PdfPages(a4);
  EXPECT_GE(pages, 3);
  const std::string text = PdfText(a4);
  size_t at = 0;
  for (int i = 1; i <= Paragraphs; ++i) {
    const std::string p = "Абзац номер " + std::to_string(i) + ":";
    const size_t found = text.find(p);
    ASSERT_NE(found, std::string::npos) << p << "\n" << text;
    EXPECT_EQ(text.find(p, found + 1), std::string::npos) << p << " twice";
    EXPECT_GE(found, at) << p << " out of order";
    at = found;
  }
  for (int row = 1; row <= 12; ++row) {
    const std::string cell = "Строка таблицы " + std::to_string(row) + ":";
    const size_t found = text.find(cell);
    EXPECT_NE(found, std::string::npos) << cell;
    if (found != std::string::npos) {
      EXPECT_EQ(text.find(cell, found + 1), std::string::npos) << cell << " twice";
    }
  }
  const Result small = RunKniga("", "--pdf " + (scratch / "long.htm") + " --output " + a5 + " --page-size a5");
  ASSERT_EQ(small.status, 0) << small.output;
  EXPECT_GT(PdfPages(a5), pages);
  EXPECT_NE(RunCommand("pdfinfo " + a5).output.find("(A5)"), std::string::npos);
}

// Backgrounds reach paper only when asked for.
TEST(Program, PdfBackgroundsOnlyWhenAskedFor) {
  TScratch scratch("pdf-bg");
  kniga::test::WriteFile(scratch / "green.htm", "<body bgcolor=#00FF00><p>x</body>");
  struct Case {
    const char* option;
    QRgb expected;
  } cases[] = {{"", qRgb(255, 255, 255)}, {"--print-backgrounds", qRgb(0, 255, 0)}};
  for (const Case& c : cases) {
    const std::string pdf = scratch / "green.pdf";
    const Result r = RunKniga("", "--pdf " + (scratch / "green.htm") + " --output " + pdf + " " + c.option);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string png = scratch / "green";
    RunCommand("pdftoppm -r 20 -png -singlefile " + pdf + " " + png);
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull()) << c.option;
    // The middle of the sheet lies inside the printable area.
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() / 2) & 0xFFFFFF, c.expected & 0xFFFFFF) << c.option;
  }
}

TEST(Program, PdfMistakesAreRefusedAndLeaveNoFile) {
  TScratch scratch("pdf-bad");
  kniga::test::WriteFile(scratch / "page.htm", "<p>Текст");
  const std::string page = scratch / "page.htm", out = scratch / "out.pdf";
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"--pdf " + page, 2},
      {"--pdf " + page + " --output " + out + " --page-size Z9", 2},
      {"--pdf " + page + " --dump " + page + " --output " + out, 2},
      {"--pdf " + (scratch / "missing.htm") + " --output " + out, 1},
      {"--pdf " + page + " --output " + (scratch / "no-such-folder/out.pdf"), 1},
  };
  for (const Case& c : cases) {
    const Result r = RunKniga("", c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find("kniga:"), std::string::npos) << c.args << "\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
  }
}

}  // namespace
