#include "platform/QtFormWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <map>

#include "base/Zoom.h"
#include "forms/ModelWidget.h"
#include "layout/DocParts.h"
#include "platform/QtFontSystem.h"
#include "platform/QtSurface.h"

namespace kniga {

namespace {

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string ToUtf8(const QString& s) { return s.toUtf8().toStdString(); }

// Carries a widget's focus changes to the engine, and is the context of the
// widget's signal connections: once the engine's control is gone the relay
// is silenced, so nothing reaches it from a widget that is being deleted.
class TEventRelay : public QObject {
 public:
  TEventRelay(QObject* parent, TFormWidgetEvents* events) : QObject(parent), events_(events) {}
  TFormWidgetEvents* Events() const { return events_; }
  void Silence() { events_ = nullptr; }
  void Clicked() {
    if (events_) events_->WidgetClicked();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (events_ && event->type() == QEvent::FocusIn) events_->WidgetFocused();
    if (events_ && event->type() == QEvent::FocusOut) events_->WidgetBlurred();
    return QObject::eventFilter(watched, event);
  }

 private:
  TFormWidgetEvents* events_;
};

// The name of the outermost widget of every page control.
const QString kFormControlName = QStringLiteral("kniga-form-control");

// A one-line edit that asks before it lets Return through.
class TPageLineEdit : public QLineEdit {
 public:
  TPageLineEdit(QWidget* parent, TEventRelay* relay) : QLineEdit(parent), relay_(relay) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && relay_ && relay_->Events() &&
        relay_->Events()->WidgetReturnPressed()) {
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
    // A line has no up or down, but the arrows are still the field's: passed
    // on they would scroll the page under the caret.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) &&
        (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0)
      e->accept();
  }
  void mousePressEvent(QMouseEvent* e) override {
    QLineEdit::mousePressEvent(e);
    if (relay_) relay_->Clicked();
  }

 private:
  QPointer<TEventRelay> relay_;
};

class TPageComboBox : public QComboBox {
 public:
  TPageComboBox(QWidget* parent, TEventRelay* relay) : QComboBox(parent), relay_(relay) {}
  void showPopup() override {
    if (relay_) relay_->Clicked();
    QComboBox::showPopup();
  }

 private:
  QPointer<TEventRelay> relay_;
};

class TPageMemo : public QPlainTextEdit {
 public:
  TPageMemo(QWidget* parent, TEventRelay* relay) : QPlainTextEdit(parent), relay_(relay) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    QPlainTextEdit::mousePressEvent(e);
    if (relay_) relay_->Clicked();
  }

 private:
  QPointer<TEventRelay> relay_;
};

class TQtFormWidget : public TFormWidget {
 public:
  TQtFormWidget(const TWidgetTraits& traits, QWidget* parent, TEventRelay* relay, QWidget* root)
      : traits_(traits), root_(root), relay_(relay) {}
  ~TQtFormWidget() override {
    if (relay_) relay_->Silence();
    relay_ = nullptr;
    if (!root_) return;
    // The page may go from inside one of its own controls' handlers.
    root_->hide();
    root_->deleteLater();
  }

  QWidget* Root() const { return root_; }

  // The widget's letters for a zoomed page: the page's font scaled.
  virtual void ApplyZoom(const QFont& font, const TZoom& zoom) {
    if (!root_) return;
    root_->setFont(font);
    if (Focusable() != root_) Focusable()->setFont(font);
  }

  void SetBounds(int left, int top, int width, int height) override {
    if (root_) root_->setGeometry(left, top, std::max(0, width), std::max(0, height));
  }
  void MoveTo(int left, int top) override {
    if (root_ && root_->pos() != QPoint(left, top)) root_->move(left, top);
  }
  void Resize(int width, int height) override {
    if (root_) root_->resize(std::max(0, width), std::max(0, height));
  }
  void SetVisible(bool visible) override {
    if (root_ && root_->isVisibleTo(root_->parentWidget()) != visible) root_->setVisible(visible);
  }
  bool HasFocus() const override {
    if (!root_) return false;
    const QWidget* f = QApplication::focusWidget();
    return f && (f == root_ || root_->isAncestorOf(f));
  }
  void SetFocus() override {
    if (root_) Focusable()->setFocus(Qt::OtherFocusReason);
  }
  int Width() const override { return root_ ? root_->width() : 0; }
  int Height() const override { return root_ ? root_->height() : 0; }
  int NaturalHeight() const override { return root_ ? Focusable()->sizeHint().height() : 0; }
  int FrameWidth() const override {
    if (auto* frame = qobject_cast<QFrame*>(Focusable())) return frame->frameWidth();
    return root_ ? root_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 2;
  }
  int ScrollBarWidth() const override {
    return root_ ? root_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
  }
  std::string Text() const override { return {}; }
  void SetText(const std::string&) override {}

