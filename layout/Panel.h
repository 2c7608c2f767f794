// A floating panel: a host-supplied control that stands in running text
// like an image and may float to a margin.
#pragma once

#include <memory>
#include <string>

#include "layout/DocParts.h"
#include "layout/FloatingObj.h"

namespace kniga {

class TAttributeList;

class TPanelObj : public TFloatingObj {
 public:
  TPanelObj(TSectionList* doc, const TAttributeList& attrs, int textIndex);
  TPanelObj(TSectionList* doc, const TPanelObj& src);
  ~TPanelObj() override;

  // No side of a panel exceeds this, whatever a page or a host asks.
  static constexpr int MaxSide = 32767;

  TSectionList* Doc;
  bool ShownInPaint = false;
  std::string AltText;
  std::string Name;
  std::string Source;
  std::string Type;
  std::unique_ptr<TPlacedControl> Panel;
  // The control's current size and place; hosts may change the size in the
  // create hook.
  int PanelWidth = 30;
  int PanelHeight = 20;
  int PanelLeft = -400;
  int PanelTop = -400;

  void SizeForLayout(TSurface& s, int availWidth, TFontObj* run) override;
  // Takes PanelWidth and PanelHeight (kept within MaxSide) as the size in the text.
  void ApplyPanelSize();
  std::unique_ptr<TFloatingObj> Duplicate(TSectionList* doc) const override;
  const char* DumpKind() const override { return "panel"; }

 private:
  void Register();
};

}  // namespace kniga
