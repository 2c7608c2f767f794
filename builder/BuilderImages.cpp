// Inline images, image maps and panels.
//
// Inside PRE the open preformatted section takes the object after its
// pending text, and reading goes on with the current character, so nothing
// further is read here.
#include <memory>

#include "images/ImageMap.h"
#include "images/ImageObj.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"
#include "base/StringHelpers.h"

namespace kniga {

namespace {

// A map not closed within this many foreign symbols is dropped.
constexpr int MaxMapStrays = 3;

}  // namespace

void THtmlBuilder::DoImage(bool inPre) {
  if (inPre) {
    FlushPreToken();
    if (!CurSection) OpenPreSection();
  } else {
    EnsureSection();
  }
  PushTag("img");
  TFloatingObj* obj = CurSection->AddImage(R.Attributes, CurCell, R.TagStartPos);
  if (auto* image = dynamic_cast<TImageObj*>(obj)) image->ApplyStyle(Top());
  PopProps("img");
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoPanel(bool inPre) {
  if (inPre) {
    FlushPreToken();
    if (!CurSection) OpenPreSection();
  } else {
    EnsureSection();
  }
  PushTag("panel");
  CurSection->AddPanel(R.Attributes, R.TagStartPos);
  PopProps("panel");
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoMap(bool inPre) {
  auto map = std::make_unique<TMapItem>();
  if (const TAttribute* name = R.Attributes.Find(syName)) map->FKey = UpperAscii(name->StrValue);
  GetSymbol();
  int strays = 0;
  while (Sy() != syMapEnd && Sy() != syEof && strays < MaxMapStrays) {
    if (Sy() == syArea) map->AddArea(R.Attributes);
    else if (Sy() != syText) ++strays;
    GetSymbol();
  }
  if (Sy() != syMapEnd) return;  // dropped; what stopped it is read by the caller
  if (strays < MaxMapStrays && CurDoc) CurDoc->MapList.push_back(std::move(map));
  if (!inPre) GetSymbol();
}

}  // namespace kniga