 protected:
  virtual QWidget* Focusable() const { return root_; }
  TWidgetTraits traits_;
  QPointer<QWidget> root_;
  QPointer<TEventRelay> relay_;
};

class TQtEdit : public TQtFormWidget {
 public:
  using TQtFormWidget::TQtFormWidget;
  QLineEdit* Edit() const { return static_cast<QLineEdit*>(root_.data()); }
  std::string Text() const override { return root_ ? ToUtf8(Edit()->text()) : std::string(); }
  void SetText(const std::string& utf8) override {
    if (root_) Edit()->setText(FromUtf8(utf8));
  }
  void SetMaxLength(int chars) override {
    if (root_) Edit()->setMaxLength(chars > 0 ? chars : INT_MAX);
  }
};

class TQtButton : public TQtFormWidget {
 public:
  using TQtFormWidget::TQtFormWidget;
  std::string Text() const override {
    return root_ ? ToUtf8(static_cast<QPushButton*>(root_.data())->text()) : std::string();
  }
  void SetText(const std::string& utf8) override {
    if (root_) static_cast<QPushButton*>(root_.data())->setText(FromUtf8(utf8));
  }
};

class TQtCheck : public TQtFormWidget {
 public:
  TQtCheck(const TWidgetTraits& traits, QWidget* parent, TEventRelay* relay, QWidget* root, QAbstractButton* button)
      : TQtFormWidget(traits, parent, relay, root), button_(button) {}
  bool Checked() const override { return button_ && button_->isChecked(); }
  void SetChecked(bool on) override {
    if (button_) button_->setChecked(on);
  }
  void SetBackground(TColor color) override {
    if (!root_ || color == background_) return;
    background_ = color;
    const TQtSurface resolver(1, 1);
    const TColor c = resolver.ResolveColor(color);
    QPalette p = root_->palette();
    p.setColor(QPalette::Window, QColor(RedOf(c), GreenOf(c), BlueOf(c)));
    root_->setPalette(p);
    root_->setAutoFillBackground(true);
  }

 protected:
  QWidget* Focusable() const override { return button_ ? static_cast<QWidget*>(button_.data()) : root_.data(); }
  void ApplyZoom(const QFont& font, const TZoom& zoom) override {
    TQtFormWidget::ApplyZoom(font, zoom);
    // A radio button's own panel holds it at its unzoomed size.
    if (button_ && root_ && button_ != root_) button_->resize(zoom.ToView(RadioSide), zoom.ToView(RadioSide));
  }

 private:
  static constexpr int RadioSide = 14;
  QPointer<QAbstractButton> button_;
  TColor background_ = NoColor;
};

class TQtList : public TQtFormWidget {
 public:
  using TQtFormWidget::TQtFormWidget;
  QListWidget* List() const { return static_cast<QListWidget*>(root_.data()); }
  void SetItems(const std::vector<std::string>& items) override {
    if (!root_) return;
    QStringList list;
    list.reserve(qsizetype(items.size()));
    for (const std::string& s : items) list.push_back(FromUtf8(s));
    List()->clear();
    List()->addItems(list);
  }
  int ItemCount() const override { return root_ ? List()->count() : 0; }
  int CurrentIndex() const override { return root_ ? List()->currentRow() : -1; }
  void SetCurrentIndex(int index) override {
    if (!root_) return;
    // In a list of several choices the current item is only the one with
    // the keyboard's attention.
    List()->setCurrentRow(index, traits_.Multiple ? QItemSelectionModel::NoUpdate
                                                : QItemSelectionModel::ClearAndSelect);
  }
  bool IsSelected(int index) const override {
    if (!root_ || index < 0 || index >= List()->count()) return false;
    return traits_.Multiple ? List()->item(index)->isSelected() : List()->currentRow() == index;
  }
  void SetSelected(int index, bool on) override {
    if (!root_ || index < 0 || index >= List()->count()) return;
    if (traits_.Multiple)
      List()->item(index)->setSelected(on);
    else if (on)
      SetCurrentIndex(index);
  }
  void ScrollToTop() override {
    if (root_) List()->scrollToTop();
  }
};

