/*
 * Builds a paragraph and maps its buffer to the source and back. Text, objects and controls go
 * into one buffer, while font runs, source stretches, images and controls sit in side lists keyed
 * by buffer index. Additions are made at the buffer's end, so the control list stays in ascending
 * order, as the binary searches here need. An append notes its source positions before the buffer
 * grows and drops the cached widths. The cursor functions count from StartCurs, which layout sets.
 */
#include "layout/Section.h"

#include <algorithm>
#include <limits>

#include "layout/Cell.h"
#include "layout/Panel.h"
#include "layout/SectionList.h"
#include "base/CodePage.h"
#include "reader/TokenObj.h"

namespace kniga {

TSection::TSection(TSectionList* doc, const ThtFontInfo& font, const TUrlTarget* link,
                   std::array<ThtFontInfo, 4>* linkFonts)
    : TSectionBase(doc) {
  // Must come before StartRun, as ApplyLink copies the document's script state into the run.
  if (doc) doc->ScriptState = TScriptState::None;
  StartRun(font, linkFonts, link && !link->Url.empty() ? link : nullptr);
}

TSection::TSection(TSectionList* doc, const TSection& src)
    : TSectionBase(doc, src),
      Buff(src.Buff),
      SIndexList(src.SIndexList),
      Justify(src.Justify),
      ClearAttr(src.ClearAttr),
      LineHt(src.LineHt),
      AnchorName(src.AnchorName),
      floatMarkers_(src.floatMarkers_) {
  // Runs belong to one section, so they are cloned, and link runs must also enter the new
  // document's link list.
  for (const auto& run : src.Fonts.Items()) {
    Fonts.Add(run->Clone(this));
    if (doc && run->IsLink()) {
      doc->LinkList.push_back(Fonts.Last());
      Fonts.Last()->InLinkList = true;
    }
  }
  for (const auto& obj : src.Images) Images.push_back(obj->Duplicate(doc));
  // Only the pointers are copied: both sections refer to the same controls, whereas images are
  // duplicated above.
  FormControls = src.FormControls;
}

TSection::~TSection() {
  if (!Doc) return;
  // Names and the hovered object must not outlive the section (layout may
  // drop a section whose table failed).
  if (RegisteredName || AnchorName) Doc->IDNameList.RemoveObject(this);
  for (const auto& obj : Images) {
    if (Doc->ActiveImage == obj.get()) Doc->ActiveImage = nullptr;
    Doc->IDNameList.RemoveObject(obj.get());
  }
}

SectionPtr TSection::Clone(TSectionList* doc) const { return std::make_unique<TSection>(doc, *this); }

SectionPtr TPreFormated::Clone(TSectionList* doc) const {
  return std::make_unique<TPreFormated>(doc, *this);
}

// Returns the run that starts at the buffer's end. Two font changes with no text between them
// restyle one run, so no two runs share a start.
TFontObj* TSection::RunForFont(const ThtFontInfo& font) {
  const int at = Length();
  TFontObj* last = Fonts.Last();
  if (last && last->Pos == at) {
    last->SetFont(font);
    return last;
  }
  auto run = std::make_unique<TFontObj>(this, at, font, Doc->Fonts);
  if (last) run->SetUrlTarget(last->UrlTarget());  // the run keeps the current link
  Fonts.Add(std::move(run));
  return Fonts.Last();
}

// Makes the run's fonts and its place in the document's link list agree with whether it is a link.
// A link run given no linkFonts keeps the fonts it has; InLinkList prevents a second entry.
void TSection::ApplyLink(TFontObj* run, const std::array<ThtFontInfo, 4>* linkFonts) {
  run->SScript = Doc->ScriptState;
  auto& list = Doc->LinkList;
  if (run->IsLink()) {
    if (linkFonts) {
      run->LinkFonts = Doc->ShareLinkFonts(*linkFonts);
      run->Visited = run->Hover = false;
      run->SetFont((*linkFonts)[0]);
    }
    if (!run->InLinkList) {
      list.push_back(run);
      run->InLinkList = true;
    }
  } else {
    run->LinkFonts.reset();
    if (run->InLinkList) {
      list.erase(std::remove(list.begin(), list.end(), run), list.end());
      run->InLinkList = false;
    }
  }
}

void TSection::StartRun(const ThtFontInfo& font, const std::array<ThtFontInfo, 4>* linkFonts,
                        const TUrlTarget* link) {
  TFontObj* run = RunForFont(font);
  if (link) run->SetUrlTarget(*link);
  ApplyLink(run, linkFonts);
}

void TSection::ChangeRunFont(const ThtFontInfo& font, const std::array<ThtFontInfo, 4>* linkFonts) {
  ApplyLink(RunForFont(font), linkFonts);
}

void TSection::StartLinkRun(bool href, const ThtFontInfo& font, const std::array<ThtFontInfo, 4>* linkFonts,
                            const TUrlTarget& link) {
  TFontObj* run = RunForFont(font);
  // A reused run already listed under another link ID is taken out, so that ApplyLink lists it
  // anew at the end.
  if (run->InLinkList && run->UrlTarget().ID != link.ID) {
    auto& list = Doc->LinkList;
    list.erase(std::remove(list.begin(), list.end(), run), list.end());
    run->InLinkList = false;
  }
  run->SetUrlTarget(link);
  // ApplyLink leaves a link run's LinkFonts alone when it gets none, so the old ones are cleared
  // here.
  if (!href) run->LinkFonts.reset();
  ApplyLink(run, href ? linkFonts : nullptr);
}

void TSection::AppendChar(char c, int sourcePos) {
  TokenObj t;
  // Going through the virtual AppendToken gives a single character the same space and length rules
  // as a token.
  t.AddChar(uint8_t(c), sourcePos);
  AppendToken(t);
}

void TSection::AppendRaw(const TokenObj& token, int from) {
  const std::string& text = token.AsString();
  if (from >= int(text.size())) return;
  MinMaxCached = false;
  NoteSources(Length(), token, from);
  Buff.append(text, size_t(from), std::string::npos);
}

// Steps back to the stretch that holds `from`, then adds an entry only where the source jumps.
// With stretches (index 0, source 100) and (4, 110), 6 characters, from 2 and at 10, it adds {10,
// 102} and {12, 110} and leaves lastSource_ at 111.
void TSection::NoteSources(int at, const TokenObj& token, int from) {
  const auto& stretches = token.Stretches();
  const int count = token.Count();
  auto it = std::upper_bound(stretches.begin(), stretches.end(), from,
                             [](int i, const TokenObj::Stretch& s) { return i < s.Index; });
  if (it != stretches.begin()) --it;
  for (; it != stretches.end(); ++it) {
    const int begin = std::max(it->Index, from);
    const int end = it + 1 != stretches.end() ? (it + 1)->Index : count;
    if (begin >= end) continue;
    const int pos = it->Pos + (begin - it->Index);
    if (SIndexList.empty() || pos != lastSource_ + 1) SIndexList.push_back({at + (begin - from), pos});
    lastSource_ = it->Pos + (end - 1 - it->Index);
  }
}

void TSection::NoteSources(int at, const int* pos, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (SIndexList.empty() || pos[i] != lastSource_ + 1) SIndexList.push_back({at + int(i), pos[i]});
    lastSource_ = pos[i];
  }
}

