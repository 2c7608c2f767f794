// The bookmarks list: opens, renames and deletes the collection's
// bookmarks. Enter or a double click opens, F2 renames in place, Delete
// deletes. What went wrong (a page that is gone, a file that cannot be
// written) is said in the window's note line.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace kniga {

class TBookmarkStore;

class TBookmarksWindow : public QWidget {
  Q_OBJECT
 public:
  TBookmarksWindow(TBookmarkStore& store, QWidget* parent);

  // Shows the store's bookmarks again, the given row current.
  void Refresh(int current = -1);
  // The actions of the buttons, on a row; public for the tests.
  void OpenRow(int row);
  void RenameRow(int row, const QString& title);
  void DeleteRow(int row);
  int CurrentRow() const;
  void SetNote(const QString& text, bool error);

  QListWidget* List = nullptr;
  QLabel* Note = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* RenameButton = nullptr;
  QPushButton* DeleteButton = nullptr;

  // Opens a bookmark in the main view; answers what went wrong, empty when
  // it opened.
  std::function<QString(int row)> OnOpen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateButtons();

  TBookmarkStore& store_;
  bool filling_ = false;
};

}  // namespace kniga
