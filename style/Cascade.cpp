// The cascade: which style rules an element receives, and in what order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "style/CascadeRules.h"
#include "style/PropStack.h"
#include "style/StyleText.h"

namespace kniga {

namespace {

// "tag.class#id:pseudo", any part missing.
TSimpleSelector ParsePart(std::string_view s) {
  TSimpleSelector r;
  if (size_t p = s.find(':'); p != std::string_view::npos) {
    r.Pseudo = s.substr(p + 1);
    s = s.substr(0, p);
  }
  if (size_t p = s.find('#'); p != std::string_view::npos) {
    r.ID = s.substr(p + 1);
    s = s.substr(0, p);
  }
  if (size_t p = s.find('.'); p != std::string_view::npos) {
    r.Class = s.substr(p + 1);
    s = s.substr(0, p);
  }
  r.Tag = s;
  return r;
}

bool Matches(const TSimpleSelector& part, std::string_view tag, std::string_view cls, std::string_view id,
             std::string_view pseudo) {
  return (part.Tag.empty() || part.Tag == tag) && (part.Class.empty() || part.Class == cls) &&
         (part.ID.empty() || part.ID == id) && (part.Pseudo.empty() || part.Pseudo == pseudo);
}

bool PrefixNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerChar(s[i]) != LowerChar(prefix[i])) return false;
  return true;
}

// Kinds of element kept at once; a page with more (a class of its own for
// every element) starts the collection over.
constexpr size_t kMaxCachedKinds = 2048;

void AppendKeyPart(std::string& key, std::string_view part) {
  // The length first, so that no two kinds share a key whatever bytes
  // their names hold.
  const uint32_t size = uint32_t(part.size());
  char bytes[4];
  std::memcpy(bytes, &size, sizeof bytes);
  key.append(bytes, sizeof bytes);
  key.append(part);
}

// The reading-order number of a contextual key: the digits before its
// first ancestor part less the leading count of ancestor parts.
unsigned long long SequenceOf(std::string_view key) {
  size_t parts = 0, pos = 0;
  while (pos < key.size()) {
    size_t sp = key.find(' ', pos);
    if (sp == std::string_view::npos) sp = key.size();
    if (sp > pos) ++parts;
    pos = sp + 1;
  }
  size_t start = key.find(' ');
  if (start == std::string_view::npos || parts < 2) return 0;
  while (start < key.size() && key[start] == ' ') ++start;
  size_t end = start;
  while (end < key.size() && IsDigitChar(key[end])) ++end;
  std::string_view digits = key.substr(start, end - start);
  const std::string count = std::to_string(parts - 1);
  if (StartsWith(digits, count)) digits.remove_prefix(count.size());
  unsigned long long seq = 0;
  for (char c : digits.substr(0, 18)) seq = seq * 10 + unsigned(c - '0');
  return seq;
}

class TRuleFinder {
 public:
  TRuleFinder(const TStyleList& styles, std::string_view tag, std::string_view pseudo, std::string_view id,
              std::string_view cls)
      : rules_(styles.Rules()), t_(tag), p_(pseudo), i_(id), c_(cls) {}

  void Find(TElementRules& out) {
    out.Direct.clear();
    for (auto& list : out.Context) list.clear();
    const std::string t(t_), p(p_), i(i_), c(c_);
    auto apply = [&](const std::string& key) {
      for (auto it = rules_.lower_bound(key); it != rules_.end() && !TCaseLessKey()(key, it->first); ++it)
        out.Direct.push_back(it->second.get());
    };
    const bool hasT = !t.empty(), hasC = !c.empty(), hasP = !p.empty(), hasI = !i.empty();
    if (hasT) apply(t);
    if (hasP && t == "a") apply("::" + p);
    if (hasP) apply(":" + p);
    if (hasC) apply("." + c);
    if (hasT && hasC) apply(t + "." + c);
    if (hasT && hasP) apply(t + ":" + p);
    if (hasC && hasP) apply("." + c + ":" + p);
    if (hasT && hasC && hasP) apply(t + "." + c + ":" + p);
    if (hasI) {
      apply("#" + i);
      if (hasT) apply(t + "#" + i);
      if (hasC) apply("." + c + "#" + i);
      if (hasP) apply("#" + i + ":" + p);
      if (hasT && hasP) apply(t + "#" + i + ":" + p);
      if (hasT && hasC) apply(t + "." + c + "#" + i);
      if (hasC && hasP) apply("." + c + "#" + i + ":" + p);
      if (hasT && hasC && hasP) apply(t + "." + c + "#" + i + ":" + p);
    }
    if (hasT) Scan(t, out.Context[0]);
    if (hasC) Scan("." + c, out.Context[1]);
    if (hasP) Scan(":" + p, out.Context[2]);
  }

