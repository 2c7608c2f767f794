// The main loop and the text and block constructs: paragraphs, breaks,
// headings, rules, lists and their items, divisions, phrase and font tags,
// and links.
#include <algorithm>
#include <cstdlib>

#include "layout/Block.h"
#include "layout/BlockLI.h"
#include "layout/HorzLine.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"
#include "base/StringHelpers.h"
#include "style/Colors.h"
#include "style/Fonts.h"
#include "style/PropStack.h"
#include "style/Properties.h"

namespace kniga {

namespace {

// Counts an open block construct for the nesting bound.
class BlockScope {
 public:
  // The counter is taken by reference and restored on any return path after the declaration, such
  // as the early return for an empty list in DoLists. Callers compare the depth with MaxBlockDepth
  // first and create the scope only when they go on.
  explicit BlockScope(int& depth) : depth_(depth) { ++depth_; }
  ~BlockScope() { --depth_; }
  // A copy would lower the counter on destruction without ever having raised it.
  BlockScope(const BlockScope&) = delete;
  BlockScope& operator=(const BlockScope&) = delete;

 private:
  int& depth_;
};

// Definition lists are left out on purpose of the result: for them DoLists neither sets
// IsListBlock nor raises ListLevel, and DoListItem has to test syDl separately.
bool IsListKind(THtmlSymbol s) { return s == syOl || s == syUl || s == syDir || s == syMenu; }

// A FONT SIZE value: a whole number with an optional sign; anything after
// the digits is ignored. Far-out values saturate (they are clamped later).
int SizeNumber(const std::string& text) {
  // Only blanks are skipped before the sign. " +2" gives 2, "-3px" gives -3, and text without a
  // leading number gives 0.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  int n = 0;
  // Capping after each digit keeps the product far from overflow: n never exceeds 1000, so the
  // largest intermediate value is 10009. "99999" goes 9, 99, 999, 1000, 1000.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min(n * 10 + (text[i] - '0'), 1000);
  return neg ? -n : n;
}

struct CharsetName {
  const char* Name;
  uint8_t Charset;
};
constexpr CharsetName kCharsetNames[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},          {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},       {"GB2312_CHARSET", 134},    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},       {"TURKISH_CHARSET", 162},   {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},     {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255}};

}  // namespace

// --- The main loop ----------------------------------------------------------

void THtmlBuilder::DoBody(const TSymbolSet& termSet) {
  // These extra symbols are also routed to DoCommon. A stray heading end has no case there, so the
  // default branch simply passes over it.
  static const TSymbolSet kToCommon = CommonSymbols() + TSymbolSet{syHEnd, sySelect, syPre, syTable};
  // A terminator is tested before it is handled and stays the current symbol on return, so the
  // caller that put it in the set can recognise and consume it. Each branch has to move the reader
  // on or the loop would not end.
  do {
    if (termSet.Contains(Sy())) return;
    switch (Sy()) {
      case syTitle: DoTitle(); break;
      case syBody:
        if (InHead() && !BodySeen)
          DoBodyTag();
        else
          DoLateBodyTag();
        break;
      case syP: DoP(termSet); break;
      case syOl:
      case syUl:
      case syDir:
      case syMenu:
      case syDl:
        // True means that the current symbol is a list end still to be consumed. False means
        // either that the list stopped at a symbol somebody else must see, or that a too deeply
        // nested start tag was already passed over; reading on here would then lose a symbol.
        if (DoLists(Sy(), termSet)) GetSymbol();
        break;
      // An item outside a list is numbered 1 and carries syListNone, which makes a following P end
      // it instead of becoming part of it.
      case syLi: DoListItem(syListNone, syLi, 1, termSet, false, '1'); break;
      case syDd:
      case syDt: DoListItem(syDl, Sy(), 1, termSet, false, '1'); break;
      case syAddress:
      case syBlockquote:
      case syCenter:
      case syForm:
      case syDiv: DoDivEtc(Sy(), termSet); break;
      case syFormEnd:
        CurrentForm = nullptr;
        GetSymbol();
        break;
      case syBase: DoBase(); break;
      case syLink:
        if (InHead())
          DoLinkTag();
        else
          GetSymbol();
        break;
      case syStyle: DoStyle(); break;
      case syMeta: DoMeta(); break;
      case syBgsound: DoBgSound(); break;
      default:
        if (kToCommon.Contains(Sy()))
          DoCommon();
        else
          GetSymbol();
    }
  } while (Sy() != syEof);
  GetSymbol();
}

