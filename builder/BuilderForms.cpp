// Forms and their controls: FORM, INPUT, SELECT with OPTION, TEXTAREA.
//
// Inside PRE the open preformatted section takes the control after its
// pending text, and reading goes on with the current character, so nothing
// further is read after a control there.
#include <string>

#include "base/StringHelpers.h"
#include "builder/HtmlBuilder.h"
#include "forms/HtmlForm.h"
#include "layout/Block.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "style/PropStack.h"
#include "style/Properties.h"

namespace kniga {

namespace {

// Option texts and values are kept to this many characters.
constexpr size_t MaxOptionText = 255;
// A text-area piece of plain text ends once it is longer than this.
constexpr size_t MaxTextAreaPiece = 99;

const TSymbolSet& SelectTerms() {
  static const TSymbolSet terms{syP,   syEof,     syTableEnd, syTd,      syTdEnd,    syTr,    syTrEnd,
                                syTh,  syThEnd,   syCaption,  syCaptionEnd, syInput, sySelectEnd};
  return terms;
}

class DepthScope {
 public:
  explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

// --- FORM --------------------------------------------------------------------

void THtmlBuilder::DoForm(const TSymbolSet& termSet) {
  if (BlockDepth >= MaxBlockDepth) {
    // Too deep for another block: the form still collects what follows.
    CurrentForm = ThtmlForm::Create(CurDoc, &R.Attributes);
    GetSymbol();
    return;
  }
  DepthScope scope(BlockDepth);
  do {
    FlushSection();
    PushTag("form");
    auto block = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
    TBlock* b = block.get();
    AddToCell(std::move(block));
    CurCell = b->MyCell.get();
    CurrentForm = ThtmlForm::Create(CurDoc, &R.Attributes);
    GetSymbol();
    DoBody(termSet + TSymbolSet{syForm, syFormEnd});
    FlushSection();
    PopProps("form");
    ZeroLastDefaultMargin(*CurCell);
    CurCell = b->OwnerCell;
    if (Sy() == syFormEnd) {
      CurrentForm = nullptr;
      GetSymbol();
    }
    // A FORM inside a form ends it and starts the next at the same level.
  } while (Sy() == syForm && !termSet.Contains(syForm));
}

// --- Controls ----------------------------------------------------------------

namespace {

// Opens what a control goes into: the PRE's own section after its pending
// text, or a section of running text.
template <class Builder>
void OpenForControl(Builder& b, bool inPre) {
  if (inPre) {
    b.FlushPreToken();
    if (!b.CurSection) b.OpenPreSection();
  } else {
    b.EnsureSection();
  }
}

}  // namespace

void THtmlBuilder::DoInput(bool inPre) {
  OpenForControl(*this, inPre);
  PushTag("input");
  if (TFormControlObj* ctl = CreateFormControl(syInput, *CurSection, CurrentForm, Top(), R.Attributes, CurCell,
                                               R.TagStartPos, Hooks.FormWidgets))
    ctl->ApplyStyle(Top());
  PopProps("input");
  if (!inPre) GetSymbol();
}

void THtmlBuilder::DoSelect(bool inPre) {
  OpenForControl(*this, inPre);
  PushTag("select");
  TFormControlObj* ctl = CreateFormControl(sySelect, *CurSection, CurrentForm, Top(), R.Attributes, CurCell,
                                           R.TagStartPos, Hooks.FormWidgets);
  if (inPre && ctl) ctl->ApplyStyle(Top());
  auto* list = dynamic_cast<TListBoxFormControlObj*>(ctl);

  const bool savedNoBreak = NoBreak();
  SetNoBreak(false);
  GetSymbol();
  std::string text, value;
  bool open = false, selected = false, hasValue = false;
  auto finish = [&] {
    if (!open) return;
    const std::string trimmed = TrimCtl(text);
    if (list) list->AddOption(trimmed, hasValue ? value : trimmed, selected);
    text.clear();
    value.clear();
    open = selected = hasValue = false;
  };
  while (!SelectTerms().Contains(Sy())) {
    if (Sy() == syText) {
      if (open && text.size() < MaxOptionText) {
        text += R.CurToken.AsString();
        if (text.size() > MaxOptionText) text.resize(MaxOptionText);
      }
    } else if (Sy() == syOption || Sy() == syOptionEnd) {
      finish();
      if (Sy() == syOption) {
        open = true;
        selected = R.Attributes.Find(sySelected) != nullptr;
        if (const TAttribute* v = R.Attributes.Find(syValue)) {
          hasValue = true;
          value = v->StrValue.substr(0, MaxOptionText);
        }
      }
    }
    GetSymbol();
  }
  finish();
  if (list) list->ResetValue();
  SetNoBreak(savedNoBreak);

  if (!inPre && ctl) ctl->ApplyStyle(Top());
  PopProps("select");
  // Only the list's own end tag is passed over: a paragraph, table part or
  // INPUT that ended an unclosed list is read by the caller.
  if (!inPre && Sy() == sySelectEnd) GetSymbol();
}

THtmlBuilder::TTextAreaSymbol THtmlBuilder::GetTextAreaSymbol(std::string& piece) {
  piece.clear();
  R.CurToken.Clear();
  const uint8_t c = R.Ch;
  if (c == EofChar) return TTextAreaSymbol::Eof;
  if (c == '\r') {
    R.NextChar();
    return TTextAreaSymbol::LineEnd;
  }
  if (c == '<') {
    piece.push_back('<');
    R.NextChar();
    if (R.Ch != EofChar) {
      piece += char(R.Ch);
      R.NextChar();
    }
    while (R.Ch != '\t' && R.Ch != '\r' && R.Ch != ' ' && R.Ch != '>' && R.Ch != EofChar) {
      piece += char(R.Ch);
      R.NextChar();
    }
    return LowerAscii(piece) == "</textarea" ? TTextAreaSymbol::End : TTextAreaSymbol::Text;
  }
  if (c == '&') {
    R.ReadEntity();
    piece = R.CurToken.AsString();
    R.CurToken.Clear();
    return TTextAreaSymbol::Text;
  }
  while (R.Ch != '\r' && R.Ch != EofChar && R.Ch != '&' && R.Ch != '<' && piece.size() <= MaxTextAreaPiece) {
    piece += char(R.Ch);
    R.NextChar();
  }
  return TTextAreaSymbol::Text;
}

void THtmlBuilder::DoTextArea(bool inPre) {
  OpenForControl(*this, inPre);
  PushTag("textarea");
  TFormControlObj* ctl = CreateFormControl(syTextarea, *CurSection, CurrentForm, Top(), R.Attributes, CurCell,
                                           R.TagStartPos, Hooks.FormWidgets);
  auto* area = dynamic_cast<TTextAreaFormControlObj*>(ctl);
  const bool wrap = !area || area->FWrap != 0;

  std::string line, piece;
  for (TTextAreaSymbol s = GetTextAreaSymbol(piece); s != TTextAreaSymbol::End && s != TTextAreaSymbol::Eof;
       s = GetTextAreaSymbol(piece)) {
    if (s == TTextAreaSymbol::LineEnd) {
      line += wrap ? " " : "\r\n";
      if (area) area->AddText(line);
      line.clear();
    } else {
      line += piece;
    }
  }
  // The rest of the end tag.
  while (R.Ch != '>' && R.Ch != EofChar) R.NextChar();
  if (R.Ch != EofChar) R.NextChar();
  if (area) {
    if (!line.empty()) area->AddText(line);
    area->ResetValue();
  }

  if (ctl) ctl->ApplyStyle(Top());
  PopProps("textarea");
  if (!inPre) GetSymbol();
}

// --- FORM inside PRE ---------------------------------------------------------

bool THtmlBuilder::EndPreForm() {
  if (!Pre || !Pre->FormBlock) return false;
  CurrentForm = nullptr;
  FlushPreToken();
  FlushSection();
  PopProps("form");
  CurCell = Pre->FormBlock->OwnerCell;
  Pre->FormBlock = nullptr;
  return true;
}

void THtmlBuilder::DoPreForm(bool start) {
  if (!Pre) return;
  EndPrePara();
  if (!start) {
    EndPreForm();
    if (!CurSection) OpenPreSection();
    return;
  }
  if (!EndPreForm() && CurSection) {
    FlushPreToken();
    FlushSection();
  }
  PushTag("form");
  auto block = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
  Pre->FormBlock = block.get();
  AddToCell(std::move(block));
  CurCell = Pre->FormBlock->MyCell.get();
  CurrentForm = ThtmlForm::Create(CurDoc, &R.Attributes);
  OpenPreSection();
}

}  // namespace kniga
