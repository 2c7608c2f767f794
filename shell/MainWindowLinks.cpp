// Clicked links: the route is decided in RouteLink; here it is taken.
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QUrl>

#include "base/BookLinks.h"
#include "base/FileLookup.h"
#include "platform/TextConvert.h"
#include "shell/BookFiles.h"
#include "shell/LinkRoute.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

namespace kniga {

void TForm1::wbHotSpotTargetClick(const std::string& target, const std::string& url, bool& handled) {
  // A link into a compiled help book names a page of it as a file.
  const std::optional<std::string> inBook = BookLinkPath(url, wb->CurrentFileName());
  const TLinkRoute route = RouteLink(
      inBook ? *inBook : url, [this](const std::string& link) { return wb->ExpandLinkName(link); },
      [](const std::string& name) { return FindFile(name); });
  // A contents frame's link to a page goes to the frame it names, as in
  // every browser; only links that leave the frame set replace the view.
  if (route.Kind == TLinkRoute::lkPage && !route.Address && wb->LinkStaysInFrames(target)) {
    handled = false;
    return;
  }
  handled = route.Handled;
  // Files and folders reach the desktop as file URLs, never through a
  // command line, so no character of their names has a meaning there.
  switch (route.Kind) {
    case TLinkRoute::lkPage: wb->OpenFile(route.Path); break;
    case TLinkRoute::lkImage: wb->OpenImageFile(route.Path); break;
    case TLinkRoute::lkFile:
    case TLinkRoute::lkFolder:
      if (ContainerOfPath(route.Path)) {
        OpenBookFile(route);
        break;
      }
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(route.Path))));
      break;
    case TLinkRoute::lkNone: break;
  }
  if (route.Address) QDesktopServices::openUrl(QUrl(ToQString(url), QUrl::TolerantMode));
}

void TForm1::OpenBookFile(const TLinkRoute& route) {
  // A folder inside a book is nothing a desktop program can show.
  if (route.Kind != TLinkRoute::lkFile) return;
  if (!bookFiles_) bookFiles_ = std::make_unique<TBookFiles>();
  if (const std::optional<QString> file = bookFiles_->CopyOut(route.Path)) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(*file));
    return;
  }
  const QString name = QFile::decodeName(QByteArray::fromStdString(route.Path));
  QMessageBox::warning(this, windowTitle(), tr("Файл «%1» не удалось прочитать из книги.").arg(name));
}

}  // namespace kniga
