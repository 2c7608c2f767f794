/*
 * Keeps one reading place per collection in an INI file and hands it back on request. The
 * constructor only settles the file's name, and an empty name makes Load return nothing and Save
 * return false. Save does not check page names or ranges; Load does that, dropping a bad value
 * alone and keeping the rest.
 */
#include "shell/PlaceStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdlib>

#include "base/Zoom.h"
#include "shell/SearchIndex.h"

namespace kniga {

std::string CollectionRelativePage(const std::string& page) {
  if (page.empty() || page.front() == '/' || page.find('\0') != std::string::npos) return {};
  size_t start = 0;
  // With <= the empty part after a trailing slash is visited too; the last part sets start to size
  // + 1, which ends the loop. In "a/../b" the second part, from 2 to 4, is "..", so the name is
  // refused, while "a..b" passes as one part.
  while (start <= page.size()) {
    size_t end = page.find('/', start);
    if (end == std::string::npos) end = page.size();
    if (page.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  return page;
}

TPlaceStore::TPlaceStore(const QString& folder, const std::string& collection) {
  if (!folder.isEmpty() && !collection.empty())
    file_ = folder + "/places/" + QString::fromStdString(TSearchIndex::CollectionKey(collection)) + ".ini";
}

std::optional<TLastPlace> TPlaceStore::Load() const {
  if (file_.isEmpty() || !QFileInfo(file_).isFile()) return std::nullopt;
  QSettings s(file_, QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return std::nullopt;
  TLastPlace place;
  place.Page = CollectionRelativePage(s.value("page").toString().toStdString());
  bool ok = false;
  const int scroll = s.value("scroll").toInt(&ok);
  if (ok && scroll > 0) place.Scroll = scroll;
  s.beginGroup("frames");
  for (const QString& name : s.childKeys()) {
    const std::string page = CollectionRelativePage(s.value(name).toString().toStdString());
    // A frame set holds at most 128 frames.
    if (!page.empty() && name.size() <= 200 && place.Frames.size() < 128)
      place.Frames.emplace_back(name.toStdString(), page);
  }
  s.endGroup();
  s.beginGroup("frameScrolls");
  for (const QString& name : s.childKeys()) {
    const int y = s.value(name).toInt(&ok);
    if (ok && y > 0 && name.size() <= 200 && place.FrameScrolls.size() < 128)
      place.FrameScrolls.emplace_back(name.toStdString(), y);
  }
  s.endGroup();
  // Compared as text, the way an INI file holds a flag; a missing key reads as an empty string and
  // so as false.
  place.FullWindow = s.value("fullWindow").toString() == "true";
  const int zoom = s.value("zoom").toInt(&ok);
  if (ok && TZoom::Valid(zoom)) place.Zoom = zoom;
  // A missing key gives a null rectangle, whose zero width fails the test below, so Geometry stays
  // empty.
  const QRect r = s.value("geometry").toRect();
  // A size no screen has is a damaged value, not a window.
  if (r.width() >= 100 && r.height() >= 100 && r.width() <= 16384 && r.height() <= 16384 &&
      std::abs(r.x()) <= 65536 && std::abs(r.y()) <= 65536)
    place.Geometry = r;
  return place;
}

bool TPlaceStore::Save(const TLastPlace& place) const {
  if (file_.isEmpty() || !QDir().mkpath(QFileInfo(file_).absolutePath())) return false;
  QSettings s(file_, QSettings::IniFormat);
  // A damaged file is written anew rather than merged into.
  s.clear();
  s.setValue("page", QString::fromStdString(place.Page));
  s.setValue("scroll", place.Scroll);
  s.setValue("fullWindow", place.FullWindow);
  s.setValue("zoom", place.Zoom);
  if (!place.Geometry.isEmpty()) s.setValue("geometry", place.Geometry);
  s.beginGroup("frames");
  for (const auto& [name, page] : place.Frames)
    s.setValue(QString::fromStdString(name), QString::fromStdString(page));
  s.endGroup();
  s.beginGroup("frameScrolls");
  for (const auto& [name, y] : place.FrameScrolls) s.setValue(QString::fromStdString(name), y);
  s.endGroup();
  // Written out now, so that the status below covers the write; left to the destructor, a failure
  // would come after the answer.
  s.sync();
  return s.status() == QSettings::NoError;
}

}  // namespace kniga
