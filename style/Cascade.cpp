// The cascade: which style rules an element receives, and in what order.
#include <algorithm>
#include <string>
#include <vector>

#include "style/PropStack.h"
#include "style/StyleText.h"

namespace kniga {

namespace {

struct TSimpleSelector {
  std::string_view Tag, Class, ID, Pseudo;
};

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

constexpr size_t kMaxContextParts = 10;

class TCascade {
 public:
  TCascade(TPropStack& stack, int index, std::string_view tag, std::string_view pseudo, std::string_view id,
           std::string_view cls)
      : stack_(stack), entry_(stack[index]), index_(index), t_(tag), p_(pseudo), i_(id), c_(cls) {}

  void Run(const TStyleList& styles) {
    const TStyleList::TRules& rules = styles.Rules();
    const std::string t(t_), p(p_), i(i_), c(c_);
    auto apply = [&](const std::string& key) {
      for (auto it = rules.lower_bound(key); it != rules.end() && !TCaseLessKey()(key, it->first); ++it)
        entry_.MergeProps(*it->second);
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
    if (hasT) Scan(rules, t);
    if (hasC) Scan(rules, "." + c);
    if (hasP) Scan(rules, ":" + p);
  }

 private:
  // Contextual keys of one subject sort together after their prefix; the
  // scan stops at the first key that is no longer about this element. The
  // sequence digits of the keys compare as text, so rule 100 would sort
  // before rule 99: the matches of each subject are merged in reading order
  // instead, as the later of two equal rules must win.
  void Scan(const TStyleList::TRules& rules, const std::string& prefix) {
    struct TMatch {
      std::string_view Subject;
      unsigned long long Seq;
      const TProperties* Rule;
    };
    std::vector<TMatch> matches;
    for (auto it = rules.lower_bound(prefix); it != rules.end() && PrefixNoCase(it->first, prefix); ++it) {
      bool matched = false;
      if (!ContextMatch(it->first, matched)) break;
      if (matched) {
        const std::string_view key = it->first;
        matches.push_back({key.substr(0, key.find(' ')), SequenceOf(key), it->second.get()});
      }
    }
    for (size_t b = 0; b < matches.size();) {
      size_t e = b + 1;
      while (e < matches.size() && matches[e].Subject == matches[b].Subject) ++e;
      std::stable_sort(matches.begin() + long(b), matches.begin() + long(e),
                       [](const TMatch& x, const TMatch& y) { return x.Seq < y.Seq; });
      b = e;
    }
    for (const TMatch& m : matches) entry_.MergeProps(*m.Rule);
  }

  // The reading-order number of a contextual key: the digits before its
  // first ancestor part less the leading count of ancestor parts.
  static unsigned long long SequenceOf(std::string_view key) {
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

  // Whether a contextual key is still about this element, and in `matched`
  // whether its ancestors are open in order (not necessarily directly).
  bool ContextMatch(std::string_view key, bool& matched) {
    std::string_view parts[kMaxContextParts];
    size_t n = 0, pos = 0;
    while (pos < key.size() && n < kMaxContextParts) {
      size_t sp = key.find(' ', pos);
      if (sp == std::string_view::npos) sp = key.size();
      if (sp > pos) parts[n++] = key.substr(pos, sp - pos);
      pos = sp + 1;
    }
    if (n == 0) return false;
    if (n > 1) {  // the count and sequence digits
      size_t d = 0;
      while (d < parts[1].size() && IsDigitChar(parts[1][d])) ++d;
      parts[1].remove_prefix(d);
    }
    const TSimpleSelector first = ParsePart(parts[0]);
    const bool relevant = first.Tag == t_ || first.Class == c_ || first.Pseudo == p_;
    if (n > 1 && Matches(first, t_, c_, i_, p_)) {
      size_t next = 1;
      for (int j = index_ - 1; j >= 1 && next < n; --j) {
        const TProperties& a = stack_[j];
        if (Matches(ParsePart(parts[next]), a.PropTag, a.PropClass, a.PropID, a.PropPseudo)) ++next;
      }
      matched = next == n;
    }
    return relevant;
  }

  TPropStack& stack_;
  TProperties& entry_;
  int index_;
  std::string_view t_, p_, i_, c_;
};

}  // namespace

void AssignProps(TPropStack& stack, int index, std::string_view tag, std::shared_ptr<TProperties> inlineProps,
                 std::string_view pseudo, std::string_view id, std::string_view cls) {
  TProperties& e = stack[index];
  const TPropValue& inherited = e.Props[piFontSize];
  const double base = (IsRealValue(inherited) && std::get<double>(inherited) > 0) ? std::get<double>(inherited)
                                                                                   : StyleDefFontSize();
  if (const TStyleList* styles = stack.Styles()) TCascade(stack, index, tag, pseudo, id, cls).Run(*styles);
  if (inlineProps) e.MergeProps(*inlineProps);
  if (const std::string* s = e.Text(piFontSize)) e.SetValue(piFontSize, FontSizeConv(*s, base));
  e.PropTag = tag;
  e.PropClass = cls;
  e.PropID = id;
  e.PropPseudo = pseudo;
  e.InlineStyle = std::move(inlineProps);
  if (pseudo == "link") stack.BuildLinkFonts(index);
}

}  // namespace kniga