void TSection::AppendToken(const TokenObj& token) {
  if (token.Empty()) return;
  const auto last = [this]() -> char { return Buff.empty() ? 0 : Buff.back(); };
  // The token's own text unless no-break spaces have to be thinned out.
  std::string thinned;
  std::vector<int> thinnedPos;
  bool isThinned = false;
  std::string_view text = token.AsString();

  // A break right after a space takes the space's place.
  if (text[0] == ch::Break && (last() == ch::Space || last() == ch::Nbsp)) {
    // The buffer keeps its length, and the break takes over the source position noted for the
    // space.
    Buff.back() = ch::Break;
    MinMaxCached = false;
    return;
  }
  size_t from = 0;
  if (Doc && Doc->NoBreak) {
    const char l = last();
    if ((Buff.empty() || l == ch::NoBrSpace || l == ch::Break || l == ch::Space || l == ch::Nbsp) &&
        text[0] == ch::NoBrSpace)
      from = 1;
    // Thinning removes characters, so the token's stretches no longer match; one position is kept
    // for each character that stays.
    const std::vector<int> pos = token.Positions();
    std::string t;
    std::vector<int> p;
    t.reserve(text.size());
    p.reserve(text.size());
    for (size_t i = from; i < text.size(); ++i) {
      const char c = text[i];
      if (c == ch::NoBrSpace) {
        const char before = t.empty() ? 0 : t.back();
        const char after = i + 1 < text.size() ? text[i + 1] : 0;
        // space+5 and 5+space lose the 5; of 5+5 one goes.
        if (!t.empty() && (before == ch::Space || before == ch::NoBrSpace)) continue;
        if (after == ch::Space) continue;
      }
      t.push_back(c);
      p.push_back(pos[i]);
    }
    // Done only after the loop, which recognises a repeated 5 by finding a 5 at the end of t. So
    // a,5,5,b becomes a,Nbsp,b.
    for (char& c : t)
      if (c == ch::NoBrSpace) c = ch::Nbsp;
    thinned = std::move(t);
    thinnedPos = std::move(p);
    text = thinned;
    isThinned = true;
    // The thinned text already lacks the skipped first character.
    from = 0;
  } else if ((Buff.empty() || last() == ch::Break || last() == ch::Space) && text[0] == ch::Space) {
    from = 1;
  }
  // Text after leading floating-image markers starts the visible line.
  if (from < text.size() && floatMarkers_ == Length() && !Buff.empty() &&
      (text[from] == ch::Space || text[from] == ch::Nbsp))
    ++from;
  if (from >= text.size()) return;
  MinMaxCached = false;
  if (isThinned)
    NoteSources(Length(), thinnedPos.data() + from, text.size() - from);
  else
    NoteSources(Length(), token, int(from));
  Buff.append(text.substr(from));
}