class TQtCombo : public TQtFormWidget {
 public:
  using TQtFormWidget::TQtFormWidget;
  QComboBox* Combo() const { return static_cast<QComboBox*>(root_.data()); }
  void SetItems(const std::vector<std::string>& items) override {
    if (!root_) return;
    QStringList list;
    list.reserve(qsizetype(items.size()));
    for (const std::string& s : items) list.push_back(FromUtf8(s));
    Combo()->clear();
    Combo()->addItems(list);
    Combo()->setCurrentIndex(-1);
  }
  int ItemCount() const override { return root_ ? Combo()->count() : 0; }
  int CurrentIndex() const override { return root_ ? Combo()->currentIndex() : -1; }
  void SetCurrentIndex(int index) override {
    if (root_) Combo()->setCurrentIndex(index);
  }
  bool IsSelected(int index) const override { return root_ && Combo()->currentIndex() == index; }
  // What the box needs beside its text: the arrow, the frame and the
  // style's margins.
  int ScrollBarWidth() const override {
    if (!root_) return 16;
    QStyleOptionComboBox opt;
    opt.initFrom(Combo());
    opt.editable = false;
    return Combo()->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(0, 0), Combo()).width();
  }
  int FrameWidth() const override { return 0; }
  void SetSelected(int index, bool on) override {
    if (on) SetCurrentIndex(index);
  }
};

class TQtMemo : public TQtFormWidget {
 public:
  using TQtFormWidget::TQtFormWidget;
  QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(root_.data()); }
  std::string Text() const override { return root_ ? ToUtf8(Memo()->toPlainText()) : std::string(); }
  void SetText(const std::string& utf8) override {
    if (!root_) return;
    QString text = FromUtf8(utf8);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Memo()->setPlainText(text);
  }
  void ResetCaret() override {
    if (!root_) return;
    QTextCursor c = Memo()->textCursor();
    c.movePosition(QTextCursor::Start);
    Memo()->setTextCursor(c);
    Memo()->verticalScrollBar()->setValue(0);
  }
  std::vector<std::string> DisplayedLines() const override {
    std::vector<std::string> lines;
    if (!root_) return lines;
    QPlainTextEdit* m = Memo();
    const qreal margin = m->document()->documentMargin();
    const qreal width = std::max<qreal>(1, m->width() - 2 * FrameWidth() - ScrollBarWidth() - 2 * margin);
    QTextOption option;
    option.setWrapMode(traits_.WordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) {
      const QString text = b.text();
      QTextLayout layout(text, m->font());
      layout.setTextOption(option);
      layout.beginLayout();
      bool any = false;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(ToUtf8(text.mid(line.textStart(), line.textLength())));
        any = true;
      }
      layout.endLayout();
      if (!any) lines.emplace_back();
    }
    return lines;
  }
};

// A password field shows a star for each character, as pages of the time
// expect, whatever the desktop style draws.
class TStarPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

QStyle* PasswordStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new TStarPasswordStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

QFont FontFor(TFontSystem& fonts, const TFontDesc& desc) {
  FontRef face = fonts.CreateFont(desc);
  if (const auto* qt = dynamic_cast<const TQtFontFace*>(face.get())) {
    QFont f = qt->QtFont();
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
  }
  return QFont();
}

QFont ZoomedFont(QFont f, const TZoom& zoom) {
  if (f.pixelSize() > 0)
    f.setPixelSize(std::max(1, zoom.ToView(f.pixelSize())));
  else if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF() * zoom.Factor());
  return f;
}

}  // namespace

