// The smallest QTextBrowser program that shows a page: the reference for the
// peak-memory comparison with `kniga --dump`. Usage: FILE WIDTH.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBrowser>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/CodePage.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::u16string text = kniga::TCodePage::Get(1251).ToUtf16(bytes.str());
  QTextBrowser browser;
  browser.setHtml(QString::fromUtf16(text.data(), qsizetype(text.size())));
  browser.document()->setTextWidth(std::atoi(argv[2]));
  const QSizeF size = browser.document()->documentLayout()->documentSize();
  std::printf("%d\n", int(size.height()));
  return 0;
}
