// The widgets behind the panels of a page, which a host fills.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "layout/Panel.h"
#include "layout/SectionList.h"
#include "viewer/DocViewer.h"
#include "viewer/PaintPanel.h"

namespace kniga {

namespace {

// Panel widgets whose panels are gone, deleted together once the event that
// let them go is over (a host button inside a panel may open another page).
// One deferred deletion for all of them: a page of many panels must not cost
// one trip through the posted-event queue per widget.
class TPanelGraveyard : public QObject {
 public:
  explicit TPanelGraveyard(QObject* parent) : QObject(parent) {}
  ~TPanelGraveyard() override {
    for (QPointer<QWidget>& w : widgets_) delete w.data();
  }
  void Add(QWidget* w) { widgets_.emplace_back(w); }

 private:
  std::vector<QPointer<QWidget>> widgets_;
};

// The widget behind a panel of the page. It is handed to the document, which
// places it on every paint; the host fills it in OnPanelCreate.
class TPanelWidget : public TPlacedControl {
 public:
  // zoom is the viewer's, which outlives its document's panels.
  TPanelWidget(QWidget* parent, const TZoom& zoom, std::function<void(QWidget*)> bury)
      : widget_(new QWidget(parent)), zoom_(zoom), bury_(std::move(bury)) {
    widget_->setObjectName("kniga-panel");
    widget_->hide();
  }
  ~TPanelWidget() override {
    if (widget_) {
      widget_->hide();
      bury_(widget_);
    }
  }
  void MoveTo(int x, int y) override {
    if (widget_) widget_->move(zoom_.ToView(x), zoom_.ToView(y));
  }
  void SetVisible(bool visible) override {
    if (widget_) widget_->setVisible(visible);
  }
  bool HasFocus() const override {
    const QWidget* f = QApplication::focusWidget();
    return widget_ && f && (f == widget_ || widget_->isAncestorOf(f));
  }
  QWidget* Widget() const { return widget_; }

 private:
  QPointer<QWidget> widget_;
  const TZoom& zoom_;
  std::function<void(QWidget*)> bury_;
};

}  // namespace

// Panels get a widget only when a handler is there to fill it; an unfilled
// panel is an empty place in the text either way.
std::unique_ptr<TPlacedControl> TDocViewer::CreatePanelControl() {
  if (!OnPanelCreate) return nullptr;
  return std::make_unique<TPanelWidget>(paintPanel_, zoom_, [this](QWidget* w) {
    if (!panelGraveyard_) {
      auto* graveyard = new TPanelGraveyard(this);
      graveyard->deleteLater();
      panelGraveyard_ = graveyard;
    }
    static_cast<TPanelGraveyard*>(panelGraveyard_.data())->Add(w);
  });
}

void TDocViewer::PanelCreated(const std::string& name, const std::string& type, const std::string& src,
                              TPanelObj& panel) {
  if (OnPanelCreate) OnPanelCreate(this, name, type, src, panel);
  SizePanelWidget(panel);
}

// Raised while the document lets the panel go (inside a destructor): a
// failing handler is reported here, it cannot be allowed to leave.
void TDocViewer::PanelDestroyed(TPanelObj& panel) noexcept {
  try {
    if (OnPanelDestroy) OnPanelDestroy(this, panel);
  } catch (const std::exception& e) {
    Report(e);
  } catch (...) {
    Report(std::runtime_error("OnPanelDestroy failed"));
  }
}

QWidget* TDocViewer::PanelWidget(const TPanelObj& panel) {
  const auto* placed = dynamic_cast<const TPanelWidget*>(panel.Panel.get());
  return placed ? placed->Widget() : nullptr;
}

void TDocViewer::SizePanels() {
  for (TPanelObj* panel : doc_->PanelList) SizePanelWidget(*panel);
}

void TDocViewer::SizePanelWidget(const TPanelObj& panel) const {
  if (QWidget* w = PanelWidget(panel))
    w->resize(zoom_.ToView(std::clamp(panel.PanelWidth, 0, TPanelObj::MaxSide)),
              zoom_.ToView(std::clamp(panel.PanelHeight, 0, TPanelObj::MaxSide)));
}
}  // namespace kniga