namespace {

std::unique_ptr<TQtFormWidget> MakeQtWidget(QWidget* parent, TFontSystem& fonts, const TWidgetTraits& traits,
                                            TFormWidgetEvents& events) {
  const QFont font = FontFor(fonts, traits.Font);
  std::unique_ptr<TQtFormWidget> made;
  QWidget* root = nullptr;
  QWidget* focusable = nullptr;
  auto* relay = new TEventRelay(nullptr, &events);
  switch (traits.Kind) {
    case TWidgetKind::Edit: {
      auto* w = new TPageLineEdit(parent, relay);
      if (traits.Password) {
        w->setEchoMode(QLineEdit::Password);
        w->setStyle(PasswordStyle());
      }
      root = focusable = w;
      made = std::make_unique<TQtEdit>(traits, parent, relay, w);
      break;
    }
    case TWidgetKind::Button: {
      auto* w = new QPushButton(parent);
      w->setAutoDefault(false);
      root = focusable = w;
      QObject::connect(w, &QPushButton::clicked, relay, [relay] { relay->Clicked(); });
      made = std::make_unique<TQtButton>(traits, parent, relay, w);
      break;
    }
    case TWidgetKind::CheckBox: {
      auto* w = new QCheckBox(parent);
      root = focusable = w;
      QObject::connect(w, &QCheckBox::clicked, relay, [relay] { relay->Clicked(); });
      made = std::make_unique<TQtCheck>(traits, parent, relay, w, w);
      break;
    }
    case TWidgetKind::Radio: {
      // The button sits on a small panel of its own, painted in the colour of
      // what is behind it; the form keeps its group, not Qt.
      auto* panel = new QWidget(parent);
      auto* button = new QRadioButton(panel);
      button->setAutoExclusive(false);
      button->move(0, 0);
      button->resize(14, 14);
      QObject::connect(button, &QRadioButton::clicked, relay, [relay, button](bool on) {
        if (!on) button->setChecked(true);  // a click never unchecks a radio button
        relay->Clicked();
      });
      root = panel;
      focusable = button;
      made = std::make_unique<TQtCheck>(traits, parent, relay, panel, button);
      break;
    }
    case TWidgetKind::ListBox: {
      auto* w = new QListWidget(parent);
      w->setUniformItemSizes(true);
      w->setSelectionMode(traits.Multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
      w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      QObject::connect(w, &QListWidget::clicked, relay, [relay] { relay->Clicked(); });
      root = focusable = w;
      made = std::make_unique<TQtList>(traits, parent, relay, w);
      break;
    }
    case TWidgetKind::ComboBox: {
      auto* w = new TPageComboBox(parent, relay);
      // Its size is the engine's; Qt must not measure every item for it.
      w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      w->setMinimumContentsLength(1);
      QObject::connect(w, QOverload<int>::of(&QComboBox::activated), relay, [relay] { relay->Clicked(); });
      root = focusable = w;
      made = std::make_unique<TQtCombo>(traits, parent, relay, w);
      break;
    }
    case TWidgetKind::Memo: {
      auto* w = new TPageMemo(parent, relay);
      w->setLineWrapMode(traits.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      w->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      w->setHorizontalScrollBarPolicy(traits.WordWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
      w->setTabChangesFocus(true);
      root = focusable = w;
      made = std::make_unique<TQtMemo>(traits, parent, relay, w);
      break;
    }
  }
  relay->setParent(root);
  root->setFont(font);
  if (focusable != root) focusable->setFont(font);
  focusable->installEventFilter(relay);
  root->setObjectName(kFormControlName);
  root->hide();
  return made;
}

}  // namespace

// What the layout asks of a widget before it is shown: the same for every
// widget of one kind in one font, so it is measured on one widget.
struct TQtFormWidgetFactory::TMetrics {
  int NaturalHeight = 0;
  int FrameWidth = 0;
  int ScrollBarWidth = 0;
};

struct TQtFormWidgetFactory::TShared {
  QPointer<QWidget> Parent;
  TFontSystem* Fonts = nullptr;
  std::map<QString, TMetrics> Metrics;
  // The widgets made so far by their place in the document: a widget made
  // later goes into the keyboard's order beside its neighbours.
  std::map<int, QPointer<QWidget>> Made;
  int NextSerial = 0;
  TZoom Zoom;
};

namespace {

// A page control's widget, made only once it is first shown or reached by
// the keyboard. A page of thousands of controls would otherwise make, lay
// out and later delete a Qt widget for each, most of them never seen. Until
// then a model keeps the state and answers as the widget would.
class TLazyQtWidget : public TFormWidget {
 public:
  TLazyQtWidget(std::shared_ptr<TQtFormWidgetFactory::TShared> shared, const TWidgetTraits& traits,
                TFormWidgetEvents& events, TQtFormWidgetFactory::TMetrics metrics)
      : shared_(std::move(shared)),
        traits_(traits),
        events_(events),
        metrics_(metrics),
        serial_(shared_->NextSerial++),
        model_(traits, metrics.NaturalHeight, nullptr) {}
  ~TLazyQtWidget() override {
    if (real_) shared_->Made.erase(serial_);
  }

  QWidget* Root() {
    Realize();
    return real_ ? real_->Root() : nullptr;
  }
  // Makes the widget now and hands it the state kept so far.
  void Realize() {
    if (real_ || !shared_->Parent) return;
    real_ = MakeQtWidget(shared_->Parent, *shared_->Fonts, traits_, events_);
    TQtFormWidget& w = *real_;
    shownZoom_ = TZoom();
    FollowZoom();
    if (model_.MaxLength() > 0) w.SetMaxLength(model_.MaxLength());
    if (!model_.Text().empty()) w.SetText(model_.Text());
    if (hasBackground_) w.SetBackground(model_.Background());
    if (model_.Checked()) w.SetChecked(true);
    if (!model_.Items().empty()) {
      w.SetItems(model_.Items());
      w.SetCurrentIndex(model_.CurrentIndex());
      if (traits_.Multiple)
        for (int i = 0; i < model_.ItemCount(); ++i)
          if (model_.IsSelected(i)) w.SetSelected(i, true);
    }
    // Its place in the keyboard's order: after the nearest earlier widget
    // made, or before the nearest later one.
    auto& made = shared_->Made;
    auto next = made.upper_bound(serial_);
    if (next != made.begin() && std::prev(next)->second)
      QWidget::setTabOrder(std::prev(next)->second, w.Root());
    else if (next != made.end() && next->second)
      QWidget::setTabOrder(w.Root(), next->second);
    made[serial_] = w.Root();
    w.SetVisible(model_.Visible());
  }
  TFormWidget& Current() { return real_ ? static_cast<TFormWidget&>(*real_) : model_; }
  const TFormWidget& Current() const { return real_ ? static_cast<const TFormWidget&>(*real_) : model_; }

  // The model keeps the place and size in page pixels; the widget has them
  // on the zoomed view.
  void SetBounds(int left, int top, int width, int height) override {
    model_.SetBounds(left, top, width, height);
    if (real_) FollowZoom();
  }
  void MoveTo(int left, int top) override {
    model_.MoveTo(left, top);
    if (!real_) return;
    if (shownZoom_.Percent() != shared_->Zoom.Percent())
      FollowZoom();
    else
      real_->MoveTo(shownZoom_.ToView(left), shownZoom_.ToView(top));
  }
  void Resize(int width, int height) override {
    model_.Resize(width, height);
    if (!real_) return;
    if (shownZoom_.Percent() != shared_->Zoom.Percent())
      FollowZoom();
    else
      real_->Resize(shownZoom_.ToView(width), shownZoom_.ToView(height));
  }
  void SetVisible(bool visible) override {
    // Shown in the view: made. Parked out of sight for the keyboard: made
    // only when the keyboard can reach it next (Prepare).
    if (visible && !real_ && model_.Left() > TPlacedControl::ParkedLeft) Realize();
    Current().SetVisible(visible);
  }
  void Prepare() override { Realize(); }
  bool HasFocus() const override { return real_ && real_->HasFocus(); }
  void SetFocus() override {
    Realize();
    if (real_) real_->SetFocus();
  }
  // Sizes are the page's: on a zoomed page the widget's own (of its
  // enlarged font) would not do, the measured ones of its kind do.
  int Width() const override { return Unzoomed().Width(); }
  int Height() const override { return Unzoomed().Height(); }
  int NaturalHeight() const override { return Real() ? real_->NaturalHeight() : metrics_.NaturalHeight; }
  int FrameWidth() const override { return Real() ? real_->FrameWidth() : metrics_.FrameWidth; }
  int ScrollBarWidth() const override { return Real() ? real_->ScrollBarWidth() : metrics_.ScrollBarWidth; }
  void SetBackground(TColor color) override {
    hasBackground_ = true;
    Current().SetBackground(color);
  }
  std::string Text() const override { return Current().Text(); }
  void SetText(const std::string& utf8) override { Current().SetText(utf8); }
  void SetMaxLength(int chars) override { Current().SetMaxLength(chars); }
  void ResetCaret() override { Current().ResetCaret(); }
  std::vector<std::string> DisplayedLines() const override {
    // The wrapping is the widget's own: measured on the real one.
    const_cast<TLazyQtWidget*>(this)->Realize();
    return Current().DisplayedLines();
  }
  bool Checked() const override { return Current().Checked(); }
  void SetChecked(bool checked) override { Current().SetChecked(checked); }
  void SetItems(const std::vector<std::string>& utf8) override { Current().SetItems(utf8); }
  int ItemCount() const override { return Current().ItemCount(); }
  int CurrentIndex() const override { return Current().CurrentIndex(); }
  void SetCurrentIndex(int index) override { Current().SetCurrentIndex(index); }
  bool IsSelected(int index) const override { return Current().IsSelected(index); }
  void SetSelected(int index, bool selected) override { Current().SetSelected(index, selected); }
  void ScrollToTop() override { Current().ScrollToTop(); }

 private:
  // The real widget, when it is there and answers in page pixels (the page
  // is not zoomed).
  TQtFormWidget* Real() const { return real_ && shownZoom_.IsNormal() ? real_.get() : nullptr; }
  const TFormWidget& Unzoomed() const { return Real() ? static_cast<const TFormWidget&>(*real_) : model_; }
  // Places, sizes and letters the widget for the zoom now asked for.
  void FollowZoom() {
    const TZoom zoom = shared_->Zoom;
    if (zoom.Percent() != shownZoom_.Percent() || !fontSet_) {
      const QFont font = FontFor(*shared_->Fonts, traits_.Font);
      real_->ApplyZoom(zoom.IsNormal() ? font : ZoomedFont(font, zoom), zoom);
      shownZoom_ = zoom;
      fontSet_ = true;
    }
    real_->SetBounds(zoom.ToView(model_.Left()), zoom.ToView(model_.Top()), zoom.ToView(model_.Width()),
                     zoom.ToView(model_.Height()));
  }

  std::shared_ptr<TQtFormWidgetFactory::TShared> shared_;
  TWidgetTraits traits_;
  TFormWidgetEvents& events_;
  TQtFormWidgetFactory::TMetrics metrics_;
  int serial_;
  TModelWidget model_;
  std::unique_ptr<TQtFormWidget> real_;
  bool hasBackground_ = false;
  TZoom shownZoom_;  // what the real widget is placed and lettered for
  bool fontSet_ = false;
};

// Silent events for the widget measured once per kind and font.
class TNoEvents : public TFormWidgetEvents {
 public:
  void WidgetFocused() override {}
  void WidgetBlurred() override {}
  void WidgetClicked() override {}
  bool WidgetReturnPressed() override { return false; }
};

}  // namespace

TQtFormWidgetFactory::TQtFormWidgetFactory(QWidget* parent, TFontSystem& fonts)
    : shared_(std::make_shared<TShared>()) {
  shared_->Parent = parent;
  shared_->Fonts = &fonts;
}

TQtFormWidgetFactory::~TQtFormWidgetFactory() = default;

void TQtFormWidgetFactory::SetZoom(int percent) { shared_->Zoom = TZoom(percent); }

std::unique_ptr<TFormWidget> TQtFormWidgetFactory::CreateWidget(const TWidgetTraits& traits, TFormWidgetEvents& events) {
  if (!shared_->Parent) return nullptr;
  const QString key = QString::number(int(traits.Kind)) + QLatin1Char(traits.Password ? 'p' : '-') +
                      QLatin1Char(traits.Multiple ? 'm' : '-') + QLatin1Char(traits.WordWrap ? 'w' : '-') +
                      FontFor(*shared_->Fonts, traits.Font).key();
  auto found = shared_->Metrics.find(key);
  if (found == shared_->Metrics.end()) {
    TNoEvents quiet;
    std::unique_ptr<TQtFormWidget> probe = MakeQtWidget(shared_->Parent, *shared_->Fonts, traits, quiet);
    TMetrics m{probe->NaturalHeight(), probe->FrameWidth(), probe->ScrollBarWidth()};
    found = shared_->Metrics.emplace(key, m).first;
  }
  return std::make_unique<TLazyQtWidget>(shared_, traits, events, found->second);
}

QWidget* QtWidgetOf(TFormWidget* widget) {
  auto* w = dynamic_cast<TLazyQtWidget*>(widget);
  return w ? w->Root() : nullptr;
}

bool IsPageFormControl(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w->objectName() == kFormControlName) return true;
  return false;
}

}  // namespace kniga
