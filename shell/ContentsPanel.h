// The contents and index of a book beside its page in the plain window:
// the tree of a compiled help book's .hhc sitemap (or of a folder's or an
// archive's contents page, index.htm or contents.htm), and, when the book
// has one, its .hhk keyword index with a field that narrows the list as
// the user types.
#pragma once

#include <QTabWidget>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "reader/Sitemap.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace kniga {

class TContentsPanel : public QTabWidget {
  Q_OBJECT
 public:
  explicit TContentsPanel(QWidget* parent);

  // Reads the contents and index of the collection at `root` (a folder or a
  // book file); false when it has neither.
  bool Load(const std::string& root);
  // Selects the entry of the page shown, when there is one; the tree opens
  // to it.
  void ShowPage(const std::string& file);

  // An entry was chosen: the page (with its "#anchor") to open.
  std::function<void(const std::string& page)> OnOpen;

  QTreeWidget* Tree = nullptr;
  QLineEdit* Filter = nullptr;
  QListWidget* Keywords = nullptr;

 private:
  struct TTarget {
    std::string Page;  // as the viewer names it, "#anchor" kept
    std::string Key;   // the file alone, folded, for finding the shown page
  };
  // The sitemap file and its entries, names turned to Unicode.
  struct TRead {
    std::string File;
    std::vector<TSitemapEntry> Entries;
    int CodePage = 0;
  };
  TRead ReadEntries(const std::string& file, bool sitemap, int bookCodePage) const;
  TTarget Resolve(const std::string& sitemapFile, const std::string& local) const;
  void FillTree(const TRead& read);
  void FillIndex(const TRead& read);
  void ApplyFilter(const QString& text);
  void Open(const QString& page);

  std::unordered_map<std::string, QTreeWidgetItem*> byPage_;
  QWidget* indexTab_ = nullptr;
};

}  // namespace kniga
