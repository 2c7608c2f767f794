// The HTML tokenizer: bytes of a page in, symbols out.
//
// A hand-written scanner with one character of look-ahead, driven by a
// builder that calls GetSymbol whenever it has used up the current symbol.
// Line ends are folded to a single carriage return and tabs to spaces before
// anything else sees them; comments and <!...> declarations are skipped
// below the symbol level; server-side include comments are expanded through
// OnInclude. The byte 26 stands for the end of input.
//
// One THtmlReader serves one parse. Its state is public on purpose: the
// builder sets InPre, NoBreak and PlainText, reads TagStartPos and
// HeadingLevel, and some builder procedures read characters directly.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "reader/Attributes.h"
#include "base/CharSource.h"
#include "base/CodePage.h"
#include "reader/HtmlSymbols.h"
#include "reader/TokenObj.h"

namespace kniga {

class EParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TInputKind : uint8_t { ikFile, ikString, ikStrings, ikStream, ikInclude };

class THtmlReader final : public TCharSource {
 public:
  // Called for a comment of the form <!--#command name="value" ... -->.
  // `params` holds one line per attribute: NAME="value" (name upper-cased
  // as read, value as read). The returned text is read in place of the
  // comment; an empty result inserts nothing.
  using TIncludeHandler =
      std::function<std::string(const std::string& command, std::vector<std::string> params)>;
  // Called for every ID attribute with a non-empty value, with the value as
  // written and the source position where it was read.
  using TSourceAnchorHandler = std::function<void(const std::string& name, int sourcePos)>;

  THtmlReader();

  // --- Input set-up. Each of these replaces the input with a copy of the
  // text and resets the reader as a new parse starts: SourcePos -1, the
  // flags cleared, the attribute list empty. Call NextChar and GetSymbol
  // afterwards to load the first symbol.
  //
  // The text is read in the code page it declares (DecodePageBytes): a page
  // in KOI8-R or UTF-8 is transcoded here, and PageCodePage tells which code
  // page the input now is in. `markup` false (plain text) lets only a
  // byte-order mark declare.
  void SetInput(TInputKind kind, std::string text, bool markup = true);
  // A file read whole through FindFile; false (and empty input) when it
  // cannot be read.
  bool SetInputFile(const std::string& fileName, bool markup = true);
  // The lines of a string list, each followed by CR LF.
  void SetInputStrings(const std::vector<std::string>& lines, bool markup = true);
  // A stream copied whole into memory.
  void SetInputStream(std::istream& stream);

  // --- Character level.
  // Takes the next raw character, folds line ends and tabs, sets Ch and UCh
  // and returns Ch. Comments are not handled here. Throws EParseError at the
  // end of input inside a comment.
  uint8_t GetChar() override;
  // The next raw character without taking it; 26 at the end.
  uint8_t PeekChar() override;
  uint8_t Current() const override { return Ch; }
  // Puts a character back as the current one (the style-sheet reader hands
  // back where it stopped).
  void SetCurrent(uint8_t ch);
  // GetChar plus the handling of "<!": comments, declarations, includes.
  // A comment that runs to the end of the input ends the symbol being read
  // (Ch becomes 26) and the next GetSymbol throws EParseError, so the text
  // read just before it is not lost.
  void NextChar();
  // NextChar while Ch is a space, a tab or a carriage return.
  void SkipWhite();

  // --- Symbol level.
  // Reads the next symbol into Sy (text into CurToken, a tag's attributes
  // into Attributes).
  void GetSymbol();
  // The parts of GetSymbol; each returns false without consuming anything
  // when the current character cannot begin its kind of symbol.
  bool ReadTag();
  bool ReadEntity();
  bool ReadText();
  // Reads one attribute of the tag being read into `attribute`; `name`
  // receives the upper-cased name as read.
  bool ReadAttribute(TAttribute& attribute, std::string& name);
  // Skips the rest of a comment up to its "-->" ("--", then spaces and line
  // ends, then ">"), leaving the ">" current.
  void SkipComment();
  // Runs the include command of a <!--#...--> comment; the "#" is current.
  void DoInclude();

  // --- State.
  THtmlSymbol Sy = syEof;
  uint8_t Ch = EofChar;
  uint8_t UCh = EofChar;
  int SourcePos = -1;  // index of Ch in the main input; not advanced in included text
  int TagStartPos = 0;
  int HeadingLevel = 0;
  uint8_t LastLineEnd = 0;  // 0, 1 after a carriage return, 2 after a line feed
  bool InComment = false;
  bool InPre = false;
  bool NoBreak = false;  // collapsed spaces become the no-wrap space 5
  // Ch is a space that was a tab in the input: preformatted text expands it
  // to the next tab stop.
  bool TabRead = false;
  bool PlainText = false;  // "<!" is text
  TokenObj CurToken;
  TAttributeList Attributes;
  TInputKind InputKind = ikString;
  TInputKind SavedKind = ikString;
  TIncludeHandler OnInclude;
  TSourceAnchorHandler OnSourceAnchor;
  // The code page the input was decoded into because the page declared its
  // encoding; 0 when it declared none (the bytes are read as they came).
  int PageCodePage = 0;

  // The whole main input, for callers that need to look back at the source.
  const std::string& Input() const { return input_; }
  // Gives back the input's memory once the document is built: it is not
  // read again, and a large page's text need not stay beside its layout.
  void ReleaseInput() {
    std::string().swap(input_);
    std::string().swap(include_);
    pos_ = includePos_ = 0;
  }

 private:
  void ResetState();
  uint8_t TakeRawByte();
  // How many of the next raw bytes (at most `limit`) text can take in one
  // piece; 0 while included text is read.
  size_t PlainRunLength(size_t limit) const;
  // Decodes a reference at "&" into `out` (see ReadEntity): with one
  // source position per character, or, for attribute values, text alone.
  void ReadEntityInto(TokenObj& out);
  void ReadEntityInto(std::string& out);
  struct TRawReference;
  // Reads the reference at "&" into `raw` as written; true with its text in
  // `decoded` when it stands for a character that may appear in text.
  bool DecodeReference(TRawReference& raw, std::string& decoded);
  void ReadAttributeValue(TAttribute& attribute);

  std::string input_;
  size_t pos_ = 0;
  // Set when the input ended inside a comment while a symbol was being
  // read; raised by the next GetSymbol so that the symbol is not lost.
  bool openCommentAtEnd_ = false;
  std::string include_;
  size_t includePos_ = 0;
  // The page's code page, or the system code page when the page declares
  // none: references to characters above 255 are written in it.
  const TCodePage* codePage_ = nullptr;
};

}  // namespace kniga