// Handles both start and end phrase tags but does not read on; the caller does that. When
// PushInline refuses the entry, the font is left as it was.
void THtmlBuilder::DoPhrase() {
  if (PhraseTags().Contains(Sy())) {
    if (PushInline(TagName(Sy()))) {
      Top().SetFontBG();
      ChangeFontIfOpen();
    }
  } else {
    PopProps(EndTagName(Sy()));
    ChangeFontIfOpen();
  }
}

// Leaves the reader past the handled construct. Handlers such as DoBr, DoHr and DoAnchor read on
// themselves, while DoPhrase, DoFont and EndLink do not, so their branches call GetSymbol. A new
// case must do exactly one of the two.
void THtmlBuilder::DoCommon() {
  const THtmlSymbol sy = Sy();
  if (PhraseTags().Contains(sy) || PhraseEndTags().Contains(sy)) {
    DoPhrase();
    GetSymbol();
    return;
  }
  switch (sy) {
    case syBr: DoBr(); break;
    case syH: DoHeading(); break;
    case syHr: DoHr(); break;
    case syPre: DoPre(); break;
    case syA: DoAnchor(); break;
    case syAEnd:
      EndLink();
      GetSymbol();
      break;
    case syText:
      // CurSection can be null between blocks, so a section has to exist before the token is
      // appended.
      EnsureSection();
      CurSection->AppendToken(R.CurToken);
      GetSymbol();
      break;
    case syFont:
    case syBasefont:
      if (DoFont(sy, false)) ChangeFontIfOpen();
      GetSymbol();
      break;
    case syFontEnd:
      PopProps("font");
      ChangeFontIfOpen();
      GetSymbol();
      break;
    case sySub:
    case sySup:
    case syBig:
    case sySmall:
      EnsureSection();
      // The script state belongs to the document, not to the property entry, so it is set here and
      // reset by the end tag separately from the push and pop. BIG and SMALL leave it alone.
      if (sy == sySub) CurDoc->ScriptState = TScriptState::Sub;
      if (sy == sySup) CurDoc->ScriptState = TScriptState::Super;
      if (PushInline(TagName(sy))) Top().SetFontBG();
      CurSection->ChangeFont(Top());
      GetSymbol();
      break;
    case sySubEnd:
    case sySupEnd:
    case syBigEnd:
    case sySmallEnd:
      if (sy == sySubEnd || sy == sySupEnd) CurDoc->ScriptState = TScriptState::None;
      PopProps(EndTagName(sy));
      ChangeFontIfOpen();
      GetSymbol();
      break;
    case syNobr:
    case syNobrEnd:
      SetNoBreak(sy == syNobr);
      GetSymbol();
      break;
    case syWbr:
      // Only inside no-break text does the tag add anything: a space where the line may be broken.
      // Elsewhere it is ignored.
      if (CurSection && NoBreak()) CurSection->AppendChar(' ', R.TagStartPos);
      GetSymbol();
      break;
    case syPage:
      // Pending text goes into the cell first, so that it stays ahead of the page break in
      // document order.
      FlushSection();
      AddToCell(std::make_unique<TPage>(CurDoc));
      GetSymbol();
      break;
    case syScript:
      DoScript();
      GetSymbol();
      break;
    case syImg: DoImage(false); break;
    case syPanel: DoPanel(false); break;
    case syMap: DoMap(false); break;
    case syTable: DoTable(); break;
    case syInput: DoInput(false); break;
    case sySelect: DoSelect(false); break;
    case syTextarea: DoTextArea(false); break;
    // Symbols without a case must still be consumed, because the loops that call this method rely
    // on progress.
    default: GetSymbol();
  }
}

