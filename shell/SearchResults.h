// The results window: every page of the collection that holds the search
// text, with its title, path, number of hits and a snippet around each of
// its first hits, most hits first (ties in the collection's order). Pages
// appear while the search runs on its worker; Escape stops it. Enter or a
// click on a page or a snippet opens that hit in the main view.
#pragma once

#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "shell/SearchRun.h"

class QLabel;
class QLineEdit;
class QTreeView;
class QProgressBar;

namespace kniga {

class TSkeletonCache;

// The list: one row per page, its snippets as children.
class TSearchResultsModel : public QStandardItemModel {
  Q_OBJECT
 public:
  enum TRole {
    FileRole = Qt::UserRole + 1,  // QByteArray: the page's full file name
    HitRole,                      // int: the hit's number in the page, from 0
    CountRole,                    // int: the page's hits (page rows)
    OrderRole,                    // int: the page's place in the collection
    HtmlRole,                     // QString: the row as rich text
  };
  explicit TSearchResultsModel(QObject* parent = nullptr);
  // Adds a page where its hit count and order put it; answers its row.
  int AddPage(const TPageResult& page);
  int Pages() const { return rowCount(); }
  int Hits() const { return hits_; }
  void Reset();

 private:
  int hits_ = 0;
};

// Paints a row's rich text (the hit emphasised).
class THitDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TSearchResults : public QWidget {
  Q_OBJECT
 public:
  explicit TSearchResults(QWidget* parent = nullptr);
  ~TSearchResults() override;

  struct TRequest {
    QString Shown;          // the text as the user typed it
    std::string Text;       // the same in the system code page
    bool MatchCase = false;
    std::string Root;
    std::string IndexFile;  // empty: no index
  };
  // Stops a search in progress and starts this one.
  void Start(const TRequest& request);
  void Cancel();
  bool Running() const { return run_ != nullptr; }
  const TRequest& Request() const { return request_; }
  // Whether the index answered for some pages in the last search.
  bool UsedIndex() const { return usedIndex_; }

  // Opens the hit of a row (a page row: its first hit).
  void OpenRow(const QModelIndex& index);
  // Raised to open the n-th hit (from 0) of a page in the main view.
  std::function<void(const std::string& file, int hit, const std::string& text, bool matchCase)> OnOpenHit;
  // Raised when the user asks for a new search from the window's own field.
  std::function<void(const QString& text)> OnSearchAgain;

  TSearchResultsModel* Model() const { return model_; }
  QTreeView* List() const { return list_; }
  QLineEdit* QueryField() const { return query_; }
  QLabel* Summary() const { return summary_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PageFound(const TPageResult& page);
  void RunFinished(bool cancelled, bool usedIndex);
  void UpdateSummary();

  QLineEdit* query_ = nullptr;
  QLabel* summary_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTreeView* list_ = nullptr;
  TSearchResultsModel* model_ = nullptr;
  TRequest request_;
  QPointer<TSearchRun> run_;
  // Kept from search to search of the run: pages read once are skimmed
  // quickly the next time. Only the running search's thread touches it.
  std::unique_ptr<TSkeletonCache> skeletons_;
  bool userMoved_ = false;
  bool usedIndex_ = false;
  enum class TState { Idle, Running, Done, Cancelled } state_ = TState::Idle;
};

}  // namespace kniga
