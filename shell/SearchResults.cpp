/*
 * Shows a running search's pages in a tree window, each page a row with its snippets as children,
 * and turns keys and clicks into calls to the owner's callbacks. Start hands the request to a
 * worker thread; its signals come back to the window's thread, where found pages go through
 * PageFound into the sorted model and RunFinished disposes of the run. The delegate draws each row
 * from the rich text the model prepared for it. The run borrows the window's skeleton cache by raw
 * pointer, so an old run must be joined before a new one starts or the window dies. State, request
 * and model totals together make the summary line, refreshed at each change.
 */
#include "shell/SearchResults.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

#include "shell/PageSkeleton.h"

namespace kniga {
namespace {

// Page text and paths go into rich text through here, so a "<" or "&" in them shows as itself
// instead of being parsed as markup.
QString Esc(const QString& s) { return s.toHtmlEscaped(); }

// A count with its word. A translation brings its own plural forms (the
// numerus message `counted`, "%n" and the word of many); the Russian source
// chooses among its three: 1 совпадение, 2 совпадения, 5 совпадений.
QString Plural(const QString& counted, int n, const char* one, const char* few, const char* many) {
  const QString number = QString::number(n) + " ";
  // With no translation loaded, translate returns the source text with the number filled in, which
  // equals the number plus the word of many; any other text is a translation with its plural
  // already chosen.
  if (counted != number + QString::fromUtf8(many)) return counted;
  const int t = n % 100, u = n % 10;
  // The teens are tested first because they break the last-digit rule: 11 gives t = 11 and takes
  // many, while 21 gives t = 21, u = 1 and takes one; 22 takes few, 25 many.
  const char* w = (t >= 11 && t <= 14) ? many : u == 1 ? one : (u >= 2 && u <= 4) ? few : many;
  return number + QString::fromUtf8(w);
}

QString HitsText(int n) {
  return Plural(QCoreApplication::translate("Kniga", "%n совпадений", "count of hits", n), n, "совпадение",
                "совпадения", "совпадений");
}

QString PagesText(int n) {
  return Plural(QCoreApplication::translate("Kniga", "%n страницах", "on so many pages", n), n, "странице",
                "страницах", "страницах");
}

QString SnippetHtml(const TResultSnippet& s) {
  QString html;
  html += QString::fromUtf8("…") + Esc(s.Before);
  html += "<b style=\"background-color:#FFE98A\">" + Esc(s.Match) + "</b>";
  html += Esc(s.After) + QString::fromUtf8("…");
  return html;
}

// The width a row's text has: the item's own when painting; for a size
// hint, the view's less the indentation of the row's level.
int TextWidth(const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (option.rect.width() > 0) return option.rect.width();
  const auto* view = qobject_cast<const QTreeView*>(option.widget);
  if (!view) return 400;
  int depth = 1;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
  // A page row has depth 1, a snippet 2. With a 540 pixel viewport and an indentation of 20, a
  // snippet gets 540 - 40 - 4 = 496. The floor of 80 keeps a very narrow window from giving a tiny
  // or negative width.
  return std::max(80, view->viewport()->width() - depth * view->indentation() - 4);
}

// Painting and measuring both lay the text out here, so font, margin and wrapping agree and a
// row's height fits what is drawn in it.
void MakeDocument(const QStyleOptionViewItem& option, const QString& html, int width, QTextDocument& doc) {
  doc.setDefaultFont(option.font);
  doc.setDocumentMargin(2);
  doc.setHtml(html);
  doc.setTextWidth(std::max(50, width));
}

}  // namespace

// --- Model ---------------------------------------------------------------

TSearchResultsModel::TSearchResultsModel(QObject* parent) : QStandardItemModel(parent) { setColumnCount(1); }

// The hit total is kept apart from the rows, so both must be cleared together or the summary would
// count hits of the previous search.
void TSearchResultsModel::Reset() {
  removeRows(0, rowCount());
  hits_ = 0;
}

int TSearchResultsModel::AddPage(const TPageResult& page) {
  // Most hits first; equal counts keep the collection's order.
  int lo = 0, hi = rowCount();
  // A binary search for the first row that must not precede the page; it relies on the rows being
  // sorted already. With rows of 9, 5 (order 2), 5 (order 7) and 1 hits, a page of 5 hits and
  // order 4 tries row 2, then row 1, and goes in at row 2.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const QStandardItem* it = item(mid);
    const int count = it->data(CountRole).toInt(), order = it->data(OrderRole).toInt();
    const bool before = count > page.Hits || (count == page.Hits && order < page.Order);
    if (before) lo = mid + 1;
    else hi = mid;
  }
  const QByteArray file = QByteArray::fromStdString(page.File);
  const QString title = page.Title.isEmpty() ? page.Path : page.Title;
  auto* row = new QStandardItem;
  row->setEditable(false);
  row->setData(title + QString::fromUtf8(" — ") + page.Path + " (" + QString::number(page.Hits) + ")",
               Qt::DisplayRole);
  row->setData("<b>" + Esc(title) + "</b> &nbsp;<span style=\"color:#606060\">" + Esc(page.Path) +
                   "</span> &nbsp;<span style=\"color:#204080\">" +
                   Esc(HitsText(page.Hits)) + "</span>",
               HtmlRole);
  row->setData(file, FileRole);
  // A page row opens its first hit; the snippets below carry their own numbers, which match the
  // hits because they are listed from the first on.
  row->setData(0, HitRole);
  row->setData(page.Hits, CountRole);
  row->setData(page.Order, OrderRole);
  for (int i = 0; i < page.Snippets.size(); ++i) {
    const TResultSnippet& s = page.Snippets[i];
    auto* child = new QStandardItem;
    child->setEditable(false);
    child->setData(s.Before + s.Match + s.After, Qt::DisplayRole);
    child->setData(SnippetHtml(s), HtmlRole);
    child->setData(file, FileRole);
    child->setData(i, HitRole);
    row->appendRow(child);
  }
  // The row goes in with its children already attached, so the view learns of a complete page at
  // once. The model owns the items from here on.
  insertRow(lo, row);
  hits_ += page.Hits;
  return lo;
}

