/*
 * Switches font runs between their link looks and finds the run in force at a buffer index.
 * SetVisited and SetHover change a flag, TakeLinkVariant picks the matching entry of the shared
 * LinkFonts, and SetFont then replaces the face and both colours. The lookups of the list all rest
 * on RunIndexAt, which needs the runs in ascending Pos order.
 */
#include "layout/FontObj.h"

#include <algorithm>

#include "layout/Section.h"
#include "layout/SectionList.h"

namespace kniga {

TFontObj::TFontObj(TSection* section, int start, const ThtFontInfo& font, TFontSystem& fonts)
    : Section(section), Face(fonts.CreateFont(font.Desc)), Color(font.Color), BgColor(font.BGColor), Pos(start),
      fonts_(&fonts) {}

// ActiveLink and LinkList hold plain pointers, so the run takes itself out of both. Section is
// read here and must therefore outlive its runs or be null.
TFontObj::~TFontObj() {
  TSectionList* doc = Section ? Section->Doc : nullptr;
  if (!doc) return;
  if (doc->ActiveLink == this) doc->ActiveLink = nullptr;
  if (InLinkList) {
    auto& list = doc->LinkList;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

const TFontDesc& TFontObj::Desc() const {
  static const TFontDesc none;
  return Face ? Face->Desc() : none;
}

void TFontObj::SetFont(const ThtFontInfo& font) {
  Face = fonts_->CreateFont(font.Desc);
  Color = font.Color;
  BgColor = font.BGColor;
}

std::unique_ptr<TFontObj> TFontObj::Clone(TSection* section) const {
  // InLinkList stays false in the copy; code that lists the copy must set it, or the destructor
  // will leave a dangling pointer in the list.
  auto r = std::make_unique<TFontObj>(section, Pos, Font(), *fonts_);
  r->LinkFonts = LinkFonts;
  r->Visited = Visited;
  r->Hover = Hover;
  r->SScript = SScript;
  if (link_) r->link_ = std::make_unique<TUrlTarget>(*link_);
  return r;
}

const TUrlTarget& TFontObj::UrlTarget() const {
  static const TUrlTarget none;
  return link_ ? *link_ : none;
}

void TFontObj::SetUrlTarget(const TUrlTarget& link) {
  if (link.Url.empty() && link.Target.empty() && link.ID == 0)
    link_.reset();
  else if (link_)
    *link_ = link;
  else
    link_ = std::make_unique<TUrlTarget>(link);
}

void TFontObj::TakeLinkVariant() {
  if (!LinkFonts) return;
  // A visited run under the mouse takes entry 1 + 2 = 3.
  SetFont((*LinkFonts)[(Visited ? 1 : 0) + (Hover ? 2 : 0)]);
}

void TFontObj::SetVisited(bool visited) {
  if (visited == Visited) return;
  Visited = visited;
  TakeLinkVariant();
}

void TFontObj::SetHover(bool hover) {
  if (hover == Hover) return;
  Hover = hover;
  TakeLinkVariant();
}

void TFontObj::SetLinkHover(std::vector<TFontObj*>& linkList, bool hover) {
  SetHover(hover);
  auto it = std::find(linkList.begin(), linkList.end(), this);
  if (it == linkList.end()) return;
  const size_t i = size_t(it - linkList.begin());
  // One link may span several adjacent runs, so the scan goes both ways from this run and stops at
  // the first other ID.
  for (size_t j = i + 1; j < linkList.size() && linkList[j]->UrlTarget().ID == UrlTarget().ID; ++j)
    linkList[j]->SetHover(hover);
  for (size_t j = i; j > 0 && linkList[j - 1]->UrlTarget().ID == UrlTarget().ID; --j)
    linkList[j - 1]->SetHover(hover);
}

int TFontList::RunIndexAt(int index) const {
  // Runs are in increasing start order; the first starts at 0. Most
  // sections have one run, and layout asks for every piece of text.
  if (items_.size() <= 1) return items_.empty() ? -1 : 0;
  // With runs starting at 0, 5 and 12, index 7 finds the run at 12 and steps back to run 1.
  auto it = std::upper_bound(items_.begin(), items_.end(), index,
                             [](int i, const std::unique_ptr<TFontObj>& r) { return i < r->Pos; });
  if (it == items_.begin()) return items_.empty() ? -1 : 0;
  return int(it - items_.begin()) - 1;
}

TFontObj* TFontList::RunAt(int index) const {
  const int i = RunIndexAt(index);
  return i < 0 ? nullptr : items_[size_t(i)].get();
}

const FontRef& TFontList::FontAt(int index, int& overhang) const {
  static const FontRef none;
  TFontObj* r = RunAt(index);
  overhang = r ? r->Overhang() : 0;
  return r ? r->Face : none;
}

int TFontList::RunRemaining(int index, int length) const {
  const int i = RunIndexAt(index);
  if (i < 0 || i + 1 >= int(items_.size())) return length - index;
  return items_[size_t(i) + 1]->Pos - index;
}

}  // namespace kniga
