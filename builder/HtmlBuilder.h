// The document builder: a forgiving recursive-descent reader that turns the
// tokenizer's symbols into the section tree of a document.
//
// Each procedure consumes symbols until one arrives that it does not handle,
// and stops at once at the symbols of its terminator set, leaving them to its
// caller. End tags are optional, unknown tags are skipped and misnested
// inline tags are resolved on the property stack; no input makes a parse
// fail, at worst the rest of a page is lost.
//
// One THtmlBuilder serves one parse: it owns the tokenizer and the property
// stack and holds the builder state; the document owns everything built.
// The procedures for tables, images, maps, panels and forms are declared
// here and defined in their own files (BuilderTables.cpp, BuilderImages.cpp,
// BuilderForms.cpp).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutTypes.h"
#include "reader/HtmlReader.h"
#include "reader/HtmlSymbols.h"

namespace kniga {

class TSectionList;
class TDocHost;
class TCellBasic;
class TSection;
class TBlock;
class TBodyBlock;
class TSectionBase;
class TPropStack;
class TProperties;
class ThtmlForm;
class TFontSystem;
class TFormWidgetFactory;

// The events a viewer hands to a parse. Any of them may be empty.
struct TBuilderHooks {
  // META tags: (sender, http-equiv, name, content); the sender is the
  // document's host.
  std::function<void(TDocHost* sender, const std::string& httpEquiv, const std::string& name,
                     const std::string& content)>
      OnMeta;
  // BGSOUND: (sender, source, loop count, terminate = false).
  std::function<void(TDocHost* sender, const std::string& src, int loop, bool terminate)> OnSoundRequest;
  // Server-side include comments, passed on to the tokenizer.
  THtmlReader::TIncludeHandler OnInclude;
  // SCRIPT elements: (sender, name, language, script text). Without it,
  // scripts are skipped.
  std::function<void(TDocHost* sender, const std::string& name, const std::string& language, std::string text)>
      OnScript;
  // The viewer's stream request for linked style sheets: fills `bytes` for
  // the name as written and answers true when it supplied them.
  std::function<bool(const std::string& name, std::string& bytes)> OnStreamRequest;
  // Turns a link as written into a file name (the viewer's ExpandLinkName).
  // Without it the name is taken as a file name relative to nothing.
  std::function<std::string(const std::string& name)> ExpandLinkName;
  // The control the document belongs to is a page viewer (META charsets
  // apply); false for the frame viewer.
  bool HtmlViewer = true;
  // Makes the platform widgets of form controls; without one the controls
  // keep their state in the model alone.
  TFormWidgetFactory* FormWidgets = nullptr;
};

// What a parse leaves for the viewer.
struct TParseResults {
  std::string DocTitleText;
  std::string BaseUrl;
  std::string BaseTargetText;
};

class THtmlBuilder {
 public:
  // Nesting bound of block constructs (divisions, lists, items, forms,
  // centred parts, blockquotes). Deeper starts are read as plain content:
  // the recursion of the reader, and every layout pass after it, stays far
  // below the stack of any thread. Tables have their own, smaller bound.
  static constexpr int MaxBlockDepth = 200;
  // Property entries that inline tags may open; further phrase and font
  // tags are ignored (their end tags then pop the nearest entry of their
  // name, as unbalanced end tags always do).
  static constexpr int MaxStackEntries = 1000;

  THtmlBuilder(TSectionList& doc, TBuilderHooks hooks = {});
  ~THtmlBuilder();
  THtmlBuilder(const THtmlBuilder&) = delete;
  THtmlBuilder& operator=(const THtmlBuilder&) = delete;

  // --- Entry procedures. Each runs one parse into the document; the
  // results are then in DocTitleText, BaseUrl and BaseTargetText.
  void ParseHtmlFile(const std::string& fileName);
  void ParseHtmlString(const char* buffer, size_t length);
  void ParseHtmlStrings(const std::vector<std::string>& lines);
  void ParseHtmlStream(std::istream& stream);
  void ParseTextFile(const std::string& fileName);
  void ParseTextStrings(const std::vector<std::string>& lines);