// --- Paragraphs, breaks, headings, rules ------------------------------------

void THtmlBuilder::DoP(const TSymbolSet& termSet) {
  // The P is left unread when it is a terminator of the enclosing construct, whose own loop then
  // stops on it.
  if (termSet.Contains(syP)) return;
  FlushSection();
  R.SkipWhite();
  std::string align, cls, id;
  std::shared_ptr<TProperties> style;
  // Copies what is needed from the attributes before the next GetSymbol replaces them. The style
  // is reset first, so a styled P followed by a plain one does not pass its style on.
  auto note = [&] {
    align = AlignValue();
    cls = R.Attributes.TheClass();
    id = R.Attributes.TheID();
    style.reset();
    if (R.Attributes.TheStyle()) style = R.Attributes.InlineProps;
  };
  note();
  GetSymbol();
  // Runs of empty paragraphs collapse into one; the last P gives the look.
  while (Sy() == syP || Sy() == syPEnd) {
    if (Sy() == syP) note();
    R.SkipWhite();
    GetSymbol();
  }
  // The entry and its alignment must be complete before the block is built, since the block takes
  // its look from Top().
  Stack->PushProps("p", cls, id, std::move(style));
  ApplyAlign(align);
  auto block = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
  // Ownership moves to the cell on the next line; the raw pointer remains for reaching the block's
  // inner cell now and its owner cell at the end.
  TBlock* b = block.get();
  AddToCell(std::move(block));
  CurCell = b->MyCell.get();
  // The paragraph ends at a terminator or at the first symbol not allowed in it, with or without
  // an end tag. That symbol stays current for the caller; only a P end tag is consumed below.
  while (!termSet.Contains(Sy()) && PAllowed().Contains(Sy())) {
    if (Sy() == syUnknownTag)
      GetSymbol();
    else
      DoCommon();
  }
  // The last section is flushed while CurCell is still the paragraph's cell and its properties are
  // still on the stack; only then are both restored.
  FlushSection();
  PopProps("p");
  CurCell = b->OwnerCell;
  if (Sy() == syPEnd) GetSymbol();
}

void THtmlBuilder::DoBr() {
  if (R.Attributes.Find(syClear)) {
    OpenSection(&R.Attributes);
  } else if (CurSection) {
    // Character 8 keeps an empty line its height; a line with text just
    // ends, so the next text starts one line lower without paragraph space.
    if (CurSection->Length() == 0)
      CurSection->AppendChar(ch::Break, R.TagStartPos);
    else
      FlushSection();
  } else {
    // With no section open there is no line to end, so a new section is opened to hold the break
    // character.
    OpenSection(&R.Attributes);
    CurSection->AppendChar(ch::Break, R.TagStartPos);
  }
  GetSymbol();
}

void THtmlBuilder::DoHeading() {
  const int level = R.HeadingLevel;
  if (level < 1 || level > 6) {
    GetSymbol();
    return;
  }
  FlushSection();
  const std::string tag = "h" + std::to_string(level);
  const std::string align = AlignValue();
  PushTag(tag);
  ApplyAlign(align);
  R.SkipWhite();
  GetSymbol();
  // A CENTER right after the heading tag becomes the heading's alignment instead of a construct of
  // its own. An alignment already set in the entry wins.
  if (Sy() == syCenter) {
    Top().SetPropIfUnset(piTextAlign, TextValue("center"));
    GetSymbol();
  }
  auto block = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
  TBlock* b = block.get();
  AddToCell(std::move(block));
  CurCell = b->MyCell.get();
  OpenSection(&R.Attributes);
  // Another heading, a rule, PRE, a table, a map or a page break ends an unclosed heading. A stray
  // script end is admitted so that DoCommon can drop it.
  static const TSymbolSet kInHeading =
      CommonSymbols() - TSymbolSet{syH, syHEnd, syHr, syPre, syTable, syMap, syPage} + TSymbolSet{syScriptEnd};
  for (;;) {
    // The set is empty because DoP returns without reading when P is a terminator, and this loop
    // would then never advance.
    if (Sy() == syP)
      DoP(TSymbolSet{});
    else if (Sy() == syUnknownTag)
      GetSymbol();
    else if (kInHeading.Contains(Sy()))
      DoCommon();
    else
      break;
  }
  FlushSection();
  // Runs after the flush, so that the last section is already in the cell and gets its level too.
  MarkHeading(*b->MyCell, level, 0);
  PopProps(tag);
  CurCell = b->OwnerCell;
  // The level of the end tag is not compared: an H3 end tag also closes an H2.
  if (Sy() == syHEnd) GetSymbol();
}

