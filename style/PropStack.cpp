/*
 * Keeps the computed properties of the open elements and derives each entry from the one below it.
 * A push takes a spare or new entry, inherits, then runs the cascade through AssignProps; a pop
 * recycles the entry and re-derives what stood above it. Link fonts are worked out by pushing
 * short-lived entries through the same cascade, and the last few results are kept for links with
 * equal values. Start must come before the pushes that are to receive style rules, since it sets
 * the style list they are taken from.
 */
#include "style/PropStack.h"

#include "style/CascadeRules.h"

#include <array>
#include <string_view>

namespace kniga {

TCascadeCache& TPropStack::Cascade() {
  // Pages read one after another mostly share the viewer's default rules:
  // what an element kind receives under them is worked out once per thread
  // rather than once per page.
  thread_local TCascadeCache cache;
  return cache;
}

TPropStack::TPropStack(TFontSystem& fonts) : fonts_(fonts), ownMetrics_(fonts.PixelsPerInch()) {}

TPropStack::~TPropStack() = default;

namespace {
constexpr size_t kMaxSpareEntries = 64;
}  // namespace

// With `inheriting` a reused entry still holds its old values, so Inherit must run before anything
// reads them. The metrics are set again because the entry may have served under another style
// list.
std::unique_ptr<TProperties> TPropStack::NewEntry(bool inheriting) {
  if (spare_.empty()) return std::make_unique<TProperties>(&fonts_, &Metrics());
  std::unique_ptr<TProperties> e = std::move(spare_.back());
  spare_.pop_back();
  e->Reset(!inheriting);
  e->SetMetrics(&Metrics());
  return e;
}

void TPropStack::Recycle(std::unique_ptr<TProperties> entry) {
  // Beyond the bound the entry is destroyed when the parameter goes out of scope.
  if (spare_.size() < kMaxSpareEntries) {
    // What the entry holds on to goes now, not when it is reused.
    entry->InlineStyle.reset();
    spare_.push_back(std::move(entry));
  }
}

// Takes the half-open range from `from` up to but not including `to`. Recycling leaves null
// pointers behind, which the erase removes at once.
void TPropStack::EraseEntries(int from, int to) {
  for (int k = from; k < to; ++k) Recycle(std::move(entries_[size_t(k)]));
  entries_.erase(entries_.begin() + from, entries_.begin() + to);
}

void TPropStack::Clear() {
  for (auto& e : entries_) Recycle(std::move(e));
  entries_.clear();
  linkVariants_.clear();
}

void TPropStack::Start(TStyleList& styles) {
  Clear();
  // Set before NewEntry, which gives the entry the metrics of this list.
  styles_ = &styles;
  auto base = NewEntry();
  if (const TProperties* def = styles.DefaultProps()) base->CopyValuesFrom(*def);
  base->PropTag = "default";
  // The base entry has no parent to take an em from, so it measures its own font, after the
  // default values are in.
  const FontRef face = base->GetFont().Font(fonts_);
  if (face) base->EmSize = face->EmHeight();
  base->ExSize = base->EmSize / 2;
  entries_.push_back(std::move(base));
}

bool TPropStack::PushProps(std::string_view tag, std::string_view cls, std::string_view id,
                           TProperties* inlineProps, std::string_view pseudo) {
  std::shared_ptr<TProperties> kept;
  if (inlineProps) {
    // Gives nothing when no shared_ptr owns the object.
    kept = inlineProps->weak_from_this().lock();
    if (!kept) {
      // Not shared yet: the entry keeps its own copy.
      kept = std::make_shared<TProperties>(inlineProps->Fonts);
      kept->CopyValuesFrom(*inlineProps);
    }
  }
  return PushProps(tag, cls, id, std::move(kept), pseudo);
}

bool TPropStack::PushProps(std::string_view tag, std::string_view cls, std::string_view id,
                           std::shared_ptr<TProperties> inlineProps, std::string_view pseudo) {
  // An entry for an empty stack is reset in full, since no Inherit follows to fill it.
  entries_.push_back(NewEntry(Count() > 0));
  const int index = TopIndex();
  if (index > 0) entries_[size_t(index)]->Inherit(*entries_[size_t(index - 1)]);
  AssignProps(*this, index, tag, std::move(inlineProps), pseudo, id, cls);
  return true;
}

void TPropStack::PopProps(std::string_view tag) {
  // Stops at 1 to spare the base entry; a tag that is not open changes nothing.
  for (int k = TopIndex(); k >= 1; --k) {
    if (entries_[size_t(k)]->PropTag != tag) continue;
    EraseEntries(k, k + 1);
    // Closing an element that is not the innermost one takes its effect
    // away from the elements still open inside it, also when it stood
    // directly above the base entry (a page without BODY).
    UpdateAbove(k - 1);
    return;
  }
}

// Works upwards, because each entry reads the one below it, which must already be up to date.
// BuildLinkFonts removes its temporary entries again, so the indices still hold for the next
// round.
void TPropStack::UpdateAbove(int index) {
  for (int j = index + 1; j <= TopIndex(); ++j)
    if (entries_[size_t(j)]->UpdateFromParent(*entries_[size_t(j - 1)])) BuildLinkFonts(j);
}

void TPropStack::PopTop() {
  if (entries_.size() > 1) EraseEntries(TopIndex(), Count());
}

bool TPropStack::LinkVariantsReusable(const TProperties& e) {
  if (e.InlineStyle) return false;
  if (!styles_) return true;
  // A rule with a context depends on the ancestors, which the kept key does not record, so a
  // single candidate under either pseudo-class rules out sharing.
  for (std::string_view pseudo : {"visited", "hover"}) {
    const TElementRules& rules = Cascade().RulesFor(*styles_, e.PropTag, pseudo, e.PropID, e.PropClass);
    for (const auto& candidates : rules.Context)
      if (!candidates.empty()) return false;
  }
  return true;
}

const TPropStack::TLinkVariants* TPropStack::FindLinkVariants(const TProperties& e) const {
  // The generation is part of the key, so variants kept under an earlier generation of the style
  // list no longer match.
  const uint64_t generation = styles_ ? styles_->Generation() : 0;
  for (const TLinkVariants& v : linkVariants_)
    if (v.Styles == styles_ && v.Generation == generation && v.Tag == e.PropTag && v.Class == e.PropClass &&
        v.ID == e.PropID && v.FontBG == e.FontBG && v.Charset == e.Charset && v.EmSize == e.EmSize &&
        v.Props == e.Props)
      return &v;
  return nullptr;
}

void TPropStack::KeepLinkVariants(const TProperties& e, const TFontInfoArray& fonts) {
  constexpr size_t kKept = 8;
  // New sets go in at the front, so the last one is the oldest.
  if (linkVariants_.size() >= kKept) linkVariants_.pop_back();
  TLinkVariants v;
  v.Styles = styles_;
  v.Generation = styles_ ? styles_->Generation() : 0;
  v.Tag = e.PropTag;
  v.Class = e.PropClass;
  v.ID = e.PropID;
  v.Props = e.Props;
  v.FontBG = e.FontBG;
  v.Charset = e.Charset;
  v.EmSize = e.EmSize;
  v.Fonts = {fonts.Ar[1], fonts.Ar[2], fonts.Ar[3]};
  linkVariants_.insert(linkVariants_.begin(), std::move(v));
}

void TPropStack::BuildLinkFonts(int index) {
  // Refers to the entry itself, not to its place in the vector, so it stays valid while the
  // variants below insert and erase pointers.
  TProperties& e = *entries_[size_t(index)];
  if (!e.FontInfos) e.FontInfos = std::make_unique<TFontInfoArray>();
  e.HasLinkFonts = true;
  TFontInfoArray& fi = *e.FontInfos;
  e.GetFontInfo(fi.Ar[0]);
  const bool reusable = LinkVariantsReusable(e);
  if (reusable) {
    if (const TLinkVariants* v = FindLinkVariants(e)) {
      fi.Ar[1] = v->Fonts[0];
      fi.Ar[2] = v->Fonts[1];
      fi.Ar[3] = v->Fonts[2];
      return;
    }
  }

  // A temporary entry at `at`, inheriting from the one below, with the
  // cascade of this link run for another pseudo-class.
  auto variant = [&](int at, std::string_view pseudo, ThtFontInfo& out) {
    entries_.insert(entries_.begin() + at, NewEntry(true));
    TProperties& t = *entries_[size_t(at)];
    t.Inherit(*entries_[size_t(at - 1)]);
    AssignProps(*this, at, e.PropTag, e.InlineStyle, pseudo, e.PropID, e.PropClass);
    t.SetFontBG();
    t.GetFontInfo(out);
  };
  variant(index + 1, "visited", fi.Ar[1]);
  // Stands on the visited entry and inherits from it, which makes it visited and hovered. Both
  // must go before the plain hover variant is built, as that one has to inherit from the link
  // itself.
  variant(index + 2, "hover", fi.Ar[3]);
  EraseEntries(index + 1, index + 3);
  variant(index + 1, "hover", fi.Ar[2]);
  EraseEntries(index + 1, index + 2);
  if (reusable) KeepLinkVariants(e, fi);
}

}  // namespace kniga
