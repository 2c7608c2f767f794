// Objects that stand as one marker character in running text and may float
// to a margin: images (in the images layer) and panels.
#pragma once

#include <string>

#include "layout/SectionBase.h"

namespace kniga {

class TFontObj;

class TFloatingObj : public TIDObject {
 public:
  int FTextIndex = 0;
  int FFullHeight = 0;
  int FFullWidth = 0;
  TObjAlign FAlign = oaBottom;
  int FIndentX = 0;
  int FSpaceLeft = 0;
  int FSpaceRight = 0;
  int FSpaceTop = 0;
  int FSpaceBottom = 0;
  int FDrawTop = 0;

  int AnchorY() const override { return FDrawTop; }
  bool Floats() const { return FAlign == oaLeft || FAlign == oaRight; }
  int TotalWidth() const { return FFullWidth + FSpaceLeft + FSpaceRight; }
  int TotalHeight() const { return FFullHeight + FSpaceTop + FSpaceBottom; }

  // Sizes the object before a line layout, for the width available there;
  // run is the font run at the object's marker.
  virtual void SizeForLayout(TSurface& s, int availWidth, TFontObj* run) {}
  // Sizes the object at its natural size for width measuring; answers false
  // when its width is a percentage of the line and so sets no minimum.
  virtual bool SizeNatural(TSurface& s) { return true; }
  // The mouse entered or left the object.
  virtual void SetHover(bool hover) {}
  virtual std::unique_ptr<TFloatingObj> Duplicate(TSectionList* doc) const = 0;
  virtual const char* DumpKind() const { return "object"; }
  // What the object says in words (a picture's ALT text), in the page's
  // code page; empty when it says nothing.
  virtual std::string AltText() const { return {}; }
};

}  // namespace kniga