void THtmlBuilder::MarkHeading(TCellBasic& cell, int level, int depth) {
  // The heading's own text, also inside the paragraphs it may hold; what
  // deeper blocks or tables hold is not announced as the heading.
  if (depth > 4) return;
  // The heading's own cell is depth 0 and the deepest one visited is depth 4. For an H2 holding a
  // P, the text in the paragraph's cell is reached at depth 1 and gets level 2.
  for (SectionPtr& sec : cell.Items()) {
    if (TSection* text = sec->AsTextSection())
      text->HeadingLevel = level;
    else if (TBlock* block = sec->AsBlock(); block && block->MyCell)
      MarkHeading(*block->MyCell, level, depth + 1);
  }
}

void THtmlBuilder::DoHr() {
  FlushSection();
  PushTag("hr");
  auto line = std::make_unique<THorzLine>(CurDoc, Top(), R.Attributes);
  // The block receives the plain pointer while the line is still held here; moving the line into
  // the block's cell afterwards transfers ownership without changing its address.
  auto block = std::make_unique<THRBlock>(CurDoc, &Cell(), Top(), line.get());
  block->MyCell->Add(std::move(line));
  AddToCell(std::move(block));
  PopProps("hr");
  GetSymbol();
}

// --- Lists and divisions ----------------------------------------------------

bool THtmlBuilder::DoLists(THtmlSymbol listSym, const TSymbolSet& termSet) {
  if (BlockDepth >= MaxBlockDepth) {
    // Too deep: the list tag is passed over and its content read in place.
    GetSymbol();
    // The start tag has already been consumed, so false keeps the caller from skipping the first
    // symbol of the content.
    return false;
  }
  BlockScope scope(BlockDepth);
  int number = 1;
  char listType = '1';
  bool plain = false;
  if (listSym == syOl) {
    // A negative START is ignored and numbering begins at 1. Only the first character of TYPE
    // counts.
    for (const TAttribute& a : R.Attributes) {
      if (a.Symbol == syStart && a.IntValue >= 0) number = a.IntValue;
      else if (a.Symbol == syType && !a.StrValue.empty()) listType = a.StrValue[0];
    }
  } else if (listSym == syUl) {
    plain = R.Attributes.Find(syPlain) != nullptr;
  }
  FlushSection();
  const std::string tag = TagName(listSym);
  PushTag(tag);
  if (listSym == syUl) ApplyBulletType(Top());
  auto block = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
  block->IsListBlock = IsListKind(listSym);
  TBlock* b = block.get();
  AddToCell(std::move(block));
  CurCell = b->MyCell.get();
  GetSymbol();
  // Any list end closes an empty list, not just the matching one, and true asks the caller to
  // consume it. ListLevel has not been raised yet, so there is nothing to undo.
  if (ListEnds().Contains(Sy())) {  // an empty list
    PopProps(tag);
    CurCell = b->OwnerCell;
    return true;
  }
  const bool counts = IsListKind(listSym);
  if (counts) ++ListLevel;
  const THtmlSymbol ownEnd = EndSymbolOf(listSym);
  // Added to the terminators of a division standing directly in a list, so an unclosed DIV stops
  // at the next item or list end and this loop can handle that symbol.
  static const TSymbolSet kDivInList{syOlEnd, syUlEnd, syDirEnd, syMenuEnd, syDlEnd,
                                     syBlockquoteEnd, syLi, syDd, syDt, syEof};
  do {
    const THtmlSymbol sy = Sy();
    if (sy == syP) {
      DoP(termSet);
    } else if (ListStarts().Contains(sy)) {
      if (DoLists(sy, termSet)) GetSymbol();
    } else if (sy == syLi || sy == syDd || sy == syDt) {
      // An item of a numbered list may set its own number; the ones after
      // it count on from there.
      if (sy == syLi && listSym == syOl)
        if (const TAttribute* v = R.Attributes.Find(syValue))
          if (!v->StrValue.empty() && v->StrValue[0] >= '0' && v->StrValue[0] <= '9' && v->IntValue >= 0)
            number = v->IntValue;
      // With START=5 and VALUE=10 on the third item, four items get 5, 6, 10 and 11. The count
      // moves on for DT and DD items as well.
      DoListItem(listSym, sy, number, termSet, plain, listType);
      ++number;
    } else if (sy == syAddress || sy == syBlockquote) {
      DoDivEtc(sy, termSet);
    } else if (sy == syCenter || sy == syDiv || sy == syForm) {
      DoDivEtc(sy, termSet + kDivInList);
    } else if (CommonSymbols().Contains(sy)) {
      DoCommon();
    } else if (!termSet.Contains(sy)) {
      // A terminator is not skipped here; it stays current and ends the loop through the condition
      // below.
      GetSymbol();
    }
  } while (!termSet.Contains(Sy()) && Sy() != syEof && Sy() != ownEnd);
  if (counts) --ListLevel;
  FlushSection();
  // CurCell is still the list's own cell here, so this has to come before the owner cell is
  // restored.
  ZeroLastDefaultMargin(*CurCell);
  // The list's own entry goes, whatever ended it: an enclosing element's
  // end tag must not take that element's entry in its place. Inline
  // elements left open in it end with it.
  CloseBlockProps(tag);
  CurCell = b->OwnerCell;
  return Sy() == ownEnd;
}

