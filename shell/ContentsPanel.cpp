/*
 * Fills a contents tree and a keyword list from a book's own files and hands the page of a chosen
 * item to OnOpen. Load picks the files, ReadEntries decodes and parses each into flat entries with
 * depths, and FillTree and FillIndex turn these into items, with Resolve making a page path of
 * each link. The path is stored on the item under PageRole, so opening needs no further lookup.
 * FillTree also fills byPage_, through which ShowPage gets from a page back to its tree item; it
 * holds plain item pointers, so it has to be emptied whenever the tree is.
 */
#include "shell/ContentsPanel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "base/BookLinks.h"
#include "base/CodePage.h"
#include "base/CodePageDecode.h"
#include "base/FileLookup.h"
#include "base/StringHelpers.h"
#include "platform/TextConvert.h"

namespace kniga {
namespace {

constexpr int PageRole = Qt::UserRole;
// Sitemaps are small; one larger than this is no sitemap.
constexpr size_t MaxSitemapBytes = size_t(64) << 20;

// Cuts the anchor off: "a/b.htm#c" gives "a/b.htm". Without a '#', find answers npos and the whole
// name stays.
std::string FileOf(const std::string& page) { return page.substr(0, page.find('#')); }

// The form in which byPage_ names a file. FillTree (by way of Resolve) and ShowPage both have to
// use it, or the lookup would miss.
std::string Key(const std::string& file) {
  const std::optional<std::string> found = FindFile(file);
  return FoldFileName(found ? *found : file);
}

// Only the name is lowered, so the suffix has to be given in lower case. A name that is nothing
// but the suffix does not match.
bool EndsWithNoCase(const std::string& name, const char* suffix) {
  const std::string lower = LowerAscii(name);
  const std::string_view s(suffix);
  return lower.size() > s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
}

}  // namespace

TContentsPanel::TContentsPanel(QWidget* parent) : QTabWidget(parent) {
  setObjectName("ContentsPanel");
  Tree = new QTreeWidget(this);
  Tree->setObjectName("ContentsTree");
  Tree->setHeaderHidden(true);
  Tree->setUniformRowHeights(true);
  addTab(Tree, tr("Содержание"));

  // Not added as a tab yet: Load does that once the book turns out to have keywords.
  indexTab_ = new QWidget(this);
  auto* box = new QVBoxLayout(indexTab_);
  box->setContentsMargins(2, 2, 2, 2);
  Filter = new QLineEdit(indexTab_);
  Filter->setObjectName("IndexFilter");
  Filter->setPlaceholderText(tr("слово для поиска"));
  Filter->setClearButtonEnabled(true);
  Keywords = new QListWidget(indexTab_);
  Keywords->setObjectName("IndexList");
  Keywords->setUniformItemSizes(true);
  box->addWidget(Filter);
  box->addWidget(Keywords);

  connect(Tree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { Open(item->data(0, PageRole).toString()); });
  connect(Tree, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Open(item->data(0, PageRole).toString()); });
  connect(Keywords, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Open(item->data(PageRole).toString()); });
  connect(Keywords, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { Open(item->data(PageRole).toString()); });
  connect(Filter, &QLineEdit::textChanged, this, [this](const QString& text) { ApplyFilter(text); });
  // The first keyword still shown opens with Enter.
  connect(Filter, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < Keywords->count(); ++i)
      if (!Keywords->item(i)->isHidden()) {
        Open(Keywords->item(i)->data(PageRole).toString());
        break;
      }
  });
}

// Headings carry no page and open nothing. The path goes back to local 8-bit, the reverse of the
// conversion made when it was stored on the item.
void TContentsPanel::Open(const QString& page) {
  if (!page.isEmpty() && OnOpen) OnOpen(page.toLocal8Bit().toStdString());
}

TContentsPanel::TRead TContentsPanel::ReadEntries(const std::string& file, bool sitemap, int bookCodePage) const {
  TRead read;
  read.File = file;
  std::optional<std::string> bytes = ReadWholeFile(file, MaxSitemapBytes);
  if (!bytes) return read;
  // Sitemaps declare their encoding as pages do, or are in the book's.
  TDecodedPage page = DecodePageBytes(std::move(*bytes));
  // A code page of 0 means none is known: the file's own comes first, then the book's, then the
  // system's.
  read.CodePage = page.CodePage ? page.CodePage : bookCodePage ? bookCodePage : SystemCodePage();
  read.Entries = sitemap ? ReadSitemap(page.Text) : ReadLinkList(page.Text);
  return read;
}

// Turns a link as written into a page path and its byPage_ key. An empty Page means the link leads
// to no page, and callers test for that.
TContentsPanel::TTarget TContentsPanel::Resolve(const std::string& sitemapFile, const std::string& local) const {
  TTarget t;
  if (local.empty()) return t;
  if (auto inBook = BookLinkPath(local, sitemapFile)) {
    t.Page = *inBook;
  } else {
    // A name whose first colon is anywhere but at index 1 is refused; in "http:" it is at 4.
    const std::string name = UrlToFileName(TrimCtl(local));
    // Addresses and other schemes are no pages of the book.
    if (name.empty() || (name.find(':') != std::string::npos && name.find(':') != 1)) return t;
    // Relative names start from the sitemap's folder: "../p.htm" in "/b/x/toc.hhc" becomes
    // "/b/x/../p.htm" and then "/b/p.htm". Without a slash, rfind's npos + 1 wraps to 0 and the
    // folder is empty.
    const std::string folder = sitemapFile.substr(0, sitemapFile.rfind('/') + 1);
    t.Page = std::filesystem::path(name[0] == '/' ? name : folder + name).lexically_normal().string();
  }
  // The key drops the anchor while Page keeps it, so links to several places in one page share a
  // key.
  t.Key = Key(FileOf(t.Page));
  return t;
}

