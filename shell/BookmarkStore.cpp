/*
 * Holds a collection's bookmarks in memory and mirrors them to a JSON file named by the
 * collection's key. Load fills items_ on construction; each change edits items_ first and then has
 * Save write the whole list, so a failed save still leaves the change in memory. damaged_ carries
 * Load's finding of an unusable file to the next Save, which moves that file aside before writing.
 */
#include "shell/BookmarkStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

#include "shell/PlaceStore.h"
#include "shell/SearchIndex.h"

namespace kniga {
namespace {

constexpr qint64 MaxFileSize = qint64(16) << 20;
constexpr int MaxTitleChars = 1000;

}  // namespace

TBookmarkStore::TBookmarkStore(const QString& folder, const std::string& collection) {
  // Without a folder or collection file_ stays empty: Load then succeeds with no bookmarks, and
  // Save answers false.
  if (!folder.isEmpty() && !collection.empty())
    file_ = folder + "/bookmarks/" + QString::fromStdString(TSearchIndex::CollectionKey(collection)) + ".json";
  Load();
}

bool TBookmarkStore::Load() {
  items_.clear();
  damaged_ = false;
  if (file_.isEmpty() || !QFileInfo::exists(file_)) return true;
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Checked before readAll, so an oversized file is never brought into memory.
  if (f.size() > MaxFileSize) {
    damaged_ = true;
    return true;
  }
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value("bookmarks").isArray()) {
    damaged_ = true;
    return true;
  }
  for (const QJsonValue& v : doc.object().value("bookmarks").toArray()) {
    const QJsonObject o = v.toObject();
    TBookmark mark;
    mark.Page = CollectionRelativePage(o.value("page").toString().toStdString());
    if (mark.Page.empty()) continue;  // a name that would leave the collection
    mark.Title = o.value("title").toString().left(MaxTitleChars);
    // A missing or non-numeric scroll reads as 0, and a negative one is raised to 0.
    mark.Scroll = std::max(0, o.value("scroll").toInt());
    items_.push_back(std::move(mark));
  }
  return true;
}

bool TBookmarkStore::Add(const TBookmark& mark) {
  items_.push_back(mark);
  items_.back().Title = mark.Title.left(MaxTitleChars);
  return Save();
}

bool TBookmarkStore::Rename(size_t index, const QString& title) {
  if (index >= items_.size()) return false;
  items_[index].Title = title.left(MaxTitleChars);
  return Save();
}

bool TBookmarkStore::Remove(size_t index) {
  if (index >= items_.size()) return false;
  items_.erase(items_.begin() + qsizetype(index));
  return Save();
}

bool TBookmarkStore::Save() {
  if (file_.isEmpty()) return false;
  if (!QDir().mkpath(QFileInfo(file_).absolutePath())) return false;
  if (damaged_) {
    // What could not be read is kept for whoever wants to look at it.
    QFile::remove(file_ + ".damaged");
    // QFile::rename does not replace an existing file, hence the removal before it.
    QFile::rename(file_, file_ + ".damaged");
    damaged_ = false;
  }
  QJsonArray list;
  for (const TBookmark& m : items_)
    list.append(QJsonObject{{"title", m.Title}, {"page", QString::fromStdString(m.Page)}, {"scroll", m.Scroll}});
  QSaveFile f(file_);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(QJsonDocument(QJsonObject{{"bookmarks", list}}).toJson());
  // A failed write makes commit fail too and leaves the old file in place, so this one result
  // covers both.
  return f.commit();
}

}  // namespace kniga
