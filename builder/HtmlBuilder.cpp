// The builder object: entry procedures, per-parse set-up and tear-down, the
// symbol sets and the small helpers every construct uses.
#include "builder/HtmlBuilder.h"

#include <algorithm>
#include <exception>
#include <istream>

#include "layout/Block.h"
#include "layout/Cell.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "base/CodePage.h"
#include "base/StringHelpers.h"
#include "style/PropStack.h"
#include "style/Properties.h"
#include "style/StyleList.h"

namespace kniga {

// The document is held by pointer and the property stack is built on its fonts, so it must outlive
// the builder.
THtmlBuilder::THtmlBuilder(TSectionList& doc, TBuilderHooks hooks)
    : CurDoc(&doc), Stack(std::make_unique<TPropStack>(doc.Fonts)), Hooks(std::move(hooks)) {}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
THtmlBuilder::~THtmlBuilder() = default;

// --- Entry procedures -------------------------------------------------------

void THtmlBuilder::ParseHtmlFile(const std::string& fileName) {
  R.SetInputFile(fileName);
  RunHtml();
}

void THtmlBuilder::ParseHtmlString(const char* buffer, size_t length) {
  // The buffer is copied, so the caller may release it after the call; the explicit length lets it
  // hold zero bytes.
  R.SetInput(ikString, std::string(buffer, length));
  RunHtml();
}

void THtmlBuilder::ParseHtmlStrings(const std::vector<std::string>& lines) {
  R.SetInputStrings(lines);
  RunHtml();
}

void THtmlBuilder::ParseHtmlStream(std::istream& stream) {
  R.SetInputStream(stream);
  RunHtml();
}

void THtmlBuilder::ParseTextFile(const std::string& fileName) {
  R.SetInputFile(fileName, false);
  RunText();
}

void THtmlBuilder::ParseTextStrings(const std::vector<std::string>& lines) {
  R.SetInputStrings(lines, false);
  RunText();
}

void THtmlBuilder::RunHtml() {
  // Declared first so that the document's pool stays in use through set-up, reading and Finish.
  smallpool::TUse use(CurDoc->Pool());
  BuilderInit();
  try {
    R.NextChar();
    R.GetSymbol();
    // The outermost body has no caller to leave a symbol to, hence the empty terminator set.
    DoBody(TSymbolSet{});
  } catch (const std::exception&) {
    // A broken page ends here; what was built stays.
  }
  Finish();
}

void THtmlBuilder::RunText() {
  smallpool::TUse use(CurDoc->Pool());
  BuilderInit();
  // Has to follow BuilderInit, which clears this flag.
  R.PlainText = true;
  try {
    R.NextChar();
    DoText();
  } catch (const std::exception&) {
  }
  Finish();
}

// Expects the input to be set already, because it takes the page's code page from the tokenizer.
// The order inside matters: styles before the stack, the stack before the body block, and the body
// block before the first section, each of which is made from the one before.
void THtmlBuilder::BuilderInit() {
  TSectionList& doc = *CurDoc;
  // A document whose viewer never set its defaults still gets the standard
  // rules, so that every element has its usual look.
  if (!doc.Styles->DefaultProps())
    doc.SetDefaults(doc.DefFontName, doc.PreFontName, doc.MarginWidth, doc.MarginHeight, doc.DefCharset,
                    doc.LinkUnderline, doc.LinksActive, doc.Background, doc.OverLinkColor,
                    doc.LinkVisitedColor, doc.HotSpotColor, doc.DefTextColor, doc.DefFontSize);
  CurCell = &doc;
  CurViewer = &doc.Host();
  R.OnInclude = Hooks.OnInclude;
  // This handler stays in the tokenizer after the parse and refers to the document directly.
  R.OnSourceAnchor = [&doc](const std::string& name, int pos) { doc.AddSourceAnchor(name, pos); };
  R.InPre = false;
  R.PlainText = false;
  R.InComment = false;
  SetNoBreak(false);
  doc.ScriptState = TScriptState::None;

  Stack->Start(*doc.Styles);
  // A page read in the code page it declared is in that page from its
  // first byte on, the title included.
  doc.PageCodePage = R.PageCodePage;
  if (R.PageCodePage) {
    // Set on the base entry before the body block and first section are made from it. The cached
    // font is dropped because it may have been chosen for another charset.
    Top().Charset = uint8_t(CharsetOfCodePage(R.PageCodePage));
    Top().CachedFont.reset();
  }
  auto body = std::make_unique<TBodyBlock>(&doc, CurCell, Top());
  // The cell takes ownership on the next line, so the plain pointer is kept first. From then on
  // CurCell is the body's own cell, no longer the document.
  BodyBlock = body.get();
  CurCell->Add(std::move(body));
  CurCell = BodyBlock->MyCell.get();

  CurUrlTarget.Clear();
  InLink = false;
  BaseFontSize = 3;
  DocTitleText.clear();
  BaseUrl.clear();
  BaseTargetText.clear();
  CurrentForm = nullptr;
  CurSection = std::make_unique<TSection>(&doc, CurCell, nullptr, Top(), nullptr);
  R.Attributes.Clear();
  ListLevel = 0;
  TableDepth = 0;
  BlockDepth = 0;
  BodyLooks = 0;
  BodySeen = false;
  Pre = nullptr;
}

void THtmlBuilder::Finish() {
  try {
    // Must come before CurCell is cleared: afterwards Cell() would answer with a scratch cell and
    // the last section of the page would be lost. The title and base results are left alone for
    // Results().
    FlushSection();
  } catch (const std::exception&) {
    CurSection.reset();
  }
  Pre = nullptr;
  R.InPre = false;
  R.PlainText = false;
  R.Attributes.Clear();
  Stack->Clear();
  CurUrlTarget.Clear();
  InLink = false;
  SetNoBreak(false);
  CurDoc->ScriptState = TScriptState::None;
  scratch_.reset();
  CurCell = nullptr;
  R.ReleaseInput();
}

// --- Helpers ----------------------------------------------------------------

TProperties& THtmlBuilder::Top() { return Stack->Last(); }

// The scratch cell is made on first need and then kept until Finish, so callers can add content
// without checking for an open cell.
TCellBasic& THtmlBuilder::Cell() {
  if (CurCell) return *CurCell;
  if (!scratch_) scratch_ = std::make_unique<TBlockCell>(CurDoc);
  return *scratch_;
}

void THtmlBuilder::AddToCell(std::unique_ptr<TSectionBase> sec) {
  if (sec) Cell().Add(std::move(sec));
}

void THtmlBuilder::FlushSection() {
  if (CurSection) AddToCell(std::move(CurSection));
  CurSection.reset();
}

void THtmlBuilder::OpenSection(TAttributeList* attrs) {
  // Adding the open section first keeps the sections in document order.
  FlushSection();
  CurSection = std::make_unique<TSection>(CurDoc, &Cell(), &CurUrlTarget, Top(), attrs);
}

void THtmlBuilder::EnsureSection() {
  if (!CurSection) OpenSection();
}

// Works on the attributes of the current tag, so it has to run before the next symbol is read. The
// style stays null when the tag has no inline style.
void THtmlBuilder::PushTag(const std::string& tag, std::string_view pseudo) {
  const std::string cls = R.Attributes.TheClass();
  const std::string id = R.Attributes.TheID();
  std::shared_ptr<TProperties> style;
  if (R.Attributes.TheStyle()) style = R.Attributes.InlineProps;
  Stack->PushProps(tag, cls, id, std::move(style), pseudo);
}

bool THtmlBuilder::PushInline(const std::string& tag, std::string_view pseudo) {
  // The base entry counts as well: with 999 entries one more is pushed, with 1000 none.
  if (Stack->Count() >= MaxStackEntries) return false;
  PushTag(tag, pseudo);
  return true;
}

void THtmlBuilder::PopProps(const std::string& tag) { Stack->PopProps(tag); }

void THtmlBuilder::CloseBlockProps(const std::string& tag) {
  // Searches from the top for the nearest entry of that name and stops above entry 0, the base
  // entry. With div, b, a open above the base, closing "div" removes all three; a name that is not
  // open changes nothing.
  for (int k = Stack->TopIndex(); k >= 1; --k)
    if ((*Stack)[k].PropTag == tag) {
      CloseEntriesFrom(k);
      return;
    }
}

void THtmlBuilder::CloseEntriesFrom(int index) {
  // Entry 0 has to survive, since Top() relies on there being a last entry.
  if (index < 1) index = 1;
  // The entries are inspected before the first one is popped, because their tags tell what else
  // has to end with them.
  bool link = false, script = false;
  for (int k = index; k <= Stack->TopIndex(); ++k) {
    const std::string& tag = (*Stack)[k].PropTag;
    link = link || tag == "a";
    script = script || tag == "sub" || tag == "sup";
  }
  // The loop below asks for the top index afresh, so it stays right even if EndLink takes entries
  // off itself.
  if (link && InLink) EndLink();
  if (script) CurDoc->ScriptState = TScriptState::None;
  while (Stack->TopIndex() >= index) Stack->PopTop();
}

// "justify" is accepted too. Any other value, such as "middle", reads like a missing attribute.
std::string THtmlBuilder::AlignValue() const {
  const TAttribute* a = R.Attributes.Find(syAlign);
  if (!a) return {};
  std::string v = LowerAscii(a->StrValue);
  return v == "left" || v == "center" || v == "right" || v == "justify" ? v : std::string();
}

// Writes to the top entry, so the element's own entry must have been pushed before. A value
// already set there is kept.
void THtmlBuilder::ApplyAlign(const std::string& align) {
  if (!align.empty()) Top().SetPropIfUnset(piTextAlign, TextValue(align));
}

void THtmlBuilder::ChangeFontIfOpen() {
  if (CurSection) CurSection->ChangeFont(Top());
}

// Both copies of the flag have to agree, so changes should go through here.
void THtmlBuilder::SetNoBreak(bool on) {
  R.NoBreak = on;
  CurDoc->NoBreak = on;
}

// A section still open is not in the cell yet and does not count as body content.
bool THtmlBuilder::InHead() const {
  return BodyBlock && BodyBlock->MyCell->Count() == 0 && Stack->Count() == 1;
}

// --- Symbol sets ------------------------------------------------------------

const TSymbolSet& THtmlBuilder::PhraseTags() {
  // Each tag here has its end tag in PhraseEndTags; the two lists have to grow together.
  static const TSymbolSet set{syB,   syI,    syEm,  syStrong, syU, syCite,   syVar,
                              syTt,  syCode, syKbd, sySamp,   syS, syStrike, sySpan};
  return set;
}

const TSymbolSet& THtmlBuilder::PhraseEndTags() {
  static const TSymbolSet set{syBEnd,    syIEnd,    syEmEnd,   syStrongEnd, syUEnd,
                              syCiteEnd, syVarEnd,  syTtEnd,   syCodeEnd,   syKbdEnd,
                              sySampEnd, sySEnd,    syStrikeEnd, sySpanEnd};
  return set;
}

const TSymbolSet& THtmlBuilder::PAllowed() {
  // Holds everything in CommonSymbols except headings, rules, PRE and TABLE, plus unknown tags and
  // the script end tag.
  static const TSymbolSet set = TSymbolSet{
      syB,        syBEnd,     syI,        syIEnd,      syBr,      syEm,     syEmEnd,     syStrong,
      syStrongEnd, syU,       syUEnd,     syCite,      syVar,     syCiteEnd, syVarEnd,   syTt,
      syCode,     syKbd,      sySamp,     syTtEnd,     syCodeEnd, syKbdEnd, sySampEnd,   syImg,
      syA,        syAEnd,     syUnknownTag, syText,    syInput,   syTextarea, syTextareaEnd,
      sySelect,   syFont,     syFontEnd,  syBasefont,  sySub,     sySubEnd, sySup,       sySupEnd,
      syBig,      syBigEnd,   sySmall,    sySmallEnd,  syMap,     syPage,   syScript,    syScriptEnd,
      syS,        sySEnd,     syStrike,   syStrikeEnd, syPanel,   syNobr,   syNobrEnd,   syWbr,
      sySpan,     sySpanEnd};
  return set;
}

const TSymbolSet& THtmlBuilder::CommonSymbols() {
  // Calling the two functions makes sure their sets exist before this one is built. A new phrase
  // tag arrives here by itself, but PAllowed spells out its own list and needs it added by hand.
  static const TSymbolSet set =
      PhraseTags() + PhraseEndTags() +
      TSymbolSet{syBr,     syH,      syHEnd,    syHr,     syPre,      syImg,     syA,
                 syAEnd,   syText,   syTable,   syInput,  syTextarea, syTextareaEnd,
                 sySelect, syFont,   syFontEnd, syBasefont, sySub,    sySubEnd,  sySup,
                 sySupEnd, syBig,    syBigEnd,  sySmall,  sySmallEnd, syMap,     syPage,
                 syScript, syPanel,  syNobr,    syNobrEnd, syWbr};
  return set;
}

const TSymbolSet& THtmlBuilder::ListStarts() {
  static const TSymbolSet set{syOl, syUl, syDir, syMenu, syDl};
  return set;
}

const TSymbolSet& THtmlBuilder::ListEnds() {
  // The end of a blockquote is included although ListStarts has no blockquote.
  static const TSymbolSet set{syOlEnd, syUlEnd, syDirEnd, syMenuEnd, syDlEnd, syBlockquoteEnd};
  return set;
}

// --- One-call parses --------------------------------------------------------

TParseResults ParseHtmlFile(TSectionList& doc, const std::string& fileName, TBuilderHooks hooks) {
  // The builder lives only for this call; the results are copied out, and what was built stays
  // with the document.
  THtmlBuilder b(doc, std::move(hooks));
  b.ParseHtmlFile(fileName);
  return b.Results();
}

TParseResults ParseHtmlString(TSectionList& doc, const std::string& text, TBuilderHooks hooks) {
  THtmlBuilder b(doc, std::move(hooks));
  b.ParseHtmlString(text.data(), text.size());
  return b.Results();
}

TParseResults ParseTextFile(TSectionList& doc, const std::string& fileName, TBuilderHooks hooks) {
  THtmlBuilder b(doc, std::move(hooks));
  b.ParseTextFile(fileName);
  return b.Results();
}

}  // namespace kniga
