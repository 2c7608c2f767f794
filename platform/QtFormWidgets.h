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
  TQtFormWidgetFactory(QWidget* parent, TFontSystem& fonts) : parent_(parent), fonts_(fonts) {}
  std::unique_ptr<TFormWidget> CreateWidget(const TWidgetSpec& spec, TFormWidgetEvents& events) override;

 private:
  QPointer<QWidget> parent_;
  TFontSystem& fonts_;
};

// The Qt widget behind a form widget made by the factory, or null.
QWidget* QtWidgetOf(TFormWidget* widget);

}  // namespace kniga
