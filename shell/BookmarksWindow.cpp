/*
 * Shows the bookmark store as a list whose row numbers are the store's indexes, so the list is
 * rebuilt from the store after each rename or delete. OpenRow, RenameRow and DeleteRow do the work
 * for buttons, keys and item signals alike: they check the row against the store, act, and report
 * in the note line. Renaming goes round through the list's own editor, whose itemChanged signal
 * leads to RenameRow. Opening is handed to OnOpen, and without it OpenRow does nothing.
 */
#include "shell/BookmarksWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/BookmarkStore.h"

namespace kniga {

// The store is held by reference and has to outlive the window. Refresh comes last because it uses
// the list, the note and the buttons.
TBookmarksWindow::TBookmarksWindow(TBookmarkStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store) {
  setObjectName("Bookmarks");
  setWindowTitle(tr("Закладки"));
  resize(440, 420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  List = new QListWidget(this);
  List->setObjectName("BookmarkList");
  // Leaves out the double click, which by default would start editing where it should open the
  // bookmark.
  List->setEditTriggers(QAbstractItemView::EditKeyPressed);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->installEventFilter(this);
  Note = new QLabel(this);
  Note->setObjectName("BookmarkNote");
  Note->setTextFormat(Qt::PlainText);
  Note->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  OpenButton = new QPushButton(tr("Открыть"), this);
  RenameButton = new QPushButton(tr("Переименовать"), this);
  DeleteButton = new QPushButton(tr("Удалить"), this);
  auto* close = new QPushButton(tr("Закрыть"), this);
  buttons->addWidget(OpenButton);
  buttons->addWidget(RenameButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addWidget(List, 1);
  layout->addWidget(Note);
  layout->addLayout(buttons);

  connect(OpenButton, &QPushButton::clicked, this, [this] { OpenRow(CurrentRow()); });
  connect(RenameButton, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = List->currentItem()) List->editItem(item);
  });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteRow(CurrentRow()); });
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  connect(List, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { OpenRow(List->row(item)); });
  connect(List, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // itemChanged also fires when code sets a tooltip or flags on an item already in the list.
  // Without the filling_ test, Refresh would set off renames of the rows it is just building.
  connect(List, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!filling_) RenameRow(List->row(item), item->text());
  });
  Refresh();
}

// A negative row selects the first one. After the last of five rows is deleted, row 4 is clamped
// to 3, so the selection stays at the end of the list.
void TBookmarksWindow::Refresh(int current) {
  filling_ = true;
  List->clear();
  for (const TBookmark& mark : store_.Items()) {
    auto* item = new QListWidgetItem(mark.Title.isEmpty() ? QString::fromStdString(mark.Page) : mark.Title, List);
    item->setToolTip(QString::fromStdString(mark.Page));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  filling_ = false;
  // The count is tested first because std::clamp needs an upper bound not below the lower one; an
  // empty list would give -1.
  if (List->count() > 0) List->setCurrentRow(std::clamp(current < 0 ? 0 : current, 0, List->count() - 1));
  if (List->count() == 0)
    SetNote(tr("Закладок пока нет. Ctrl+D добавляет открытую страницу."), false);
  UpdateButtons();
}

int TBookmarksWindow::CurrentRow() const { return List->currentRow(); }

void TBookmarksWindow::UpdateButtons() {
  const bool any = CurrentRow() >= 0;
  OpenButton->setEnabled(any);
  RenameButton->setEnabled(any);
  DeleteButton->setEnabled(any);
}

void TBookmarksWindow::SetNote(const QString& text, bool error) {
  Note->setText(text);
  Note->setStyleSheet(error ? "QLabel { color: #B00000; }" : QString());
}

void TBookmarksWindow::OpenRow(int row) {
  if (row < 0 || size_t(row) >= store_.Items().size() || !OnOpen) return;
  const QString error = OnOpen(row);
  // An empty answer also wipes the message of an earlier failure.
  SetNote(error, !error.isEmpty());
}

void TBookmarksWindow::RenameRow(int row, const QString& title) {
  if (row < 0 || size_t(row) >= store_.Items().size()) return;
  // Trims the ends and joins inner white space, so a name of blanks alone counts as empty.
  const QString name = title.simplified();
  if (name.isEmpty()) {
    // An empty name is no name: the old one stays.
    Refresh(row);
    return;
  }
  // The store changes its list before it saves, so after a failed save Refresh still shows the new
  // name, beside the error.
  if (!store_.Rename(size_t(row), name)) SetNote(tr("Не удалось сохранить закладки."), true);
  else SetNote({}, false);
  Refresh(row);
}

void TBookmarksWindow::DeleteRow(int row) {
  if (row < 0 || size_t(row) >= store_.Items().size()) return;
  if (!store_.Remove(size_t(row))) SetNote(tr("Не удалось сохранить закладки."), true);
  else SetNote({}, false);
  Refresh(row);
}

// Sees the list's keys before the list does; answering true keeps a handled key from it. Delete or
// Escape with a modifier goes on to the list.
bool TBookmarksWindow::eventFilter(QObject* watched, QEvent* event) {
  // While a name is edited the keys go to the editor, not to the list.
  if (watched == List && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      DeleteRow(CurrentRow());
      return true;
    }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      hide();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kniga