 private:
  // Contextual keys of one subject sort together after their prefix; the
  // scan stops at the first key that is no longer about this element.
  void Scan(const std::string& prefix, std::vector<TContextRule>& out) {
    for (auto it = rules_.lower_bound(prefix); it != rules_.end() && PrefixNoCase(it->first, prefix); ++it) {
      const std::string_view key = it->first;
      std::string_view parts[MaxContextParts];
      size_t n = 0, pos = 0;
      while (pos < key.size() && n < MaxContextParts) {
        size_t sp = key.find(' ', pos);
        if (sp == std::string_view::npos) sp = key.size();
        if (sp > pos) parts[n++] = key.substr(pos, sp - pos);
        pos = sp + 1;
      }
      if (n == 0) break;
      if (n > 1) {  // the count and sequence digits
        size_t d = 0;
        while (d < parts[1].size() && IsDigitChar(parts[1][d])) ++d;
        parts[1].remove_prefix(d);
      }
      const TSimpleSelector first = ParsePart(parts[0]);
      const bool relevant = first.Tag == t_ || first.Class == c_ || first.Pseudo == p_;
      if (!relevant) break;
      if (n > 1 && Matches(first, t_, c_, i_, p_)) {
        TContextRule& rule = out.emplace_back();
        rule.Rule = it->second.get();
        rule.Subject = key.substr(0, key.find(' '));
        rule.Seq = SequenceOf(key);
        rule.AncestorCount = n - 1;
        for (size_t k = 1; k < n; ++k) rule.Ancestors[k - 1] = ParsePart(parts[k]);
      }
    }
  }

  const TStyleList::TRules& rules_;
  std::string_view t_, p_, i_, c_;
};

// Merges the candidate contextual rules whose ancestors are open, in order
// (not necessarily directly), below the entry at `index`. The sequence
// digits of the keys compare as text, so rule 100 would sort before rule
// 99: the matches of each subject are merged in reading order instead, as
// the later of two equal rules must win.
void MergeContextRules(const std::vector<TContextRule>& candidates, const TPropStack& stack, int index,
                       TProperties& entry) {
  if (candidates.empty()) return;
  std::vector<const TContextRule*> matches;
  for (const TContextRule& rule : candidates) {
    size_t next = 0;
    for (int j = index - 1; j >= 1 && next < rule.AncestorCount; --j) {
      const TProperties& a = stack[j];
      if (Matches(rule.Ancestors[next], a.PropTag, a.PropClass, a.PropID, a.PropPseudo)) ++next;
    }
    if (next == rule.AncestorCount) matches.push_back(&rule);
  }
  for (size_t b = 0; b < matches.size();) {
    size_t e = b + 1;
    while (e < matches.size() && matches[e]->Subject == matches[b]->Subject) ++e;
    std::stable_sort(matches.begin() + long(b), matches.begin() + long(e),
                     [](const TContextRule* x, const TContextRule* y) { return x->Seq < y->Seq; });
    b = e;
  }
  for (const TContextRule* m : matches) entry.MergeProps(*m->Rule);
}

}  // namespace

const TElementRules& TCascadeCache::RulesFor(const TStyleList& styles, std::string_view tag,
                                             std::string_view pseudo, std::string_view id, std::string_view cls) {
  if (generation_ != styles.Generation()) {
    byElement_.clear();
    generation_ = styles.Generation();
  }
  // Ids are nearly always unique on a page: the rules of an element with
  // one are looked up each time rather than kept.
  if (!id.empty()) {
    TRuleFinder(styles, tag, pseudo, id, cls).Find(scratch_);
    return scratch_;
  }
  key_.clear();
  AppendKeyPart(key_, tag);
  AppendKeyPart(key_, cls);
  AppendKeyPart(key_, pseudo);
  if (auto it = byElement_.find(key_); it != byElement_.end()) return it->second;
  if (byElement_.size() >= kMaxCachedKinds) byElement_.clear();
  TElementRules& rules = byElement_[key_];
  TRuleFinder(styles, tag, pseudo, id, cls).Find(rules);
  return rules;
}

void AssignProps(TPropStack& stack, int index, std::string_view tag, std::shared_ptr<TProperties> inlineProps,
                 std::string_view pseudo, std::string_view id, std::string_view cls) {
  TProperties& e = stack[index];
  const TStyleMetrics& metrics = stack.Metrics();
  const TPropValue& inherited = e.Props[piFontSize];
  const double base = (IsRealValue(inherited) && inherited.Real() > 0) ? inherited.Real() : metrics.DefFontSize();
  if (const TStyleList* styles = stack.Styles()) {
    const TElementRules& rules = stack.Cascade().RulesFor(*styles, tag, pseudo, id, cls);
    for (const TProperties* rule : rules.Direct) e.MergeProps(*rule);
    for (const auto& candidates : rules.Context) MergeContextRules(candidates, stack, index, e);
  }
  if (inlineProps) e.MergeProps(*inlineProps);
  if (const std::string* s = e.Text(piFontSize)) e.SetValue(piFontSize, FontSizeConv(metrics, *s, base));
  e.PropTag = tag;
  e.PropClass = cls;
  e.PropID = id;
  e.PropPseudo = pseudo;
  e.InlineStyle = std::move(inlineProps);
  if (pseudo == "link") stack.BuildLinkFonts(index);
}

}  // namespace kniga
