/*
 * Presents a page viewer to Qt's accessibility layer as a document with text and child items. Qt
 * gets the viewer's interface from the factory, and that interface makes an item's interface when
 * it is first asked for and registers it with Qt. Two numberings meet here: clients count UTF-16
 * units of the page text, while the document counts cursor positions, and spans_ translates
 * between them. The cached text, child list and item interfaces belong to one page generation;
 * when the viewer's number moves on, the next query rebuilds them.
 */
#include "viewer/ViewerAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "base/CodePage.h"
#include "layout/SectionList.h"
#include "platform/QtSurface.h"
#include "viewer/DocViewer.h"

namespace kniga {

namespace {

// The length is passed on explicitly, so a zero character in the text does not cut it short.
QString FromPage(const std::string& bytes, int codePage) {
  const std::u16string u = TCodePage::Get(codePage).ToUtf16(bytes);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

// The document box r on the screen.
QRect ScreenRect(TDocViewer* v, const TRect& r) {
  // Document coordinates lose the scroll offsets to become panel coordinates: with ScrollTop at
  // 480, a box at Top 500 lies 20 pixels below the panel's upper edge.
  const QPoint at = v->PaintPanel()->mapToGlobal(QPoint(r.Left - v->HScrollPos(), r.Top - v->ScrollTop()));
  return QRect(at, QSize(r.Width(), r.Height()));
}

// One link, heading or picture of the page, valid for the page and layout
// it was made for.
class TItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TItemAccessible(TDocViewer* viewer, int index) : viewer_(viewer), index_(index), generation_(viewer->PageGeneration()) {}

  bool isValid() const override {
    // The tests run in this order for a reason: viewer_ turns null once the viewer is destroyed,
    // and an index means something only within its own generation. The size test also covers the
    // empty list that Items() can give during a layout.
    return viewer_ && viewer_->PageGeneration() == generation_ && index_ < int(viewer_->Items().size());
  }
  // An item has no QObject behind it, so Qt cannot find its interface by object; ItemInterface
  // registers it and keeps the Id instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return viewer_ ? viewer_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(viewer_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const TPageItem& item = Item();
    // The address is decoded in the system's local encoding, unlike the words, which use the
    // item's own code page.
    const QString url = QString::fromLocal8Bit(item.Link.Url.c_str());
    switch (t) {
      case QAccessible::Name: {
        const QString words = FromPage(item.Text, item.CodePage);
        // A link of a picture without ALT text is known by its address.
        return words.isEmpty() && item.Kind == TPageItemKind::Link ? url : words;
      }
      case QAccessible::Description:
      case QAccessible::Value:
        return item.Kind == TPageItemKind::Link ? url : QString();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QAccessible::Role role() const override {
    if (!isValid()) return QAccessible::NoRole;
    switch (Item().Kind) {
      case TPageItemKind::Link: return QAccessible::Link;
      case TPageItemKind::Heading: return QAccessible::Heading;
      case TPageItemKind::Picture: return QAccessible::Graphic;
      case TPageItemKind::Control: break;
    }
    return QAccessible::NoRole;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const TPageItem& item = Item();
    if (item.Kind == TPageItemKind::Link) {
      s.focusable = true;
      s.linked = true;
      // The viewer remembers its current item after losing the keyboard, so the item counts as
      // focused only while the viewer has the focus too.
      s.focused = viewer_->hasFocus() && viewer_->FocusedItem() == index_;
    }
    const QRect r = rect();
    // Both rectangles are in screen coordinates. An item without boxes has an empty rectangle and
    // counts as off screen.
    s.offscreen = r.isEmpty() || !QRect(viewer_->PaintPanel()->mapToGlobal(QPoint(0, 0)), viewer_->PaintPanel()->size()).intersects(r);
    return s;
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const TPageItem& item = Item();
    QRect all;
    // A link broken over two lines has several boxes, and the result is the rectangle around them.
    // Boxes spanning x 200 to 300 on one line and 0 to 50 on the next give 0 to 300 over both
    // lines, neighbouring words included.
    for (const TRect& r : RangeBoxes(viewer_->Document(), item.Start, item.End)) all |= ScreenRect(viewer_, r);
    return all;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface && isValid() && Item().Kind == TPageItemKind::Link)
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid() || Item().Kind != TPageItemKind::Link) return {};
    return {pressAction(), setFocusAction()};
  }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    // Following a link may replace the page or free the viewer, and this interface with it, so
    // nothing of the object may be used after the call.
    if (name == pressAction())
      viewer_->ActivateItem(index_);
    else if (name == setFocusAction())
      viewer_->FocusItem(index_);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    return name == pressAction() ? QStringList{QStringLiteral("Return")} : QStringList{};
  }

