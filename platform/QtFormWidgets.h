// The Qt widgets behind page form controls: a one-line edit, a push button,
// a check box, a radio button on its own small panel, a list box, a
// drop-down list and a multi-line memo, made on the viewer's paint panel.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "forms/FormWidget.h"

namespace kniga {

class TFontSystem;

class TQtFormWidgetFactory : public TFormWidgetFactory {
 public:
  // Widgets are children of parent; fonts come from the document's font
  // system, so a control shows the face its text beside it shows.
  // A widget is made when its control is first shown or reached by the
  // keyboard; until then it answers from the state it keeps.
  TQtFormWidgetFactory(QWidget* parent, TFontSystem& fonts);
  ~TQtFormWidgetFactory() override;
  std::unique_ptr<TFormWidget> CreateWidget(const TWidgetTraits& traits, TFormWidgetEvents& events) override;
  // The page zoom in percent. The engine keeps placing and sizing controls
  // in page pixels; their widgets are placed, sized and lettered for the
  // zoomed view, each when it is next placed or sized.
  void SetZoom(int percent);

  struct TMetrics;
  struct TShared;

 private:
  // Shared with the widgets, which may outlive the factory.
  std::shared_ptr<TShared> shared_;
};

// The Qt widget behind a form widget made by the factory (made now if it
// was not yet), or null.
QWidget* QtWidgetOf(TFormWidget* widget);

// Whether w is the widget of a page's form control or lies inside one: the
// editing and moving keys typed there are the control's, not the page's.
bool IsPageFormControl(const QWidget* w);

}  // namespace kniga
