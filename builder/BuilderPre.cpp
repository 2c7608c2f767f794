// Preformatted text and plain-text documents, read character by character
// so that spaces and line ends stay as written.
#include "layout/Block.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"
#include "style/PropStack.h"
#include "style/Properties.h"

namespace kniga {

namespace {

// Text is handed to the section in pieces of about this many characters.
constexpr int kPreTokenChunk = 200;
constexpr int kTabColumns = 8;

// Control characters have meanings of their own in a section buffer
// (object and break markers); in preformatted text they are dropped.
bool IsPlainChar(uint8_t c) { return c >= 32; }

// Restores the PRE state pointer however DoPre is left.
class PreScope {
 public:
  PreScope(THtmlBuilder::TPreState*& slot, THtmlBuilder::TPreState* state) : slot_(slot), saved_(slot) {
    slot_ = state;
  }
  ~PreScope() { slot_ = saved_; }
  PreScope(const PreScope&) = delete;
  PreScope& operator=(const PreScope&) = delete;

 private:
  THtmlBuilder::TPreState*& slot_;
  THtmlBuilder::TPreState* saved_;
};

// Drops a line that nothing was added to since the last line end; one that
// holds an anchor's name stays, for the name to lead to.
void DropEmptyLine(std::unique_ptr<TSection>& sec) {
  if (sec && sec->Length() == 0 && !sec->AnchorName && !sec->RegisteredName) sec.reset();
}

}  // namespace

void THtmlBuilder::OpenPreSection() {
  FlushSection();
  CurSection = std::make_unique<TPreFormated>(CurDoc, &Cell(), &CurUrlTarget, Top(), nullptr);
}

void THtmlBuilder::FlushPreToken() {
  if (!Pre || Pre->Token.Empty()) return;
  if (!CurSection) OpenPreSection();
  CurSection->AppendToken(Pre->Token);
  Pre->Token.Clear();
}

void THtmlBuilder::AddPreChar(TPreState& state) {
  int count = 1;
  if (R.Ch == ' ' && R.TabRead) {
    const int column = (CurSection ? CurSection->Length() : 0) + state.Token.Count();
    count = kTabColumns - column % kTabColumns;
  }
  for (int i = 0; i < count; ++i) state.Token.AddChar(R.Ch, R.SourcePos);
  if (state.Token.Count() > kPreTokenChunk) FlushPreToken();
}

void THtmlBuilder::EndPreLine() {
  FlushPreToken();
  FlushSection();
  OpenPreSection();
}

void THtmlBuilder::EndPrePara() {
  if (!Pre || !Pre->ParaBlock) return;
  FlushPreToken();
  if (CurSection && CurSection->Length() > 0)
    FlushSection();
  else
    CurSection.reset();
  PopProps("p");
  CurCell = Pre->ParaBlock->OwnerCell;
  Pre->ParaBlock = nullptr;
}

void THtmlBuilder::DoPre() {
  FlushSection();
  PushTag("pre");
  const int preIndex = Stack->TopIndex();
  auto block = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
  TBlock* preBlock = block.get();
  AddToCell(std::move(block));
  CurCell = preBlock->MyCell.get();
  TPreState state;
  PreScope scope(Pre, &state);
  OpenPreSection();
  R.InPre = true;
  // A line break right after the start tag only sets the text apart in the
  // source; HTML drops it.
  if (R.Ch == '\r') R.NextChar();

  static const TSymbolSet kPhrase{syB,   syBEnd,    syI,    syIEnd,    syEm,  syEmEnd, syStrong, syStrongEnd,
                                  syU,   syUEnd,    syCite, syCiteEnd, syVar, syVarEnd, syS,     sySEnd,
                                  syStrike, syStrikeEnd, sySpan, sySpanEnd};
  bool done = false;
  while (!done) {
    const uint8_t c = R.Ch;
    if (c == '\r') {
      EndPreLine();
      R.NextChar();
    } else if (c == EofChar) {
      break;
    } else if (c == '&') {
      GetSymbol();
      state.Token.Append(R.CurToken);
    } else if (c == '<') {
      GetSymbol();
      const THtmlSymbol sy = Sy();
      if (sy != syText && sy != syUnknownTag && sy != syPEnd && sy != syPreEnd && sy != syTdEnd &&
          sy != syThEnd)
        FlushPreToken();
      switch (sy) {
        case syText:  // a "<" that starts no tag
          state.Token.Append(R.CurToken);
          break;
        case syP:
          if (state.ParaBlock) {
            EndPrePara();
          } else {
            FlushPreToken();
            if (CurSection && CurSection->Length() > 0)
              FlushSection();
            else
              CurSection.reset();
          }
          if (R.Ch == '\r') R.NextChar();
          {
            PushTag("p");
            auto para = std::make_unique<TBlock>(CurDoc, &Cell(), Top());
            state.ParaBlock = para.get();
            AddToCell(std::move(para));
            CurCell = state.ParaBlock->MyCell.get();
            OpenPreSection();
          }
          break;
        case syPEnd:
          if (state.ParaBlock) {
            EndPrePara();
            OpenPreSection();
          }
          break;
        case syBr:
          EndPreLine();
          if (R.Ch == '\r') R.NextChar();
          break;
        case syPreEnd:
        case syTdEnd:
        case syThEnd: done = true; break;
        case syImg: DoImage(true); break;
        case syPanel: DoPanel(true); break;
        case syMap: DoMap(true); break;
        case syA: DoAnchor(true); break;
        case syAEnd: EndLink(); break;
        case syFont:
        case syBasefont:
          if (DoFont(sy, true)) ChangeFontIfOpen();
          break;
        case syFontEnd:
          // Only a FONT opened inside this PRE is closed here.
          for (int k = Stack->TopIndex(); k > preIndex; --k)
            if ((*Stack)[k].PropTag == "font") {
              PopProps("font");
              ChangeFontIfOpen();
              break;
            }
          break;
        case syPage:
          FlushSection();
          AddToCell(std::make_unique<TPage>(CurDoc));
          OpenPreSection();
          break;
        case syScript: DoScript(); break;
        case syInput: DoInput(true); break;
        case sySelect: DoSelect(true); break;
        case syTextarea: DoTextArea(true); break;
        case syForm: DoPreForm(true); break;
        case syFormEnd: DoPreForm(false); break;
        default:
          if (kPhrase.Contains(sy)) {
            DoPhrase();
            if (!CurSection) OpenPreSection();
            CurSection->ChangeFont(Top());
          }
          break;  // any other tag is ignored
      }
    } else {
      if (IsPlainChar(c)) AddPreChar(state);
      R.NextChar();
    }
  }
  FlushPreToken();
  // A line break right before the end tag ends the last line and starts no
  // empty one.
  DropEmptyLine(CurSection);
  if (!EndPreForm()) FlushSection();
  CurSection.reset();
  R.InPre = false;
  // Removes "pre" and whatever was left open inside it.
  while (Stack->TopIndex() >= preIndex && Stack->Count() > 1) Stack->PopTop();
  CurCell = preBlock->OwnerCell;
  GetSymbol();
}

void THtmlBuilder::DoText() {
  FlushSection();
  PushTag("pre");
  TPreState state;
  PreScope scope(Pre, &state);
  OpenPreSection();
  R.InPre = true;
  for (;;) {
    const uint8_t c = R.Ch;
    if (c == EofChar) break;
    if (c == '\r') {
      EndPreLine();
    } else if (IsPlainChar(c)) {
      AddPreChar(state);
    }
    R.NextChar();
  }
  FlushPreToken();
  DropEmptyLine(CurSection);  // the line end that ends the file's last line
  FlushSection();
  R.InPre = false;
  PopProps("pre");
}

}  // namespace kniga