  TParseResults Results() const { return {DocTitleText, BaseUrl, BaseTargetText}; }

  // --- Results.
  std::string DocTitleText;
  std::string BaseUrl;
  std::string BaseTargetText;

  // --- Builder state (used by the procedures in every Builder*.cpp).
  THtmlReader R;
  TSectionList* CurDoc;
  TCellBasic* CurCell = nullptr;
  std::unique_ptr<TSection> CurSection;
  TBodyBlock* BodyBlock = nullptr;
  TDocHost* CurViewer = nullptr;  // the document's host: the sender of the hooks' events
  TUrlTarget CurUrlTarget;
  bool InLink = false;
  int BaseFontSize = 3;
  int ListLevel = 0;
  int TableDepth = 0;
  ThtmlForm* CurrentForm = nullptr;
  std::unique_ptr<TPropStack> Stack;
  TBuilderHooks Hooks;
  int BlockDepth = 0;  // open block constructs, see MaxBlockDepth

  // --- Shorthands over the state.
  THtmlSymbol Sy() const { return R.Sy; }
  void GetSymbol() { R.GetSymbol(); }
  TProperties& Top();
  // Adds the open section (if any) to CurCell; CurSection is none after it.
  void FlushSection();
  // Opens a new section in CurCell with the current link and the top
  // entry, after adding the open one.
  void OpenSection(TAttributeList* attrs = nullptr);
  // Opens a section when none is open.
  void EnsureSection();
  // Pushes an element's entry with the class, id and style of the tag just
  // read.
  void PushTag(const std::string& tag, std::string_view pseudo = {});
  // The same for inline elements, which may be nested without bound in a
  // page: false (nothing pushed) once MaxStackEntries entries are open.
  bool PushInline(const std::string& tag, std::string_view pseudo = {});
  void PopProps(const std::string& tag);
  // Ends a block element: its entry goes, and with it the inline elements
  // left open inside it (a link among them ends), which would otherwise go
  // on applying after the block.
  void CloseBlockProps(const std::string& tag);
  // The same from the entry at `index` up.
  void CloseEntriesFrom(int index);
  // The lower-cased ALIGN value when it is left, center or right, else "".
  std::string AlignValue() const;
  // SetPropIfUnset text-align on the top entry when `align` is not empty.
  void ApplyAlign(const std::string& align);
  void ChangeFontIfOpen();
  // NoBreak lives in the tokenizer and in the document (sections read it).
  void SetNoBreak(bool on);
  bool NoBreak() const { return R.NoBreak; }

  // --- Sets of symbols.
  static const TSymbolSet& PAllowed();
  static const TSymbolSet& PhraseTags();
  static const TSymbolSet& PhraseEndTags();
  static const TSymbolSet& CommonSymbols();  // the inline symbols of DoCommon
  static const TSymbolSet& ListStarts();     // OL UL DIR MENU DL
  static const TSymbolSet& ListEnds();

  // --- Text and block structure.
  void BuilderInit();
  void DoBody(const TSymbolSet& termSet);
  void DoCommon();
  void DoP(const TSymbolSet& termSet);
  void DoBr();
  void DoHeading();
  // Marks the text sections of a heading's cell with its level.
  void MarkHeading(TCellBasic& cell, int level, int depth);
  void DoHr();
  // True when the list was closed by its own end tag, which is then
  // current for the caller to take.
  bool DoLists(THtmlSymbol listSym, const TSymbolSet& termSet);
  void ApplyBulletType(TProperties& entry);
  void DoListItem(THtmlSymbol listSym, THtmlSymbol itemSym, int number, const TSymbolSet& termSet,
                  bool plain, char listType);
  void DoDivEtc(THtmlSymbol sym, const TSymbolSet& termSet);
  // `inPre`: no further symbol is read afterwards.
  void DoAnchor(bool inPre = false);
  void EndLink();
  // FONT and BASEFONT; true when anything was set on the pushed entry.
  bool DoFont(THtmlSymbol sym, bool inPre);
  void DoPhrase();  // phrase start and end tags