// Replaces what both lists showed before. True when at least one of them has something to show.
bool TContentsPanel::Load(const std::string& root) {
  Tree->clear();
  Keywords->clear();
  byPage_.clear();
  const std::shared_ptr<TCollectionStorage> book = OpenCollection(root);
  const int bookCodePage = book->CodePage();
  auto inRoot = [&](const std::string& entry) { return root + "/" + entry; };

  // The contents: a sitemap the book names, else one at its root, else an
  // ordinary contents page.
  std::string contents = book->ContentsFile();
  std::string index = book->IndexFile();
  if (contents.empty() || index.empty())
    for (const std::string& name : book->List("")) {
      if (contents.empty() && EndsWithNoCase(name, ".hhc")) contents = name;
      if (index.empty() && EndsWithNoCase(name, ".hhk")) index = name;
    }
  // Has to be settled before the loop below, which may put an ordinary page into contents; that
  // one is read by ReadLinkList, not as a sitemap.
  const bool sitemap = !contents.empty();
  for (const char* page : {"contents.htm", "contents.html", "index.htm", "index.html"})
    if (contents.empty()) contents = book->Find(page).value_or("");

  bool any = false;
  if (!contents.empty()) {
    const TRead read = ReadEntries(inRoot(contents), sitemap, bookCodePage);
    FillTree(read);
    // The chapters show at once; deeper levels open as the reader goes.
    Tree->expandToDepth(0);
    any = Tree->topLevelItemCount() > 0;
  }
  // The contents tab stays in place and is only disabled, while the index tab comes and goes.
  setTabEnabled(0, any);
  bool haveIndex = false;
  if (!index.empty()) {
    FillIndex(ReadEntries(inRoot(index), true, bookCodePage));
    // Counts the items, not the file: an index whose entries all lack a name or a page is treated
    // as no index.
    haveIndex = Keywords->count() > 0;
  }
  // indexOf is negative while the widget is no tab, so loading book after book does not add it
  // twice. removeTab leaves the widget alive, ready to be added again.
  if (haveIndex && indexOf(indexTab_) < 0) addTab(indexTab_, tr("Указатель"));
  if (!haveIndex && indexOf(indexTab_) >= 0) removeTab(indexOf(indexTab_));
  if (!any && haveIndex) setCurrentWidget(indexTab_);
  return any || haveIndex;
}

void TContentsPanel::FillTree(const TRead& read) {
  const TCodePage& cp = TCodePage::Get(read.CodePage);
  // The last item at each depth: an entry hangs under the one a level up.
  std::vector<QTreeWidgetItem*> open;
  for (const TSitemapEntry& e : read.Entries) {
    // An entry can be at most one level below the one before it. Depths 0, 2, 1 become 0, 1, 1:
    // the second is cut to the one open level, and the third drops the second from open and hangs
    // under the first too. A depth above 0 therefore guarantees that open.back() exists.
    const int depth = std::min<int>(e.Depth, int(open.size()));
    open.resize(size_t(depth));
    auto* item = depth == 0 ? new QTreeWidgetItem(Tree) : new QTreeWidgetItem(open.back());
    // An entry without a name is shown by its link.
    const std::u16string name = cp.ToUtf16(e.Name.empty() ? e.Local : e.Name);
    item->setText(0, QString::fromUtf16(name.data(), qsizetype(name.size())));
    const TTarget target = Resolve(read.File, e.Local);
    if (!target.Page.empty()) {
      item->setData(0, PageRole, QString::fromLocal8Bit(target.Page.c_str()));
      // A page listed twice is found at its first entry.
      byPage_.emplace(target.Key, item);
    }
    open.push_back(item);
  }
}

void TContentsPanel::FillIndex(const TRead& read) {
  const TCodePage& cp = TCodePage::Get(read.CodePage);
  Keywords->setUpdatesEnabled(false);
  for (const TSitemapEntry& e : read.Entries) {
    const TTarget target = Resolve(read.File, e.Local);
    // Unlike in the tree, an entry without a page is left out, since a keyword is there only to be
    // opened.
    if (target.Page.empty() || e.Name.empty()) continue;
    const std::u16string name = cp.ToUtf16(e.Name);
    // Sub-keywords are indented under their keyword, as the book lists them.
    auto* item = new QListWidgetItem(QString(e.Depth * 4, ' ') + QString::fromUtf16(name.data(), qsizetype(name.size())),
                                     Keywords);
    item->setData(PageRole, QString::fromLocal8Bit(target.Page.c_str()));
  }
  Keywords->setUpdatesEnabled(true);
}

void TContentsPanel::ApplyFilter(const QString& text) {
  // Blanks around the typed word are ignored, and a filter of blanks alone shows every keyword
  // again.
  const QString wanted = text.trimmed();
  Keywords->setUpdatesEnabled(false);
  // Unicode case folding, so every code page's letters compare without case.
  for (int i = 0; i < Keywords->count(); ++i) {
    QListWidgetItem* item = Keywords->item(i);
    item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
  }
  Keywords->setUpdatesEnabled(true);
}

// Marks the shown page in the tree; a page the contents do not list clears the selection, so no
// other entry seems to be the current one.
void TContentsPanel::ShowPage(const std::string& file) {
  auto it = byPage_.find(Key(FileOf(file)));
  if (it == byPage_.end()) {
    Tree->clearSelection();
    return;
  }
  QTreeWidgetItem* item = it->second;
  for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
  // Making an item current from code emits neither itemClicked nor itemActivated, so this does not
  // open the page again.
  Tree->setCurrentItem(item);
  Tree->scrollToItem(item);
}

}  // namespace kniga
