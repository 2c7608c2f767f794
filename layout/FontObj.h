// Font runs of a text section: where each font starts, its measured metrics
// and, for links, the four link fonts and the link itself.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutTypes.h"
#include "base/Surface.h"
#include "base/SmallObjectPool.h"
#include "style/Fonts.h"

namespace kniga {

class TSection;

class TFontObj : public TPooled {
 public:
  TFontObj(TSection* section, int start, const ThtFontInfo& font, TFontSystem& fonts);
  ~TFontObj();
  TFontObj(const TFontObj&) = delete;
  TFontObj& operator=(const TFontObj&) = delete;

  // A page holds a run for every change of font, tens of thousands on a
  // large page: the fields are ordered so that none is padded, and the
  // description and metrics are read from the face instead of being copied
  // into each run.
  TSection* Section;
  // Normal, visited, hover, visited and hovered; only for link runs.
  // Shared: the links of a page mostly have the same four fonts.
  std::shared_ptr<const std::array<ThtFontInfo, 4>> LinkFonts;
  FontRef Face;  // made for the run's description, which it keeps
  TColor Color = clBlack;
  TColor BgColor = NoColor;
  int Pos;  // buffer index where the run begins
  bool Visited = false;
  bool Hover = false;
  TScriptState SScript = TScriptState::None;
  bool InLinkList = false;  // listed in the document's LinkList

  const TFontDesc& Desc() const;
  ThtFontInfo Font() const { return {Desc(), Color, BgColor}; }
  int FontHeight() const { return Face->Metrics().Height + Face->Metrics().ExternalLeading; }  // line height
  int TmHeight() const { return Face->Metrics().Height; }
  int TmMaxCharWidth() const { return Face->Metrics().MaxCharWidth; }
  int Overhang() const { return Face->Metrics().Overhang; }
  int Descent() const { return Face->Metrics().Descent; }

  // The link the run belongs to; most runs have none and store none.
  const TUrlTarget& UrlTarget() const;
  void SetUrlTarget(const TUrlTarget& link);

  std::unique_ptr<TFontObj> Clone(TSection* section) const;
  void SetFont(const ThtFontInfo& font);
  void SetVisited(bool visited);
  void SetHover(bool hover);
  // Hover for the whole link: this run and its neighbours in the document's
  // link list that carry the same link number.
  void SetLinkHover(std::vector<TFontObj*>& linkList, bool hover);
  const std::string& LinkUrl() const { return UrlTarget().Url; }
  bool IsLink() const { return link_ && !link_->Url.empty(); }

 private:
  void TakeLinkVariant();
  TFontSystem* fonts_;
  std::unique_ptr<TUrlTarget> link_;
};

class TFontList {
 public:
  TPoolVector<std::unique_ptr<TFontObj>>& Items() { return items_; }
  const TPoolVector<std::unique_ptr<TFontObj>>& Items() const { return items_; }
  int Count() const { return int(items_.size()); }
  TFontObj* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  void Add(std::unique_ptr<TFontObj> run) { items_.push_back(std::move(run)); }
  // The run in force at a buffer index: the last whose start is <= index.
  TFontObj* RunAt(int index) const;
  int RunIndexAt(int index) const;
  const FontRef& FontAt(int index, int& overhang) const;
  // Characters from index to the next run's start (to length for the last).
  int RunRemaining(int index, int length) const;

 private:
  TPoolVector<std::unique_ptr<TFontObj>> items_;
};

}  // namespace kniga