// --- Delegate ------------------------------------------------------------

void THitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString html = index.data(TSearchResultsModel::HtmlRole).toString();
  // The style then draws the background, selection and focus without the plain text, which would
  // otherwise show beneath the rich text.
  opt.text.clear();
  QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
  const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
  QTextDocument doc;
  MakeDocument(opt, html, r.width(), doc);
  painter->save();
  painter->translate(r.topLeft());
  QAbstractTextDocumentLayout::PaintContext ctx;
  // This sets the default text colour alone; spans that name their own colour keep it on a
  // selected row too.
  if (opt.state & QStyle::State_Selected)
    ctx.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
  ctx.clip = QRectF(0, 0, r.width(), r.height());
  // The painter has been moved to the text's corner, so the clip is in the document's own
  // coordinates. It stops a long text from running into neighbouring rows.
  painter->setClipRect(ctx.clip);
  doc.documentLayout()->draw(painter, ctx);
  painter->restore();
}

QSize THitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  QTextDocument doc;
  MakeDocument(opt, index.data(TSearchResultsModel::HtmlRole).toString(), TextWidth(option, index), doc);
  return QSize(int(doc.idealWidth()), int(doc.size().height()) + 2);
}

// --- Window --------------------------------------------------------------

TSearchResults::TSearchResults(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("SearchResults");
  setWindowTitle(tr("Результаты поиска"));
  resize(560, 620);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  query_ = new QLineEdit(this);
  query_->setObjectName("Query");
  query_->setPlaceholderText(tr("что искать"));
  summary_ = new QLabel(this);
  summary_->setObjectName("Summary");
  // The summary repeats what the user typed, so it must not be read as markup.
  summary_->setTextFormat(Qt::PlainText);
  progress_ = new QProgressBar(this);
  progress_->setMaximumHeight(8);
  progress_->setTextVisible(false);
  progress_->hide();
  model_ = new TSearchResultsModel(this);
  list_ = new QTreeView(this);
  list_->setObjectName("Results");
  list_->setModel(model_);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(true);
  // Rows differ in height because their text wraps.
  list_->setUniformRowHeights(false);
  list_->setWordWrap(true);
  list_->setItemDelegate(new THitDelegate(list_));
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setStretchLastSection(true);
  list_->installEventFilter(this);
  // Mouse presses reach the viewport and keys reach the tree itself, so both are watched.
  list_->viewport()->installEventFilter(this);
  query_->installEventFilter(this);
  layout->addWidget(query_);
  layout->addWidget(summary_);
  layout->addWidget(progress_);
  layout->addWidget(list_, 1);
  connect(list_, &QTreeView::clicked, this, [this](const QModelIndex& i) { OpenRow(i); });
  skeletons_ = std::make_unique<TSkeletonCache>();
}

TSearchResults::~TSearchResults() {
  // The thread must have ended before the members go, as it may still be using the skeleton cache.
  if (TSearchRun* run = run_.data()) {
    run->Cancel();
    run->Join();
    delete run;
  }
}

