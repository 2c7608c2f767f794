/*
 * Holds the style rules of a document in a map sorted by selector key, ignoring case, and fills it
 * with the built-in defaults. Lists may share one map: code that changes rules goes through Own,
 * directly or by way of RuleFor, and Own copies the map first when another holder has it. The
 * generation number tells callers when results looked up earlier have gone stale. Initialize
 * starts a list by clearing it and loading the defaults; AddModifyProp then adds a sheet's
 * declarations, within limits on calls and stored bytes.
 */
#include "style/StyleList.h"

#include <atomic>

#include "style/Colors.h"
#include "style/StyleText.h"

namespace kniga {

namespace {

// Generations are unique in the process: two lists share a generation only
// while they share their rules, so what was looked up under one holds for
// the other.
uint64_t NextGeneration() {
  static std::atomic<uint64_t> last{0};
  // fetch_add returns the old value, so the first generation is 1 and 0 is not handed out at the
  // start. Only uniqueness matters, so relaxed ordering is enough.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// Compares as unsigned bytes, so characters above 127 sort after ASCII instead of before it. When
// one key is the start of the other the shorter comes first: "p" before "PRE".
bool TCaseLessKey::operator()(std::string_view a, std::string_view b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(LowerChar(a[i]));
    const unsigned char y = static_cast<unsigned char>(LowerChar(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

TStyleList::TStyleList(TFontSystem* fonts)
    : Fonts(fonts), rules_(std::make_shared<TRules>()), metrics_(fonts ? fonts->PixelsPerInch() : 96) {}

void TStyleList::Clear() {
  // The map is emptied in place only when this list is its sole holder; otherwise the other
  // holders would lose their rules too.
  if (rules_.use_count() == 1)
    rules_->clear();
  else
    rules_ = std::make_shared<TRules>();
  generation_ = NextGeneration();
  // The remembered rule has gone with the old map, so RuleFor must not return it.
  lastRule_ = nullptr;
  // Starting at 10 keeps the numbers two digits long up to 99, so inside a ContextKey they sort as
  // text in the order they were given.
  SeqCounter = 10;
  storedBytes_ = 0;
  propCalls_ = 0;
}

const TProperties* TStyleList::Find(std::string_view key) const {
  auto it = rules_->lower_bound(key);
  // lower_bound gives the first key not less than the one sought; if the sought key is less than
  // that one, it is absent.
  if (it == rules_->end() || TCaseLessKey()(key, it->first)) return nullptr;
  return it->second.get();
}

// The set flags are not carried over, as CopyValuesFrom leaves them out; Own copies them itself.
std::unique_ptr<TProperties> TStyleList::CopyOf(const TProperties& rule, std::string_view tag) const {
  auto copy = std::make_unique<TProperties>(Fonts);
  copy->CopyValuesFrom(rule);
  copy->PropTag = tag;
  return copy;
}

// Must run before a rule is written. Pointers and iterators taken earlier may still refer to the
// shared map, so look the rule up again in the result.
TStyleList::TRules& TStyleList::Own() {
  if (rules_.use_count() > 1) {
    auto copy = std::make_shared<TRules>();
    for (const auto& [key, rule] : *rules_) {
      // The source is walked in key order, so each entry belongs at the end and the hint saves a
      // search.
      std::unique_ptr<TProperties> p = CopyOf(*rule, rule->PropTag);
      p->PropSet = rule->PropSet;
      copy->emplace_hint(copy->end(), key, std::move(p));
    }
    rules_ = std::move(copy);
    // It points into the map the other holders keep; writing through it would change their rules.
    lastRule_ = nullptr;
    generation_ = NextGeneration();
  }
  return *rules_;
}

// Finds the rule or creates an empty one, and returns null when a new one would exceed MaxRules.
// Existing rules can still be changed at that limit.
TProperties* TStyleList::RuleFor(std::string_view key) {
  // This shortcut skips Own, so lastRule_ has to be null whenever the map may be shared. It
  // compares case exactly; another spelling takes the full search below.
  if (lastRule_ && key == lastKey_) return lastRule_;
  TRules& rules = Own();
  if (auto it = rules.lower_bound(key); it != rules.end() && !TCaseLessKey()(key, it->first)) {
    lastKey_ = key;
    lastRule_ = it->second.get();
    return lastRule_;
  }
  if (int(rules.size()) >= MaxRules) return nullptr;
  // An estimate, not a measurement: a key of 10 characters counts as 2068 bytes.
  storedBytes_ += static_cast<long long>(key.size()) * 2 + 2048;
  auto props = std::make_unique<TProperties>(Fonts);
  props->PropTag = key;
  // Taken before the move empties props; the object itself stays where it is when its owner moves
  // into the map.
  TProperties& ref = *props;
  rules.emplace(std::string(key), std::move(props));
  generation_ = NextGeneration();
  lastKey_ = key;
  lastRule_ = &ref;
  return &ref;
}

TProperties& TStyleList::AddDuplicate(std::string_view key, const TProperties& props) {
  std::unique_ptr<TProperties> copy = CopyOf(props, key);
  TProperties& ref = *copy;
  Own().emplace(std::string(key), std::move(copy));
  generation_ = NextGeneration();
  return ref;
}

void TStyleList::SetLinkColor(std::string_view name, TColor color) {
  std::string key = "::";
  key += name;
  // Tested before Own, so that a missing rule does not cost a copy of a shared map.
  if (!Find(key)) return;
  TRules& rules = Own();
  rules.lower_bound(key)->second->SetValue(piColor, ColorValue(color));
  // Link fonts worked out before are kept by generation.
  generation_ = NextGeneration();
}

// Puts the last part first, then the number of ancestors and a sequence number, then the ancestors
// from the inside out. With SeqCounter at 12, "table td p" becomes "p 212td table ". A blank
// selector gives an empty key and uses up no number.
std::string TStyleList::ContextKey(std::string_view selector) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  while (pos < selector.size()) {
    size_t sp = selector.find(' ', pos);
    if (sp == std::string_view::npos) sp = selector.size();
    if (sp > pos) parts.push_back(selector.substr(pos, sp - pos));
    pos = sp + 1;
  }
  if (parts.empty()) return std::string();
  std::string key(parts.back());
  key += ' ';
  key += std::to_string(parts.size() - 1);
  key += std::to_string(SeqCounter++);
  // The test lowers i before the body runs, so the last part is skipped and a single part adds
  // nothing.
  for (size_t i = parts.size() - 1; i-- > 0;) {
    key += parts[i];
    key += ' ';
  }
  return key;
}

void TStyleList::AddModifyProp(std::string_view selector, std::string_view propName, std::string_view value) {
  int index;
  if (!PropIndexOf(propName, index)) return;
  // The size is tested before the value is added, so the value that crosses the limit is still
  // stored and later ones are refused until Clear.
  if (++propCalls_ > MaxPropCalls || storedBytes_ > MaxStoredBytes) return;
  TProperties* found = RuleFor(selector);
  if (!found) return;
  TProperties& rule = *found;
  switch (index) {
    case piBorderStyle:
    case piBorderTopStyle: case piBorderRightStyle: case piBorderBottomStyle: case piBorderLeftStyle:
      rule.SetPropByIndex(index, value);
      break;
    case piColor: {
      TColor c;
      // A colour that cannot be read leaves the earlier one in place.
      if (ColorFromString(value, false, c)) {
        rule.SetValue(piColor, ColorValue(c));
        // A link colour set for ":link" also holds for visited and hovered
        // links unless they say otherwise later.
        if (selector == ":link") {
          SetLinkColor("hover", c);
          SetLinkColor("visited", c);
        } else if (selector == ":visited") {
          SetLinkColor("hover", c);
        }
      }
      break;
    }
    case piBackgroundColor: case piBorderColor: {
      // The result is not tested: c starts as NoColor and is stored either way, unlike the text
      // colour above.
      TColor c = NoColor;
      ColorFromString(value, false, c);
      rule.SetValue(index, ColorValue(c));
      break;
    }
    case piVisibility:
      // Another word is not taken.
      if (TPropValue v = KeywordValue(index, value); !v.IsEmpty()) rule.SetValue(index, std::move(v));
      break;
    case piFloat: case piClear: case piPosition: case piListStyleType: case piVerticalAlign:
      // Counted as the text it was, so that a sheet keeps the rules it kept.
      storedBytes_ += static_cast<long long>(value.size());
      rule.SetValue(index, KeywordValue(index, value));
      break;
    default:
      storedBytes_ += static_cast<long long>(value.size());
      rule.SetValue(index, std::string(value));
      break;
  }
  // Reached even when the value was not taken. The defaults do not pass here, so their "::hover"
  // rule does not set HoverSeen.
  if (Contains(selector, ":hover")) {
    HoverSeen = true;
    if (OnHover) OnHover();
  }
}

void TStyleList::Initialize(const std::string& fontName, const std::string& preFontName, double fontSize,
                            TColor fontColor, TColor hotSpotColor, TColor visitedColor, TColor overLinkColor,
                            bool underlineLinks, uint8_t charset, int marginHeight, int marginWidth) {
  Clear();
  // The metrics belong to this list and are not in the kept set, so they are set before the early
  // return below.
  metrics_.SetDefFontSize(fontSize);
  if (Fonts) metrics_.SetPixelsPerInch(Fonts->PixelsPerInch());
  struct TDefaults {
    std::string FontName, PreFontName;
    double FontSize;
    TColor FontColor, HotSpotColor, VisitedColor, OverLinkColor;
    bool UnderlineLinks;
    uint8_t Charset;
    int MarginHeight, MarginWidth;
    TFontSystem* Fonts;
    bool operator==(const TDefaults&) const = default;
  };
  struct TMade {
    TDefaults Settings;
    std::shared_ptr<TRules> Rules;
    long long StoredBytes = 0;
    uint64_t Generation = 0;
  };
  // One finished set is kept per thread, so no lock is needed. This reference also makes the map
  // count as shared, so a list's first change copies it.
  thread_local TMade made;
  TDefaults settings{fontName,      preFontName,    fontSize,     fontColor,   hotSpotColor, visitedColor,
                     overLinkColor, underlineLinks, charset,      marginHeight, marginWidth, Fonts};
  // Clear has already reset lastRule_ and SeqCounter, so only these three members need restoring.
  if (made.Rules && made.Settings == settings) {
    rules_ = made.Rules;
    storedBytes_ = made.StoredBytes;
    generation_ = made.Generation;
    return;
  }
  using V = TPropValue;
  // Writes straight to the rule, so defaults count neither as property calls nor by the size of
  // their values. Repeated calls for one key add to the same rule.
  auto set = [this](std::string_view key, std::initializer_list<std::pair<int, V>> values) -> TProperties& {
    TProperties& p = *RuleFor(key);
    for (const auto& [i, v] : values) p.SetValue(i, v);
    return p;
  };
  auto text = [](const char* s) { return V(std::string(s)); };
  auto plainFont = [&](std::string_view key, V family, V size) {
    set(key, {{piFontFamily, family}, {piFontSize, size}, {piFontStyle, text("none")},
              {piFontWeight, text("normal")}, {piTextAlign, text("left")}, {piTextDecoration, text("none")}});
  };

  plainFont("default", V(fontName), V(fontSize));
  set("default", {{piColor, ColorValue(fontColor)}, {piMarginTop, marginHeight}, {piMarginBottom, marginHeight},
                  {piMarginLeft, marginWidth}, {piMarginRight, marginWidth},
                  {piVisibility, int(TVisibility::Visible)}})
      .Charset = charset;
  set("::link", {{piColor, ColorValue(hotSpotColor | ExplicitColorFlag)},
                 {piTextDecoration, text(underlineLinks ? "underline" : "none")}});
  set("::visited", {{piColor, ColorValue(visitedColor | ExplicitColorFlag)}});
  set("::hover", {{piColor, ColorValue(overLinkColor | ExplicitColorFlag)}});
  RuleFor("null");  // a key that matches nothing
  // Ten twelfths of the base size: 12 gives 10.
  plainFont("pre", V(preFontName), V(fontSize * 10 / 12));
  set("p", {{piMarginTop, ParaSpaceValue}, {piMarginBottom, ParaSpaceValue}});
  set("p 11pre", {{piMarginTop, 0}});
  // The indent of a list is its left padding, as in browsers, so that an
  // author's margin adds to it and an author's padding replaces it.
  for (const char* k : {"ul", "ol", "menu", "dir"})
    set(k, {{piMarginLeft, 0}, {piPaddingLeft, 40}, {piMarginTop, 0}, {piMarginBottom, 0},
            {piListStyleType, int(lsBlank)}});
  set("dl", {{piMarginLeft, 0}, {piMarginTop, 0}, {piMarginBottom, 0}, {piListStyleType, int(lsNone)}});
  set("dd", {{piMarginLeft, 40}, {piMarginTop, 0}, {piMarginBottom, 0}});
  set("blockquote", {{piMarginLeft, 35}, {piMarginTop, ParaSpaceValue}, {piMarginBottom, 14}});
  for (const char* k : {"code", "tt", "kbd", "samp"})
    set(k, {{piFontFamily, V(preFontName)}, {piFontSize, text("0.833em")}});
  for (const char* k : {"b", "strong", "th"}) set(k, {{piFontWeight, text("bold")}});
  for (const char* k : {"sup", "sub"}) set(k, {{piFontSize, text("75%")}});
  set("big", {{piFontSize, text("1.25em")}});
  set("small", {{piFontSize, text("0.75em")}});
  set("table", {{piTextAlign, text("none")}});
  for (const char* k : {"i", "em", "cite", "var", "address"}) set(k, {{piFontStyle, text("italic")}});
  set("u", {{piTextDecoration, text("underline")}});
  for (const char* k : {"s", "strike"}) set(k, {{piTextDecoration, text("line-through")}});
  for (const char* k : {"center", "caption"}) set(k, {{piTextAlign, text("center")}});
  for (const char* k : {"input", "select"}) {
    plainFont(k, text("MS sans serif, sans-serif"), text("10pt"));
    set(k, {{piColor, ColorValue(fontColor)}});
  }
  plainFont("textarea", V(preFontName), text("10pt"));
  set("textarea", {{piColor, ColorValue(fontColor)}});
  set("hr", {{piMarginLeft, 0}, {piMarginRight, 0}, {piMarginTop, 10}, {piMarginBottom, 10}});
  // Sizes for a base of 12, scaled below: with a base of 10, h1 gets 10 / 12 * 24 = 20.
  const double headings[6] = {24, 18, 14, 12, 10, 8};
  for (int h = 0; h < 6; ++h) {
    const std::string key = "h" + std::to_string(h + 1);
    set(key, {{piFontSize, V(fontSize / 12 * headings[h])}, {piMarginTop, 19}, {piMarginBottom, 19},
              {piFontWeight, text("bold")}});
  }
  made = TMade{std::move(settings), rules_, storedBytes_, generation_};
  // Otherwise lastKey_ would still be "h6", and a change to that rule would bypass Own and alter
  // the kept defaults.
  lastRule_ = nullptr;  // the rules are shared from here on
}

}  // namespace kniga
