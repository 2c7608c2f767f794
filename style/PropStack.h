// The stack of computed properties kept while a page is read: one entry per
// open element, each inheriting from the one below and receiving the
// matching style rules, its inline style and, weaker, its HTML attributes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Surface.h"
#include "style/Properties.h"
#include "style/StyleList.h"

namespace kniga {

class TCascadeCache;

class TPropStack {
 public:
  explicit TPropStack(TFontSystem& fonts);
  ~TPropStack();
  TPropStack(const TPropStack&) = delete;
  TPropStack& operator=(const TPropStack&) = delete;

  // Empties the stack (the end of a parse).
  void Clear();
  // Empties the stack and pushes the base entry, a copy of the style list's
  // "default" rule with the tag "default"; later pushes take their rules
  // from `styles`, which must outlive the parse.
  void Start(TStyleList& styles);

  // Pushes an entry for an element; tag, class and id lower-case. The entry
  // keeps the inline properties alive. Always true.
  bool PushProps(std::string_view tag, std::string_view cls = {}, std::string_view id = {},
                 TProperties* inlineProps = nullptr, std::string_view pseudo = {});
  bool PushProps(std::string_view tag, std::string_view cls, std::string_view id,
                 std::shared_ptr<TProperties> inlineProps, std::string_view pseudo = {});
  // Removes the nearest open entry with this tag (never the base entry) and
  // re-derives the entries that were above it.
  void PopProps(std::string_view tag);
  // Removes the top entry unless only the base entry is left.
  void PopTop();
  // Re-derives the entries above `index` after its values changed.
  void UpdateAbove(int index);

  int Count() const { return int(entries_.size()); }
  int TopIndex() const { return Count() - 1; }
  TProperties& Last() { return *entries_.back(); }
  TProperties& operator[](int index) { return *entries_[size_t(index)]; }
  const TProperties& operator[](int index) const { return *entries_[size_t(index)]; }

  TFontSystem& Fonts() { return fonts_; }
  TStyleList* Styles() const { return styles_; }
  // The style list's metrics, which every entry converts with; before Start,
  // the font system's resolution and the standard default size.
  const TStyleMetrics& Metrics() const { return styles_ ? styles_->Metrics() : ownMetrics_; }

  // Builds the four link fonts of the entry at `index` (normal, visited,
  // hover, visited and hovered) from temporary entries that run the cascade
  // with those pseudo-classes.
  void BuildLinkFonts(int index);

 private:
  friend void AssignProps(TPropStack& stack, int index, std::string_view tag,
                          std::shared_ptr<TProperties> inlineProps, std::string_view pseudo, std::string_view id,
                          std::string_view cls);
  // The rules each element kind receives, kept for the thread.
  static TCascadeCache& Cascade();
  // A fresh entry; `inheriting`: Inherit fills its values next.
  std::unique_ptr<TProperties> NewEntry(bool inheriting = false);
  // Keeps a removed entry for the next NewEntry.
  void Recycle(std::unique_ptr<TProperties> entry);
  void EraseEntries(int from, int to);

  // The link variants last worked out, with what they depend on when no
  // contextual rule and no inline style takes part: the values of the link's
  // own entry and the rules of its kind. The links of a page mostly stand in
  // the same surroundings, and each set costs three cascades.
  struct TLinkVariants {
    const TStyleList* Styles = nullptr;
    uint64_t Generation = 0;
    std::string Tag, Class, ID;
    std::array<TPropValue, PropCount> Props;
    TColor FontBG = NoColor;
    uint8_t Charset = 0;
    int EmSize = 0;
    std::array<ThtFontInfo, 3> Fonts;  // visited, hover, visited and hovered
  };
  // Whether the variants of this entry can be taken from, and kept in, the
  // list above.
  bool LinkVariantsReusable(const TProperties& e);
  const TLinkVariants* FindLinkVariants(const TProperties& e) const;
  void KeepLinkVariants(const TProperties& e, const TFontInfoArray& fonts);

  TFontSystem& fonts_;
  TStyleMetrics ownMetrics_;
  TStyleList* styles_ = nullptr;
  std::vector<TLinkVariants> linkVariants_;  // most recent first
  std::vector<std::unique_ptr<TProperties>> entries_;
  // Every element pushes an entry and most pop one soon after: entries are
  // reused rather than allocated anew, up to a bound.
  std::vector<std::unique_ptr<TProperties>> spare_;
};

// The cascade for the entry at `index`, which has just inherited from the
// entry below it: the matching rules from weakest to strongest, contextual
// rules, the inline properties, then the font size in points. Records tag,
// class, id, pseudo-class and inline properties in the entry and, for
// "link", its link fonts.
void AssignProps(TPropStack& stack, int index, std::string_view tag, std::shared_ptr<TProperties> inlineProps,
                 std::string_view pseudo, std::string_view id, std::string_view cls);

}  // namespace kniga
