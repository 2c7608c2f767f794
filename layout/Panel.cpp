/*
 * Makes panel objects from a tag's attributes or from another panel and ties them to the host of
 * their document. Register gets a control from the host and enters the panel in Doc->PanelList;
 * only then does PanelCreated let the host adjust it. The destructor undoes this by telling the
 * host and leaving the list, so Doc has to outlive its panels. With a null Doc the panel keeps its
 * data and size but has no dealings with a host.
 */
#include "layout/Panel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "base/StringHelpers.h"

namespace kniga {

namespace {

// The casts matter because the character tests are undefined for negative char values. "_p1"
// passes, "1p" does not, and a refused name leaves Name as it was.
bool IsValidName(const std::string& s) {
  if (s.empty() || !(std::isalpha(uint8_t(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(uint8_t(c)) || c == '_'; });
}

// The sign is dropped and the result capped: -6 gives 6, and 90 gives 40.
int Space(const TAttribute& a) { return std::min(std::abs(a.IntValue), 40); }

}  // namespace

TPanelObj::TPanelObj(TSectionList* doc, const TAttributeList& attrs, int textIndex) : Doc(doc) {
  FTextIndex = textIndex;
  FAlign = oaBottom;
  FSpaceLeft = FSpaceRight = 3;
  FSpaceTop = FSpaceBottom = 0;
  for (const TAttribute& a : attrs) {
    switch (a.Symbol) {
      case syName:
        if (IsValidName(a.StrValue)) Name = a.StrValue;
        break;
      case sySrc:
        Source = a.StrValue;
        break;
      case syAlt:
        AltText = a.StrValue;
        break;
      case syAlign: {
        const std::string v = UpperAscii(a.StrValue);
        if (v == "TOP") FAlign = oaTop;
        else if (v == "MIDDLE" || v == "ABSMIDDLE") FAlign = oaMiddle;
        else if (v == "LEFT") FAlign = oaLeft;
        else if (v == "RIGHT") FAlign = oaRight;
        else FAlign = oaBottom;
        break;
      }
      case syWidth:
        if (a.IntValue > 0) PanelWidth = std::min(a.IntValue, MaxSide);
        break;
      case syHeight:
        if (a.IntValue > 0) PanelHeight = std::min(a.IntValue, MaxSide);
        break;
      case syType:
        Type = a.StrValue;
        break;
      case syHspace:
        FSpaceLeft = FSpaceRight = Space(a);
        break;
      case syVspace:
        FSpaceTop = FSpaceBottom = Space(a);
        break;
      default:
        break;
    }
  }
  Register();
  if (Doc) Doc->Host().PanelCreated(Name, Type, Source, *this);
  // Runs after the hook, so that a size set there is limited and reaches the full width and
  // height.
  ApplyPanelSize();
}

// The copy asks the host for a control of its own instead of sharing the source's, and starts with
// no placed top.
TPanelObj::TPanelObj(TSectionList* doc, const TPanelObj& src)
    : TFloatingObj(src), Doc(doc), AltText(src.AltText), Name(src.Name), Source(src.Source),
      Type(src.Type), PanelWidth(src.PanelWidth), PanelHeight(src.PanelHeight) {
  FDrawTop = 0;
  Register();
  if (Doc) Doc->Host().PanelCreated(Name, Type, Source, *this);
}

void TPanelObj::Register() {
  if (!Doc) return;
  Panel = Doc->Host().CreatePanelControl();
  // The host may give no control; the panel is listed all the same.
  if (Panel) {
    Panel->MoveTo(PanelLeft, PanelTop);
    Panel->SetVisible(true);
  }
  Doc->PanelList.push_back(this);
}

TPanelObj::~TPanelObj() {
  if (!Doc) return;
  Doc->Host().PanelDestroyed(*this);
  auto& list = Doc->PanelList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Applied again at each layout, so a size changed since the last one is taken up.
void TPanelObj::SizeForLayout(TSurface&, int, TFontObj*) { ApplyPanelSize(); }

void TPanelObj::ApplyPanelSize() {
  // The host may have set any size in the create hook.
  PanelWidth = std::clamp(PanelWidth, 0, MaxSide);
  PanelHeight = std::clamp(PanelHeight, 0, MaxSide);
  FFullWidth = PanelWidth;
  FFullHeight = PanelHeight;
}

std::unique_ptr<TFloatingObj> TPanelObj::Duplicate(TSectionList* doc) const {
  return std::make_unique<TPanelObj>(doc, *this);
}

}  // namespace kniga
