// The viewer's side of page forms: widgets on the paint panel, and the
// submissions and clicks handed on to the host once the event that caused
// them is over (the host may then replace the page and its controls).
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "forms/FormControls.h"
#include "layout/SectionList.h"
#include "platform/QtFontSystem.h"
#include "platform/QtFormWidgets.h"
#include "viewer/DocViewer.h"

namespace kniga {

void TDocViewer::SubmitForm(const std::string& action, const std::string& target, const std::string& encType,
                            const std::string& method, std::vector<std::string> results) {
  if (!OnFormSubmit) return;
  QTimer::singleShot(0, this, [this, action, target, encType, method, results = std::move(results)] {
    try {
      if (OnFormSubmit) OnFormSubmit(this, action, target, encType, method, results);
    } catch (const std::exception& e) {
      Report(e);
    }
  });
}

void TDocViewer::ObjectClick(TInlineControl& control, const std::string& onClick) {
  auto* ctl = dynamic_cast<TFormControlObj*>(&control);
  if (!OnObjectClick || !ctl) return;
  QTimer::singleShot(0, this, [this, ctl, onClick] {
    // The click may have replaced the page: only a control still on it is
    // reported, and it is looked for before it is touched.
    const auto& list = doc_->FormControlList;
    if (std::none_of(list.begin(), list.end(),
                     [ctl](TPlacedControl* p) { return static_cast<TFormControlObj*>(p) == ctl; }))
      return;
    try {
      if (OnObjectClick) OnObjectClick(this, ctl, onClick);
    } catch (const std::exception& e) {
      Report(e);
    }
  });
}

}  // namespace kniga
