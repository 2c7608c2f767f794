// The place the reader left a collection at and its bookmarks: both kept
// per collection in the user's folders, never in the collection.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <optional>

#include "base/FileLookup.h"
#include "shell/BookmarkStore.h"
#include "shell/BookmarksWindow.h"
#include "base/Zoom.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/PlaceStore.h"
#include "shell/PlasmaForm.h"

namespace kniga {
namespace {

// The page shown, relative to the collection; empty for one outside it.
std::string RelativeToCollection(const std::string& file, const std::string& collection) {
  const std::string prefix = collection + "/";
  if (collection.empty() || file.compare(0, prefix.size(), prefix) != 0) return {};
  return CollectionRelativePage(file.substr(prefix.size()));
}

// A window of that place would be seen on a screen.
bool OnSomeScreen(const QRect& r) {
  for (const QScreen* s : QGuiApplication::screens())
    if (s->availableGeometry().intersects(QRect(r.topLeft(), QSize(std::max(1, r.width() / 2), 40)))) return true;
  return false;
}

}  // namespace

void TForm1::RestoreLastPlace(bool restorePage) {
  if (!startupError_.isEmpty()) return;
  const std::optional<TLastPlace> place = TPlaceStore(SettingsFolder, state_.AppFolder).Load();
  if (!place) return;
  if (!place->Geometry.isEmpty() && OnSomeScreen(place->Geometry)) {
    // The skinned window's size is its skin's; only its place is kept.
    if (loose_) setGeometry(place->Geometry);
    else move(place->Geometry.topLeft());
  }
  if (place->FullWindow && !loose_ && !fullMode_) max_butClick();
  wb->SetZoom(place->Zoom);
  // A reader who left the book zoomed sees that it still is.
  if (wb->Zoom() != TZoom::Normal) ShowZoomLevel();
  if (!restorePage || place->Page.empty()) return;
  // A page that is gone leaves the first section's.
  const std::string page = state_.AppFolder + "/" + place->Page;
  if (!FileExists(page)) return;
  startPage_ = QString::fromStdString(page);
  startScroll_ = place->Scroll;
  startFrames_ = place->Frames;
  startFrameScrolls_ = place->FrameScrolls;
}

void TForm1::RestoreFramePages() {
  std::vector<std::pair<std::string, std::string>> wanted = std::move(startFrames_);
  startFrames_.clear();
  // A frame of a nested set exists only once its outer frame holds that
  // set again: each round loads what it can find, up to the nesting limit.
  for (int round = 0; round < 5 && !wanted.empty(); ++round) {
    const TPageView::TFramePages shown = wb->FramePages();
    std::vector<std::pair<std::string, std::string>> later;
    for (const auto& [name, relative] : wanted) {
      const std::string page = state_.AppFolder + "/" + relative;
      const std::string& frameName = name;  // clang 14 cannot capture a structured binding
      const auto frame =
          std::find_if(shown.begin(), shown.end(), [&](const auto& f) { return f.first == frameName; });
      if (frame == shown.end()) later.emplace_back(name, relative);
      else if (frame->second != page && FileExists(page)) wb->LoadFramePage(name, page);
    }
    if (later.size() == wanted.size()) break;
    wanted = std::move(later);
  }
}

bool TForm1::SaveLastPlace() {
  if (state_.AppFolder.empty() || !startupError_.isEmpty()) return false;
  TLastPlace place;
  place.Page = RelativeToCollection(wb->CurrentFileName(), state_.AppFolder);
  if (!place.Page.empty()) place.Scroll = wb->ScrollPosition();
  for (const auto& [name, page] : wb->FramePages()) {
    const std::string relative = RelativeToCollection(page, state_.AppFolder);
    if (!relative.empty()) place.Frames.emplace_back(name, relative);
  }
  for (const auto& [name, y] : wb->FrameScrolls())
    if (y > 0) place.FrameScrolls.emplace_back(name, y);
  place.FullWindow = fullMode_;
  place.Zoom = wb->Zoom();
  // In the full-window mode the skinned window's place is the one it
  // returns to.
  place.Geometry = fullMode_ && !loose_ ? QRect(compactPos_, PlasmaForm1->Bitmap().size()) : geometry();
  return TPlaceStore(SettingsFolder, state_.AppFolder).Save(place);
}

void TForm1::closeEvent(QCloseEvent* event) {
  SaveLastPlace();
  QWidget::closeEvent(event);
}

TBookmarkStore& TForm1::Bookmarks() {
  if (!bookmarks_) bookmarks_ = std::make_unique<TBookmarkStore>(DataFolder, state_.AppFolder);
  return *bookmarks_;
}

void TForm1::ShowBookmarks() {
  if (!BookmarksWindow) {
    BookmarksWindow = new TBookmarksWindow(Bookmarks(), this);
    BookmarksWindow->OnOpen = [this](int row) { return OpenBookmark(row); };
  }
  BookmarksWindow->show();
  BookmarksWindow->raise();
  BookmarksWindow->activateWindow();
  BookmarksWindow->List->setFocus(Qt::ShortcutFocusReason);
}

void TForm1::AddBookmark() {
  const std::string file = wb->CurrentFileName();
  if (file.empty()) return;
  TBookmark mark;
  mark.Page = RelativeToCollection(file, state_.AppFolder);
  ShowBookmarks();
  if (mark.Page.empty()) {
    BookmarksWindow->SetNote(tr("Эта страница лежит вне собрания, закладку на нее поставить нельзя."),
                             true);
    return;
  }
  mark.Scroll = wb->ScrollPosition();
  mark.Title = wb->PageTitle();
  if (mark.Title.isEmpty()) mark.Title = QString::fromStdString(mark.Page);
  const bool saved = Bookmarks().Add(mark);
  BookmarksWindow->Refresh(int(Bookmarks().Items().size()) - 1);
  if (saved)
    BookmarksWindow->SetNote(tr("Закладка добавлена: «%1». F2 — переименовать.").arg(mark.Title),
                             false);
  else
    BookmarksWindow->SetNote(tr("Закладка добавлена, но сохранить ее не удалось: %1")
                                 .arg(DataFolder.isEmpty() ? tr("нет папки данных") : Bookmarks().File()),
                             true);
}

QString TForm1::OpenBookmark(int index) {
  const std::vector<TBookmark>& items = Bookmarks().Items();
  if (index < 0 || size_t(index) >= items.size()) return {};
  const TBookmark& mark = items[size_t(index)];
  const std::string page = state_.AppFolder + "/" + mark.Page;
  if (!FileExists(page))
    return tr("Страницы этой закладки больше нет: %1").arg(QString::fromStdString(mark.Page));
  try {
    wb->OpenFile(page);
  } catch (const std::exception& e) {
    return tr("Страницу закладки открыть не удалось: %1").arg(QString::fromUtf8(e.what()));
  }
  wb->SetScrollPosition(mark.Scroll);
  UpdateSectionButtons();
  return {};
}

}  // namespace kniga