void TPreFormated::AppendToken(const TokenObj& token) {
  // The length is tested before the token goes in: a line of 20000 still takes a whole token, one
  // of 20001 takes none.
  if (token.Empty() || Length() > MaxLineLength) return;
  AppendRaw(token, 0);
}

void TSection::AddObject(std::unique_ptr<TFloatingObj> obj, int sourcePos) {
  if (!obj) return;
  const bool noBr = Doc && Doc->NoBreak && !obj->Floats();
  // Read before the object is moved away. The count equals the length only while the buffer holds
  // nothing but floats: two floats make it 2, and after a letter the length is 3, so a later float
  // no longer counts.
  const bool leading = obj->Floats() && floatMarkers_ == Length();
  obj->FTextIndex = Length();
  Images.push_back(std::move(obj));
  NoteSources(Length(), &sourcePos, 1);
  Buff.push_back(noBr ? ch::ObjectNoBr : ch::Object);
  if (leading) ++floatMarkers_;
  MinMaxCached = false;
}

void TSection::AddControl(TInlineControl* ctl, int sourcePos) {
  if (!ctl) return;
  // The index must be taken before the marker is pushed, so that it points at the marker.
  ctl->TextIndex = Length();
  FormControls.push_back(ctl);
  NoteSources(Length(), &sourcePos, 1);
  Buff.push_back(Doc && Doc->NoBreak ? ch::ControlNoBr : ch::Control);
  MinMaxCached = false;
}

TFloatingObj* TSection::AddImage(const TAttributeList& attrs, TCellBasic* cell, int sourcePos) {
  if (!Doc) return nullptr;
  std::unique_ptr<TFloatingObj> obj = Doc->Host().MakeImage(*this, attrs, cell);
  if (!obj) return nullptr;
  // Images takes ownership in AddObject; the caller gets a plain pointer that is valid only while
  // the section keeps the object.
  TFloatingObj* raw = obj.get();
  AddObject(std::move(obj), sourcePos);
  return raw;
}

