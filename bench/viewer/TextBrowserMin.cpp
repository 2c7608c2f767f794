// The smallest QTextBrowser program that shows a page: the reference for the
// whole-process comparisons with `kniga --dump` and `kniga --render`.
//
// Usage: FILE WIDTH                      lay the page out at WIDTH, print its height
//        --render FILE WxH OUT.png       show the page in a WxH browser and write
//                                        what it shows, as `kniga --render` does
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QTextBrowser>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/CodePage.h"

namespace {

QString ReadPage(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::u16string text = kniga::TCodePage::Get(1251).ToUtf16(bytes.str());
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 5 && std::strcmp(argv[1], "--render") == 0) {
    int width = 0, height = 0;
    if (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return 2;
    QApplication app(argc, argv);
    QTextBrowser browser;
    browser.setAttribute(Qt::WA_DontShowOnScreen);
    browser.resize(width, height);
    browser.show();
    browser.setHtml(ReadPage(argv[2]));
    const QImage image = browser.grab().toImage();
    return !image.isNull() && image.save(argv[4], "PNG") ? 0 : 1;
  }
  if (argc < 3) return 2;
  QApplication app(argc, argv);
  const QString page = ReadPage(argv[1]);
  QTextBrowser browser;
  browser.setHtml(page);
  browser.document()->setTextWidth(std::atoi(argv[2]));
  const QSizeF size = browser.document()->documentLayout()->documentSize();
  std::printf("%d\n", int(size.height()));
  return 0;
}