void THtmlBuilder::ApplyBulletType(TProperties& entry) {
  // TYPE=disc, circle or square picks the bullet of an unnumbered list, or
  // of one item, unless a style rule already chose one.
  const TAttribute* type = R.Attributes.Find(syType);
  if (!type) return;
  const std::string name = LowerAscii(type->StrValue);
  const TListStyleType bullet = name == "disc"     ? lsDisc
                                : name == "circle" ? lsCircle
                                : name == "square" ? lsSquare
                                                   : lsBlank;
  if (bullet == lsBlank) return;
  // Only a real bullet style blocks the attribute. An entry set to lsBlank counts as no choice,
  // and its set flag is cleared below because SetPropIfUnset would otherwise refuse the new value.
  if (entry.PropSet[piListStyleType] && entry.GetListStyleType() != lsBlank) return;
  entry.PropSet[piListStyleType] = false;
  entry.SetPropIfUnset(piListStyleType, int(bullet));
}

// Builds one item and stops at the first symbol that cannot belong to it, such as the next LI or
// the list's end. That symbol is left current for the caller, so items need no end tag.
void THtmlBuilder::DoListItem(THtmlSymbol listSym, THtmlSymbol itemSym, int number, const TSymbolSet& termSet,
                              bool plain, char listType) {
  if (BlockDepth >= MaxBlockDepth) {
    GetSymbol();
    return;
  }
  BlockScope scope(BlockDepth);
  FlushSection();
  const std::string tag = TagName(itemSym);
  PushTag(tag);
  if (itemSym == syLi && listSym != syOl) ApplyBulletType(Top());
  auto item = std::make_unique<TBlockLI>(CurDoc, ListLevel, number, listType, plain, listSym, &Cell(), Top());
  TBlock* b = item.get();
  AddToCell(std::move(item));
  CurCell = b->MyCell.get();
  OpenSection();
  R.SkipWhite();
  GetSymbol();
  // A rule or PRE ends the item and is handled by the enclosing loop.
  static const TSymbolSet kInItem = CommonSymbols() - TSymbolSet{syHEnd, syHr, syPre} + TSymbolSet{syScriptEnd};
  // Makes a division inside the item stop where a list or another item starts. The loop below then
  // takes a list as part of this item, while a new item ends it.
  static const TSymbolSet kDivInItem{syOl, syUl, syDir, syMenu, syDl, syLi, syDd, syDt};
  const bool inList = IsListKind(listSym) || listSym == syDl;
  for (;;) {
    const THtmlSymbol sy = Sy();
    if (sy == syP) {
      if (!inList) break;
      DoP(TSymbolSet{});
    } else if (kInItem.Contains(sy)) {
      DoCommon();
    } else if (ListStarts().Contains(sy)) {
      // The result is held while the margin is adjusted, because the list's end tag may be
      // consumed only if DoLists stopped on one.
      const bool closed = DoLists(sy, termSet);
      ZeroLastDefaultMargin(*b->MyCell);
      if (closed) GetSymbol();
    } else if (sy == syUnknownTag) {
      GetSymbol();
    } else if (sy == syAddress || sy == syBlockquote || sy == syCenter || sy == syDiv || sy == syForm) {
      DoDivEtc(sy, termSet + kDivInItem);
    } else {
      break;
    }
  }
  FlushSection();
  ZeroLastDefaultMargin(*CurCell);
  PopProps(tag);
  CurCell = b->OwnerCell;
}