void TSearchResults::Start(const TRequest& request) {
  Cancel();
  // Cancel only asks the thread to stop, so it is joined here: the new run gets the same skeleton
  // cache, and two threads must not use it at once. Deleting the run also clears the guarded
  // pointer.
  if (run_) {
    // The old search stops at its next check; its late signals are ignored.
    run_->Join();
    delete run_.data();
  }
  request_ = request;
  model_->Reset();
  userMoved_ = false;
  usedIndex_ = false;
  // Setting the same text again would needlessly move the cursor in the field.
  if (query_->text() != request.Shown) query_->setText(request.Shown);
  if (request.Text.empty()) {
    state_ = TState::Idle;
    UpdateSummary();
    return;
  }
  TSearchRun::TParams params;
  params.Root = request.Root;
  params.Text = request.Text;
  params.MatchCase = request.MatchCase;
  params.IndexFile = request.IndexFile;
  auto* run = new TSearchRun(params, skeletons_.get());
  run_ = run;
  state_ = TState::Running;
  connect(run, &TSearchRun::PagesFound, this, [this, run] {
    if (run != run_) return;
    // One call takes every page waiting, so a later signal may find none left; that is harmless.
    for (const TPageResult& p : run->TakeFound()) PageFound(p);
  });
  connect(run, &TSearchRun::Progress, this, [this, run](int done, int total) {
    if (run != run_) return;
    // A range of 0 to 0 would turn the bar into a busy indicator, hence at least 1 for an empty
    // collection.
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(done);
  });
  connect(run, &TSearchRun::Finished, this, [this, run](bool cancelled, bool usedIndex) {
    if (run == run_) RunFinished(cancelled, usedIndex);
  });
  progress_->setValue(0);
  progress_->show();
  UpdateSummary();
  // Started last, when the connections and the state are in place, so no signal is missed.
  run->start(QThread::LowPriority);
}

// Doesn't wait for the thread. The run stays in place until its Finished signal arrives or Start
// joins it, and pages it had already found are still added.
void TSearchResults::Cancel() {
  if (run_ && state_ == TState::Running) {
    run_->Cancel();
    state_ = TState::Cancelled;
    progress_->hide();
    UpdateSummary();
  }
}

void TSearchResults::PageFound(const TPageResult& page) {
  const int row = model_->AddPage(page);
  list_->expand(model_->index(row, 0));
  // Until the user moves in the list, the page with the most hits is the
  // current one.
  if (!userMoved_) list_->setCurrentIndex(model_->index(0, 0));
  UpdateSummary();
}

void TSearchResults::RunFinished(bool cancelled, bool usedIndex) {
  state_ = cancelled ? TState::Cancelled : TState::Done;
  usedIndex_ = usedIndex;
  progress_->hide();
  if (run_) {
    // Finished is sent from inside the thread's work, so the thread may still be returning from
    // it; it is joined before the object is given up for deletion.
    run_->Join();
    run_->deleteLater();
    run_ = nullptr;
  }
  UpdateSummary();
}

void TSearchResults::UpdateSummary() {
  QString s;
  if (!request_.Shown.isEmpty()) s = QString::fromUtf8("«") + request_.Shown + QString::fromUtf8("»: ");
  if (state_ == TState::Idle) {
    summary_->setText(tr("Введите текст и нажмите Enter"));
    return;
  }
  if (model_->Pages() == 0) {
    s += state_ == TState::Running ? tr("идет поиск…") : tr("ничего не найдено");
  } else {
    // The numbers are filled in before the text joins the user's query, so a "%1" typed by the
    // user stays as it is.
    s += tr("%1 на %2", "hits on pages").arg(HitsText(model_->Hits()), PagesText(model_->Pages()));
  }
  if (state_ == TState::Running && model_->Pages() > 0) s += tr(", поиск идет…");
  if (state_ == TState::Cancelled) s += tr(" (поиск прерван)");
  summary_->setText(s);
}

void TSearchResults::OpenRow(const QModelIndex& index) {
  if (!index.isValid() || !OnOpenHit) return;
  const std::string file = index.data(TSearchResultsModel::FileRole).toByteArray().toStdString();
  const int hit = index.data(TSearchResultsModel::HitRole).toInt();
  // Passes the text that was searched for, not what the query field holds now, since the hit
  // number counts matches of that text.
  if (!file.empty()) OnOpenHit(file, hit, request_.Text, request_.MatchCase);
}

bool TSearchResults::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) userMoved_ = true;
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (watched == list_ && enter) {
    OpenRow(list_->currentIndex());
    return true;
  }
  // Any key but Enter in the list counts as moving, and from then on arriving pages leave the
  // current row alone.
  if (watched == list_) userMoved_ = true;
  if (watched == query_ && enter) {
    if (OnSearchAgain) OnSearchAgain(query_->text());
    return true;
  }
  // Down leads from the field into the list without counting as a move, so the top page stays
  // current while results arrive.
  if (watched == query_ && key->key() == Qt::Key_Down && model_->rowCount() > 0) {
    list_->setFocus(Qt::OtherFocusReason);
    if (!list_->currentIndex().isValid()) list_->setCurrentIndex(model_->index(0, 0));
    return true;
  }
  return false;
}

void TSearchResults::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape first stops a running search; on a finished one it closes.
    if (state_ == TState::Running) Cancel();
    else hide();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Row heights come from sizeHint, which depends on the viewport's width, so they must be measured
// again.
void TSearchResults::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The rows wrap to the new width.
  list_->doItemsLayout();
}

// Closing stops the search but keeps the pages found so far.
void TSearchResults::closeEvent(QCloseEvent* event) {
  Cancel();
  QWidget::closeEvent(event);
}

}  // namespace kniga