TPanelObj* TSection::AddPanel(const TAttributeList& attrs, int sourcePos) {
  auto panel = std::make_unique<TPanelObj>(Doc, attrs, Length());
  TPanelObj* raw = panel.get();
  AddObject(std::move(panel), sourcePos);
  return raw;
}

bool TSection::FinishBuilding() {
  SIndexList.shrink_to_fit();
  Len = Length();
  // An empty paragraph is kept for its anchor name or for the clear distance it adds in layout; an
  // empty preformatted line still takes up a line's height.
  if (!IsPreformatted() && Buff.empty() && !AnchorName && ClearAttr == TClearKind::None) return false;
  return true;
}

TFloatingObj* TSection::ImageAt(int index) const {
  return Images.FindAt(index);
}

int TSection::NextObjectFrom(int index) const {
  int next = std::numeric_limits<int>::max();
  if (auto it = Images.FirstFrom(index); it != Images.end()) next = (*it)->FTextIndex;
  auto ctl = std::lower_bound(FormControls.begin(), FormControls.end(), index,
                              [](const TInlineControl* c, int i) { return c->TextIndex < i; });
  if (ctl != FormControls.end()) next = std::min(next, (*ctl)->TextIndex);
  return next;
}

TInlineControl* TSection::ControlAt(int index) const {
  auto it = std::lower_bound(FormControls.begin(), FormControls.end(), index,
                             [](const TInlineControl* c, int i) { return c->TextIndex < i; });
  return it != FormControls.end() && (*it)->TextIndex == index ? *it : nullptr;
}

// The last stretch starting at or before the cursor decides. With entries {0, 100} and {5, 120}
// and StartCurs 50, cursor 57 gives 120 + 7 - 5 = 122. A cursor before the section gives -1.
int TSection::CursorToSource(int curs) const {
  const int len = Length();
  if (len == 0 || curs >= StartCurs + len) return -1;
  const int r = curs - StartCurs;
  int result = -1;
  for (const IndexObj& e : SIndexList) {
    if (e.Pos > r) break;
    result = e.Index + r - e.Pos;
  }
  return result;
}

// Finds the cursor of a source position; one that has no character snaps to the next character, or
// to the previous one when backward. With entries {0, 100} and {5, 120} and 8 characters, source
// 110 gives StartCurs + 5 forward and StartCurs + 4 backward. Source 90 gives StartCurs forward
// but -1 backward; source 130 gives -1 forward and StartCurs + 7 backward.
int TSection::SourceToCursor(int source, bool backward) const {
  const int len = Length();
  if (len == 0 || SIndexList.empty()) return -1;
  const IndexObj& first = SIndexList.front();
  const IndexObj& lastRun = SIndexList.back();
  const int lastSource = lastRun.Index + (len - 1 - lastRun.Pos);
  if (!backward) {
    if (source > lastSource) return -1;
    if (source <= first.Index) return StartCurs;
  } else {
    if (source < first.Index) return -1;
    if (source > lastSource) return StartCurs + len - 1;
  }
  for (size_t i = 0; i < SIndexList.size(); ++i) {
    const IndexObj& e = SIndexList[i];
    const int runLen = (i + 1 < SIndexList.size() ? SIndexList[i + 1].Pos : len) - e.Pos;
    if (source >= e.Index && source < e.Index + runLen) return StartCurs + e.Pos + (source - e.Index);
    if (i + 1 < SIndexList.size()) {
      const IndexObj& next = SIndexList[i + 1];
      if (source >= e.Index + runLen && source < next.Index) {
        // Between two runs of consecutive characters.
        return backward ? StartCurs + next.Pos - 1 : StartCurs + next.Pos;
      }
    }
  }
  return -1;
}

// The character may be an object or control marker; on false, c and owner are left untouched.
bool TSection::CharAtCursor(int curs, char& c, TSectionBase*& owner) {
  if (curs < StartCurs || curs >= StartCurs + Length()) return false;
  c = Buff[size_t(curs - StartCurs)];
  owner = this;
  return true;
}

}  // namespace kniga