void THtmlBuilder::DoDivEtc(THtmlSymbol sym, const TSymbolSet& termSet) {
  // FORM is handed over before the depth test and is not counted by a scope here.
  if (sym == syForm) {
    DoForm(termSet);
    return;
  }
  if (BlockDepth >= MaxBlockDepth) {
    GetSymbol();
    return;
  }
  BlockScope scope(BlockDepth);
  switch (sym) {
    case syAddress:
    case syBlockquote:
      FlushSection();
      // DoLists opens a scope of its own, so an ADDRESS or BLOCKQUOTE uses up two levels of
      // MaxBlockDepth.
      if (DoLists(sym, termSet)) GetSymbol();
      break;
    case syCenter:
      FlushSection();
      // CENTER gets a property entry but no block, so its content stays in the current cell. The
      // section is therefore split before and after it, which keeps the centred look from reaching
      // neighbouring text.
      Stack->PushProps("center");
      OpenSection();
      GetSymbol();
      DoBody(termSet + TSymbolSet{syCenterEnd});
      FlushSection();
      CloseBlockProps("center");
      OpenSection();
      // DoBody may also have stopped at an enclosing element's terminator, which must stay
      // current; only this element's own end is consumed.
      if (Sy() == syCenterEnd) GetSymbol();
      break;
    case syDiv: {
      FlushSection();
      const std::string align = AlignValue();
      PushTag("div");
      ApplyAlign(align);
      auto block = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
      TBlock* b = block.get();
      AddToCell(std::move(block));
      CurCell = b->MyCell.get();
      OpenSection();
      GetSymbol();
      DoBody(termSet + TSymbolSet{syDivEnd});
      FlushSection();
      CloseBlockProps("div");
      ZeroLastDefaultMargin(*CurCell);
      CurCell = b->OwnerCell;
      // The new section is opened after both the properties and the owner cell are restored, so
      // text after the division belongs outside it.
      OpenSection();
      if (Sy() == syDivEnd) GetSymbol();
      break;
    }
    default: GetSymbol();
  }
}

// --- Links, fonts -----------------------------------------------------------