  int Index() const { return index_; }
  int Generation() const { return generation_; }

 private:
  // Does no checking: callers test isValid() first. The reference lasts only until the viewer
  // rebuilds its item list.
  const TPageItem& Item() const { return viewer_->Items()[size_t(index_)]; }
  QPointer<TDocViewer> viewer_;
  int index_;
  int generation_;
};

// The viewer: a document with the page's text, its items as children
// after its own widgets (scroll bars, the page's form controls).
class TViewerAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TViewerAccessible(TDocViewer* viewer) : QAccessibleWidget(viewer, QAccessible::Document) {}
  // The item interfaces are registered with Qt and would outlive this one if they were not let go
  // here.
  ~TViewerAccessible() override { Forget(); }

  TDocViewer* Viewer() const { return static_cast<TDocViewer*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const std::string& title = Viewer()->DocTitle();
      if (!title.empty()) {
        // The title is in the page's code page; when that is 0, the default charset supplies one.
        const int cp = Viewer()->Document().PageCodePage;
        return FromPage(title, cp ? cp : CodePageOfCharset(Viewer()->Document().DefCharset));
      }
    }
    return QAccessibleWidget::text(t);
  }

  int childCount() const override { return QAccessibleWidget::childCount() + int(Shown().size()); }
  // Indexes run through the widget children first, then the shown items. With 3 widgets and shown
  // items 0 and 2, index 4 gives shown[1], which is item 2.
  QAccessibleInterface* child(int index) const override {
    const int own = QAccessibleWidget::childCount();
    if (index < own) return QAccessibleWidget::child(index);
    const std::vector<int>& shown = Shown();
    if (index - own >= int(shown.size())) return nullptr;
    return ItemInterface(shown[size_t(index - own)]);
  }
  // The reverse of child(). Only items whose interface has been made can match, since the
  // comparison is by pointer; widgets fall through to the base class.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < children_.size(); ++i)
      if (QAccessible::accessibleInterface(children_[i].Id) == child) {
        const std::vector<int>& shown = Shown();
        const auto at = std::find(shown.begin(), shown.end(), children_[i].Item);
        if (at != shown.end()) return QAccessibleWidget::childCount() + int(at - shown.begin());
      }
    return QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* focusChild() const override {
    // FocusedItem() may also name a form control. That is a widget, so the base class answers for
    // it.
    const int f = Viewer()->hasFocus() ? Viewer()->FocusedItem() : -1;
    if (f >= 0 && Viewer()->Items()[size_t(f)].Kind == TPageItemKind::Link) return ItemInterface(f);
    return QAccessibleWidget::focusChild();
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // --- The page's text; offsets count its characters (UTF-16 units).
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    const TSectionList& doc = Viewer()->Document();
    if (selectionIndex != 0 || doc.SelStart >= doc.SelEnd) return;
    // Called for its side effect: it brings spans_ up to date before the offsets are worked out.
    // The other methods that use spans_ do the same.
    Text();
    *startOffset = TextOffsetOf(spans_, doc.SelStart);
    *endOffset = TextOffsetOf(spans_, doc.SelEnd);
  }
  int selectionCount() const override {
    const TSectionList& doc = Viewer()->Document();
    return doc.SelStart >= 0 && doc.SelStart < doc.SelEnd ? 1 : 0;
  }
  // The document holds a single selection, so adding one replaces it.
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0) return;
    TSectionList& doc = Viewer()->Document();
    // Equal ends mean no selection, as selectionCount() reads them; the caret stays where it was.
    doc.SelStart = doc.SelEnd = Viewer()->CaretPos;
    Viewer()->PaintPanel()->update();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0 || Viewer()->NoSelect()) return;
    Text();
    TSectionList& doc = Viewer()->Document();
    // The ends may come in either order: 9 and 4 select from 4 to 9. The caret goes to the later
    // end.
    const int a = CursorOfTextOffset(spans_, std::min(startOffset, endOffset));
    const int b = CursorOfTextOffset(spans_, std::max(startOffset, endOffset));
    doc.SelStart = a;
    doc.SelEnd = b;
    Viewer()->CaretPos = b;
    Viewer()->PaintPanel()->update();
  }
  int cursorPosition() const override {
    Text();
    return TextOffsetOf(spans_, Viewer()->CaretPos);
  }
  void setCursorPosition(int position) override {
    Text();
    Viewer()->CaretPos = CursorOfTextOffset(spans_, position);
  }
  QString text(int startOffset, int endOffset) const override {
    const QString& all = Text();
    // Out-of-range offsets are pulled in rather than refused. In a text of 10 units, -3 and 50
    // give the whole text, while 8 and 5 give an empty string because the end cannot precede the
    // start.
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(Text().size()); }
  QRect characterRect(int offset) const override {
    Text();
    const int c = CursorOfTextOffset(spans_, offset);
    const std::vector<TRect> boxes = RangeBoxes(Viewer()->Document(), c, c + 1);
    return boxes.empty() ? QRect() : ScreenRect(Viewer(), boxes.front());
  }
  int offsetAtPoint(const QPoint& point) const override {
    TDocViewer* v = Viewer();
    const QPoint p = v->PaintPanel()->mapFromGlobal(point);
    // During a layout the document cannot be asked for a position, and a point outside the panel
    // is over no visible text.
    if (v->LayoutBusy() || !v->PaintPanel()->rect().contains(p)) return -1;
    TQtSurface s(1, 1);
    int caretX = 0, caretY = 0, caretHt = 0;
    bool inText = false;
    const int c = v->Document().CursorAtPoint(s, p.x(), p.y() + v->ScrollTop(), caretX, caretY, caretHt, inText);
    // A point beside the text may still yield a cursor position; inText turns such a point away.
    if (c < 0 || !inText) return -1;
    Text();
    return TextOffsetOf(spans_, c);
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    Text();
    const int a = CursorOfTextOffset(spans_, startIndex), b = CursorOfTextOffset(spans_, endIndex);
    // The range is at least one position long, so an empty one, with both ends equal, can still
    // find a box to scroll to.
    const std::vector<TRect> boxes = RangeBoxes(Viewer()->Document(), a, std::max(a + 1, b));
    if (!boxes.empty()) Viewer()->ScrollIntoView(boxes.front());
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    // No formatting is reported: the whole text counts as one run without attributes.
    return {};
  }

 private:
  // Ties an item's index in the viewer's list to the Id Qt gave its interface. Both hold for one
  // page generation only.
  struct TChild {
    int Item;
    QAccessible::Id Id;
  };

  // The page text, made again after each load or layout.
  const QString& Text() const {
    TDocViewer* v = Viewer();
    // text_ and spans_ are filled together, so they describe the same page. During a layout the
    // text is left empty and the document is not read.
    if (textGeneration_ != v->PageGeneration()) {
      const std::u16string u = v->LayoutBusy() ? std::u16string() : PageTextOf(v->Document(), spans_);
      text_ = QString::fromUtf16(u.data(), qsizetype(u.size()));
      textGeneration_ = v->PageGeneration();
    }
    return text_;
  }

  // The items that are children: links, headings and pictures (the form
  // controls are children already, as widgets).
  const std::vector<int>& Shown() const {
    TDocViewer* v = Viewer();
    if (shownGeneration_ != v->PageGeneration()) {
      // The old interfaces go first, because their item indexes refer to the previous list and
      // would be taken for items of the new one.
      Forget();
      shown_.clear();
      const std::vector<TPageItem>& items = v->Items();
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Kind != TPageItemKind::Control) shown_.push_back(int(i));
      shownGeneration_ = v->PageGeneration();
    }
    return shown_;
  }

  QAccessibleInterface* ItemInterface(int item) const {
    // Drops the interfaces of an earlier generation before the search; otherwise an old item with
    // the same index could be returned.
    Shown();
    for (const TChild& c : children_)
      if (c.Item == item) return QAccessible::accessibleInterface(c.Id);
    auto* made = new TItemAccessible(Viewer(), item);
    // Registering hands the interface to Qt, so it must be released by Id, as Forget() does, and
    // not with delete. Keeping the Id lets later requests return the same object, on which
    // indexOfChild() relies.
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(made);
    children_.push_back({item, id});
    return made;
  }

  // Lets the interfaces of an earlier page or layout go; Qt deletes them.
  void Forget() const {
    for (const TChild& c : children_) QAccessible::deleteAccessibleInterface(c.Id);
    children_.clear();
  }

  // The caches are mutable because Qt's const queries fill them on demand.
  mutable QString text_;
  mutable std::vector<TPageTextSpan> spans_;
  mutable int textGeneration_ = -1;
  mutable std::vector<int> shown_;
  mutable int shownGeneration_ = -1;
  mutable std::vector<TChild> children_;
};

}  // namespace

QAccessibleInterface* ViewerAccessibleFactory(const QString& className, QObject* object) {
  // Qt tries the factories with the class names of an object from the most derived upwards, so a
  // subclass of the viewer is served when its turn comes to this name. Null lets Qt go on looking.
  if (auto* viewer = qobject_cast<TDocViewer*>(object); viewer && className == QLatin1String("kniga::TDocViewer"))
    return new TViewerAccessible(viewer);
  return nullptr;
}

void InstallViewerAccessibility() {
  // The static's initializer runs once however many times this is called, so the factory is not
  // installed twice.
  static const bool installed = [] {
    QAccessible::installFactory(&ViewerAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace kniga
