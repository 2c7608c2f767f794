// A document's style sheet: rules keyed by selector, each a TProperties
// holding only what the rule sets.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/Surface.h"
#include "style/Properties.h"
#include "style/StyleMetrics.h"

namespace kniga {

// Keys compare without regard to ASCII case, so that every key beginning
// with a given prefix sits in one run starting at the prefix's own place.
struct TCaseLessKey {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

class TStyleList {
 public:
  using TRules = std::multimap<std::string, std::unique_ptr<TProperties>, TCaseLessKey>;

  // The metrics take the resolution of `fonts` (96 without one).
  explicit TStyleList(TFontSystem* fonts = nullptr);

  // Frees the rules and restarts the numbering of contextual keys.
  void Clear();
  // Empties the list and makes the viewer's default rules; sets the default
  // font size the font-size keywords refer to, and takes the font system's
  // resolution again.
  void Initialize(const std::string& fontName, const std::string& preFontName, double fontSize,
                  TColor fontColor, TColor hotSpotColor, TColor visitedColor, TColor overLinkColor,
                  bool underlineLinks, uint8_t charset, int marginHeight, int marginWidth);

  // Sets one property (CSS name and value text) of the rule `selector`,
  // creating the rule; unknown property names are ignored.
  void AddModifyProp(std::string_view selector, std::string_view propName, std::string_view value);
  // Recolours the rule "::" + name when it exists (BODY's LINK, VLINK...).
  void SetLinkColor(std::string_view name, TColor color);
  // A new rule under `key` with a copy of the 42 values of `props`.
  TProperties& AddDuplicate(std::string_view key, const TProperties& props);

  // The key of a contextual selector "a b c": "c 2<seq>b a ".
  std::string ContextKey(std::string_view selector);

  // The first rule with exactly this key (case-blind), or nullptr.
  const TProperties* Find(std::string_view key) const;
  // The "default" rule, or nullptr before Initialize.
  const TProperties* DefaultProps() const { return Find("default"); }
  const TRules& Rules() const { return *rules_; }
  // Changes whenever a rule is added or the list is cleared (not when a
  // rule's values change): what was looked up in the rules before is stale.
  // Unique in the process: lists with the same generation share their rules.
  uint64_t Generation() const { return generation_; }
  int Count() const { return int(rules_->size()); }

  // What this document's lengths and font sizes are converted with; the
  // property entries of its parses and its sections refer to it.
  const TStyleMetrics& Metrics() const { return metrics_; }

  // Limits that keep a hostile or broken sheet from exhausting memory or
  // time; real sheets stay far below them. Past a limit further rules or
  // values are dropped.
  static constexpr int MaxRules = 50000;
  static constexpr long long MaxStoredBytes = 256LL << 20;
  static constexpr long long MaxPropCalls = 4000000;
  static constexpr int MaxSelectorsPerRule = 256;

  // True once a limit is reached: nothing more will be stored.
  bool Full() const { return propCalls_ > MaxPropCalls || storedBytes_ > MaxStoredBytes; }

  int SeqCounter = 10;
  // Set once a rule mentions ":hover": links must then be redrawn when the
  // mouse is over them. OnHover tells the owning document at once.
  bool HoverSeen = false;
  std::function<void()> OnHover;
  TFontSystem* Fonts;

 private:
  TProperties* RuleFor(std::string_view key);
  // The rules, to be changed: a list still sharing them copies them first.
  TRules& Own();
  // A rule with the values of `rule`, under `tag`.
  std::unique_ptr<TProperties> CopyOf(const TProperties& rule, std::string_view tag) const;
  // The default rules are the same for every page read with the same
  // settings, and making them writes tens of kilobytes: the lists of one
  // thread share the last ones made until a page's own styles change them.
  std::shared_ptr<TRules> rules_;
  TStyleMetrics metrics_;
  uint64_t generation_ = 0;
  // The rule of the last AddModifyProp: the declarations of one block all
  // go to the same few keys.
  std::string lastKey_;
  TProperties* lastRule_ = nullptr;
  long long storedBytes_ = 0;
  long long propCalls_ = 0;
};

}  // namespace kniga