void THtmlBuilder::DoAnchor(bool inPre) {
  const TAttribute* href = nullptr;
  const TAttribute* target = nullptr;
  const TAttribute* name = nullptr;
  // The first occurrence of each attribute wins; repeated ones are ignored.
  for (const TAttribute& a : R.Attributes) {
    if (a.Symbol == syHref && !href) href = &a;
    else if (a.Symbol == syTarget && !target) target = &a;
    else if (a.Symbol == syName && !name) name = &a;
  }
  std::string pseudo;
  if (href) {
    // Links do not nest: a new HREF closes the open link first. An anchor with only a NAME leaves
    // a running link as it is.
    if (InLink) EndLink();
    InLink = true;
    CurUrlTarget.Assign(href->StrValue, target ? target->StrValue : std::string());
    pseudo = "link";
  }
  if (PushInline("a", pseudo)) Top().SetFontBG();
  // Either branch leaves a section open, which the name and link steps below depend on.
  if (CurSection)
    CurSection->ChangeFont(Top());
  else
    OpenSection();
  if (name) {
    // Names are stored in upper case without one leading number sign, so "#Top" is entered as
    // "TOP".
    std::string key = UpperAscii(name->StrValue);
    if (!key.empty() && key[0] == '#') key.erase(0, 1);
    CurDoc->IDNameList.AddObject(key, CurSection.get());
    CurSection->AnchorName = true;
    CurSection->RegisteredName = true;
  }
  if (href) CurSection->StartLink(true, Top(), CurUrlTarget);
  // Inside PRE the caller reads the next symbol itself.
  if (!inPre) GetSymbol();
}

void THtmlBuilder::EndLink() {
  if (InLink) {
    CurUrlTarget.Clear();
    InLink = false;
  }
  // Done even when no link is open, since an anchor with only a NAME pushed an entry too. The pop
  // comes before StartLink so that Top() is already the look outside the link.
  PopProps("a");
  if (CurSection) CurSection->StartLink(false, Top(), CurUrlTarget);
}

bool THtmlBuilder::DoFont(THtmlSymbol sym, bool inPre) {
  bool haveSize = false, haveColor = false, haveCharset = false;
  int size = BaseFontSize;
  TColor color = 0;
  std::string face, charset;
  for (const TAttribute& a : R.Attributes) {
    switch (a.Symbol) {
      case sySize: {
        int n = SizeNumber(a.StrValue);
        // A signed value is relative to the base size: with base 3, "+2" gives 5, "-1" gives 2 and
        // "+9" gives 12, clamped to 7. An unsigned "4" is taken as it stands.
        if (a.StrValue.size() > 1 && (a.StrValue[0] == '+' || a.StrValue[0] == '-')) n += BaseFontSize;
        size = std::clamp(n, 1, 7);
        // The new base applies to later relative sizes, whether or not the entry is pushed below.
        if (sym == syBasefont) BaseFontSize = size;
        haveSize = true;
        break;
      }
      case syColor:
        if (ColorFromString(a.StrValue, false, color)) haveColor = true;
        break;
      case syFace:
        if (sym == syFont && !a.StrValue.empty()) face = a.StrValue;
        break;
      case syCharset:
        if (UpperAscii(a.StrValue).find("CHARSET") != std::string::npos) {
          charset = a.StrValue;
          haveCharset = true;
        }
        break;
      default: break;
    }
  }
  if (!PushInline("font")) return false;
  // The entry has already been pushed at this point, so the end tag of a FONT without usable
  // attributes still has its own entry to pop. False only says that the font did not change.
  if (!haveSize && !haveColor && face.empty() && !haveCharset) return false;
  TProperties& top = Top();
  top.SetFontBG();
  // Attributes only fill in what the entry has not set yet; values already present take
  // precedence.
  if (haveColor) top.SetPropIfUnset(piColor, ColorValue(color | ExplicitColorFlag));
  if (haveSize) {
    const TStyleMetrics& m = top.Metrics();
    // The size was clamped to 1 to 7 and indexes the table directly, so element 0 is not used and
    // the tables need eight elements.
    top.SetPropIfUnset(piFontSize, TPropValue((inPre ? m.HtmlPreSizes() : m.HtmlSizes())[size_t(size)]));
  }
  if (!face.empty()) {
    std::string family;
    if (!ResolveFamily(face, CurDoc->Fonts, family)) family.clear();
    top.SetPropIfUnset(piFontFamily, TPropValue(family));
  }
  if (haveCharset) {
    const std::string up = UpperAscii(charset);
    for (const CharsetName& c : kCharsetNames)
      if (up == c.Name) {
        top.Charset = c.Charset;
        // The character set is written straight into the entry, so a font cached before the change
        // has to be dropped or it would be used again.
        top.CachedFont.reset();
        break;
      }
  }
  return true;
}

}  // namespace kniga