  // --- Preformatted text, plain text, head elements and BODY.
  void DoPre();
  void DoText();
  void DoStyle();
  void DoTitle();
  void DoBase();
  void DoMeta();
  void DoBgSound();
  void DoLinkTag();
  void DoScript();
  THtmlSymbol GetScriptSymbol();
  void DoBodyTag();
  // A BODY tag after the body began (after a script, a banner or a frame-set
  // fallback): browsers take from it the page-wide looks no earlier BODY
  // gave.
  void DoLateBodyTag();
  enum TBodyLook : unsigned {
    blBackground = 1, blBgColor = 2, blLink = 4, blVisited = 8, blHover = 16
  };
  unsigned BodyLooks = 0;  // TBodyLook flags given by a BODY tag so far
  bool BodySeen = false;   // a BODY tag was read
  // LINK, VLINK or OLINK of a BODY tag; `late`: only when no earlier BODY
  // gave it.
  void SetBodyLinkColor(THtmlSymbol attr, const std::string& value, bool late);
  // Whether head-only tags still count: nothing added to the body yet and
  // only the base entry on the stack.
  bool InHead() const;

  // --- Tables (BuilderTables.cpp).
  void DoTable();
  void EndCell();

  // --- Images, maps and panels (BuilderImages.cpp). `inPre`: called from
  // DoPre, where reading goes on with the current character afterwards
  // instead of reading a further symbol.
  void DoImage(bool inPre);
  void DoPanel(bool inPre);
  void DoMap(bool inPre);

  // --- Forms (BuilderForms.cpp).
  void DoForm(const TSymbolSet& termSet);
  // INPUT and SELECT.
  void DoInput(bool inPre);
  void DoSelect(bool inPre);
  void DoTextArea(bool inPre);
  // The contents of a TEXTAREA are read almost literally, piece by piece.
  enum class TTextAreaSymbol { Text, LineEnd, End, Eof };
  TTextAreaSymbol GetTextAreaSymbol(std::string& piece);
  // FORM and FORM end inside PRE; the form of the PRE, when one was opened
  // there, is ended by EndPreForm.
  void DoPreForm(bool start);
  // True when a form was open inside the PRE and has been ended.
  bool EndPreForm();

  // State of the PRE being read, shared with the table, image and form code
  // that runs inside it.
  struct TPreState {
    TokenObj Token;                 // text not yet handed to the section
    TBlock* ParaBlock = nullptr;    // an open paragraph of the PRE
    TBlock* FormBlock = nullptr;    // an open form of the PRE
  };
  TPreState* Pre = nullptr;  // set while DoPre runs
  // Hands the private token of the PRE to the open section.
  void FlushPreToken();
  // Adds the current plain character to the private token; a tab advances
  // to the next multiple of eight columns of the line, as browsers do.
  void AddPreChar(TPreState& state);
  void OpenPreSection();
  // Ends a line of the PRE: the open section is added, a new one opened.
  void EndPreLine();
  // Ends an open paragraph of the PRE.
  void EndPrePara();
  // Adds a finished section or block to CurCell; dropped when no cell is
  // open (between the parts of a table).
  void AddToCell(std::unique_ptr<TSectionBase> sec);
  // The cell that receives new blocks: CurCell, or a scratch cell whose
  // content is dropped at the end of the parse when none is open.
  TCellBasic& Cell();

 private:
  std::unique_ptr<TCellBasic> scratch_;
  void Finish();
  void RunHtml();
  void RunText();
  void ReadSheet(const std::string& text, const std::string& basePath);
};

// One-call parses for callers that only want the document filled.
TParseResults ParseHtmlFile(TSectionList& doc, const std::string& fileName, TBuilderHooks hooks = {});
TParseResults ParseHtmlString(TSectionList& doc, const std::string& text, TBuilderHooks hooks = {});
TParseResults ParseTextFile(TSectionList& doc, const std::string& fileName, TBuilderHooks hooks = {});

}  // namespace kniga
