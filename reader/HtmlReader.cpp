#include "reader/HtmlReader.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <istream>
#include <iterator>

#include "base/CodePageDecode.h"

#include "base/FileLookup.h"
#include "base/StringHelpers.h"

namespace kniga {
namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kNoWrapSpace = 5;
// Text symbols are cut into pieces of this size so that each builder step
// does bounded work.
constexpr int kMaxTextSymbol = 100;
constexpr size_t kMaxTagName = 255;
constexpr int kMaxNumericDigits = 5;
constexpr int kMaxHexDigits = 6;
// The longest name of HTML 4 ("thetasym") has eight letters.
constexpr size_t kMaxEntityName = 8;

inline uint8_t UpperByte(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }
inline bool IsLetter(uint8_t upper) { return upper >= 'A' && upper <= 'Z'; }
inline bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(uint8_t upper) { return IsDigit(upper) || (upper >= 'A' && upper <= 'F'); }
// Control characters other than the carriage return; includes EofChar.
inline bool IsControl(uint8_t c) { return c <= 12 || (c >= 14 && c <= 31); }

}  // namespace

// A reference as written, kept when it cannot be decoded. The longest one
// read ("&#x", six digits and ";") has ten characters.
struct THtmlReader::TRawReference {
  static constexpr int Capacity = 16;
  uint8_t Chars[Capacity];
  int Pos[Capacity];
  int Count = 0;
  void Add(uint8_t c, int pos) {
    if (Count == Capacity) return;
    Chars[Count] = c;
    Pos[Count] = pos;
    ++Count;
  }
};

THtmlReader::THtmlReader() { ResetState(); }

void THtmlReader::ResetState() {
  Sy = syEof;
  Ch = UCh = EofChar;
  SourcePos = -1;
  TagStartPos = 0;
  HeadingLevel = 0;
  LastLineEnd = 0;
  InComment = InPre = NoBreak = PlainText = false;
  openCommentAtEnd_ = false;
  CurToken.Clear();
  Attributes.Clear();
  Attributes.InlineProps.reset();
  include_.clear();
  includePos_ = 0;
}

void THtmlReader::SetInput(TInputKind kind, std::string text, bool markup) {
  TDecodedPage page = DecodePageBytes(std::move(text), markup);
  input_ = std::move(page.Text);
  PageCodePage = page.CodePage;
  // Source positions are ints; nothing past them could be addressed.
  if (input_.size() > size_t(INT_MAX)) input_.resize(size_t(INT_MAX));
  pos_ = 0;
  InputKind = SavedKind = kind == ikInclude ? ikString : kind;
  codePage_ = &TCodePage::Get(PageCodePage ? PageCodePage : SystemCodePage());
  ResetState();
}

bool THtmlReader::SetInputFile(const std::string& fileName, bool markup) {
  std::optional<std::string> data = ReadWholeFile(fileName);
  SetInput(ikFile, data ? std::move(*data) : std::string(), markup);
  // A page of a book that names its language, declaring nothing itself, is
  // in the book's code page (a compiled help file's pages rarely declare).
  if (data && !PageCodePage) {
    const int bookPage = CollectionCodePage(fileName);
    if (bookPage && bookPage != SystemCodePage()) {
      PageCodePage = bookPage;
      codePage_ = &TCodePage::Get(bookPage);
    }
  }
  return data.has_value();
}

void THtmlReader::SetInputStrings(const std::vector<std::string>& lines, bool markup) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  SetInput(ikStrings, std::move(text), markup);
}

void THtmlReader::SetInputStream(std::istream& stream) {
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  SetInput(ikStream, std::move(text));
}

// ---------------------------------------------------------------------------
// Character level

uint8_t THtmlReader::TakeRawByte() {
  if (InputKind == ikInclude) {
    if (includePos_ < include_.size()) return uint8_t(include_[includePos_++]);
    InputKind = SavedKind;
    include_.clear();
    includePos_ = 0;
  }
  if (pos_ >= input_.size()) return EofChar;
  SourcePos = int(pos_);
  return uint8_t(input_[pos_++]);
}

uint8_t THtmlReader::GetChar() {
  uint8_t b = TakeRawByte();
  // A CR LF or LF CR pair is one line end.
  if ((b == kLF && LastLineEnd == 1) || (b == kCR && LastLineEnd == 2)) b = TakeRawByte();
  TabRead = b == '\t';
  if (b == kLF) {
    b = kCR;
    LastLineEnd = 2;
  } else if (b == kCR) {
    LastLineEnd = 1;
  } else {
    LastLineEnd = 0;
    if (b == '\t') b = ' ';
  }
  Ch = b;
  UCh = UpperByte(b);
  if (Ch == EofChar && InComment) throw EParseError("Open Comment at End of HTML File");
  return Ch;
}

uint8_t THtmlReader::PeekChar() {
  if (InputKind == ikInclude && includePos_ < include_.size()) return uint8_t(include_[includePos_]);
  return pos_ < input_.size() ? uint8_t(input_[pos_]) : EofChar;
}

void THtmlReader::SetCurrent(uint8_t ch) {
  Ch = ch;
  UCh = UpperByte(ch);
}

void THtmlReader::NextChar() {
  for (;;) {
    GetChar();
    if (Ch != '<' || PlainText) return;
    // "<?" opens a processing instruction: an XML declaration, or the
    // namespace notes word processors put in the pages they save. Nothing
    // in it is text, so it goes like a declaration.
    const uint8_t opener = PeekChar();
    if (opener != '!' && opener != '?') return;
    // A comment can start inside another one only within the attributes of
    // an include command; the outer one must stay open afterwards.
    const bool nested = InComment;
    try {
      GetChar();  // the "!" or "?"
      InComment = true;
      GetChar();
      if (opener == '!' && Ch == '-' && PeekChar() == '-') {
        GetChar();
        GetChar();  // the first character of the comment text
        if (OnInclude && Ch == '#' && InputKind != ikInclude && !nested) DoInclude();
        else SkipComment();
      } else {
        // A declaration such as <!DOCTYPE ...>, or <?xml ...?>: skipped whole.
        while (Ch != '>') GetChar();
        InComment = false;
      }
      InComment = nested;
    } catch (const EParseError&) {
      if (nested) throw;
      // The comment runs to the end of the input. End the symbol being read
      // here and report the error with the next one, so that text read just
      // before the comment still reaches the document.
      InComment = false;
      openCommentAtEnd_ = true;
      SetCurrent(EofChar);
      return;
    }
    // The character after the closing ">" is read next; another comment may
    // follow directly.
  }
}

void THtmlReader::SkipWhite() {
  while (Ch == ' ' || Ch == '\t' || Ch == kCR) NextChar();
}

void THtmlReader::SkipComment() {
  // Only "--" followed (after spaces and line ends) by ">" closes; a lone
  // "--" inside the text does not. Being in a comment makes the end of the
  // input raise instead of spinning here.
  InComment = true;
  for (;;) {
    while (Ch != '-') GetChar();
    GetChar();
    if (Ch != '-') continue;
    while (Ch == '-') GetChar();
    while (Ch == ' ' || Ch == kCR) GetChar();
    if (Ch == '>') break;
  }
  InComment = false;
}

void THtmlReader::DoInclude() {
  GetChar();  // past the "#"
  std::string command;
  while (IsLetter(UCh)) {
    command += char(Ch);
    GetChar();
  }
  std::vector<std::string> params;
  TAttribute attribute;
  std::string name;
  while (ReadAttribute(attribute, name)) params.push_back(name + "=\"" + attribute.StrValue + "\"");
  SkipComment();
  std::string text = OnInclude(command, std::move(params));
  if (!text.empty()) {
    SavedKind = InputKind;
    InputKind = ikInclude;
    include_ = std::move(text);
    includePos_ = 0;
  }
}

// ---------------------------------------------------------------------------
// Symbol level

void THtmlReader::GetSymbol() {
  CurToken.Clear();
  if (openCommentAtEnd_) {
    openCommentAtEnd_ = false;
    Sy = syEof;
    throw EParseError("Open Comment at End of HTML File");
  }
  if (Ch == EofChar) {
    Sy = syEof;
    return;
  }
  if (ReadTag() || ReadEntity() || ReadText()) return;
  // A control character in running text.
  Sy = syOtherChar;
  CurToken.AddChar(Ch, SourcePos);
  NextChar();
}

bool THtmlReader::ReadTag() {
  if (UCh != '<') return false;
  TagStartPos = SourcePos;
  NextChar();
  bool isEnd = false;
  if (Ch == '/') {
    isEnd = true;
    NextChar();
  } else if (!IsLetter(UCh)) {
    // "< p>" or "a < b": the "<" is text.
    CurToken.AddChar('<', TagStartPos);
    Sy = syText;
    return true;
  }
  Sy = syUnknownTag;
  std::string name;
  while (IsLetter(UCh)) {
    if (name.size() < kMaxTagName) name += char(UCh);
    NextChar();
  }
  Sy = TagSymbol(name, isEnd);
  SkipWhite();
  HeadingLevel = 0;
  if ((Sy == syH || Sy == syHEnd) && UCh >= '1' && UCh <= '6') {
    HeadingLevel = UCh - '0';
    NextChar();
  }
  Attributes.Clear();
  TAttribute attribute;
  std::string attributeName;
  while (ReadAttribute(attribute, attributeName)) Attributes.Add(std::move(attribute));
  while (Ch != '>' && Ch != EofChar) NextChar();
  // The style-sheet reader starts at the ">" of a STYLE tag with raw
  // characters, so that it sees comment markers itself.
  if (Sy != syStyle) NextChar();
  return true;
}

bool THtmlReader::ReadAttribute(TAttribute& attribute, std::string& name) {
  SkipWhite();
  attribute = TAttribute();
  name.clear();
  if (!IsLetter(UCh)) return false;
  while (IsLetter(UCh) || UCh == '-') {
    name += char(UCh);
    NextChar();
  }
  attribute.Symbol = AttributeSymbol(name);
  SkipWhite();
  attribute.IntValue = attribute.Symbol == syBorder ? 1 : 0;
  if (Ch != '=') return true;
  NextChar();
  SkipWhite();
  ReadAttributeValue(attribute);
  if (attribute.Symbol == syId && !attribute.StrValue.empty() && OnSourceAnchor)
    OnSourceAnchor(attribute.StrValue, SourcePos);
  return true;
}

void THtmlReader::ReadAttributeValue(TAttribute& attribute) {
  std::string& value = attribute.StrValue;
  if (Ch == '"' || Ch == '\'') {
    const uint8_t quote = Ch;
    NextChar();
    while (Ch != quote && Ch != EofChar) {
      if (Ch == kCR) {
        NextChar();
      } else if (Ch == '&') {
        ReadEntityInto(value);
      } else {
        value += char(Ch);
        NextChar();
      }
    }
    if (Ch == quote) NextChar();
    std::string number = TrimCtl(value);
    if (!number.empty() && number.find('%') == number.size() - 1) number.pop_back();
    int n = 0;
    attribute.IntValue = ParseDecimalRounded(number, n) ? n : 0;
  } else if (Ch == '+' || Ch == '-' || IsDigit(Ch)) {
    // Unquoted numbers are read upper-cased: "3x" gives "3X".
    do {
      value += char(UCh);
      NextChar();
    } while (!(Ch == '\t' || Ch == kCR || Ch == EofChar || Ch == ' ' || Ch == '%' || Ch == '>'));
    SkipWhite();
    int n = 0;
    attribute.IntValue = ParseDecimalRounded(value, n) ? n : 0;
    if (Ch == '%') {
      value += '%';
      NextChar();
    }
  } else {
    while (!(Ch == '\t' || Ch == kCR || Ch == EofChar || Ch == ' ' || Ch == '>')) {
      value += char(Ch);
      NextChar();
    }
  }
}

bool THtmlReader::ReadEntity() {
  if (UCh != '&') return false;
  ReadEntityInto(CurToken);
  Sy = syText;
  return true;
}

bool THtmlReader::DecodeReference(TRawReference& raw, std::string& decoded) {
  raw.Add('&', SourcePos);
  NextChar();
  if (!codePage_) codePage_ = &TCodePage::Get(SystemCodePage());
  bool valid = false;
  // A character of the Unicode range written in the page's code page, with
  // a close fallback ("->" for an arrow) where the page lacks it. A control
  // character would smuggle a reader or layout marker into the text, so a
  // reference that lands on one stays as written.
  auto unicode = [&](char32_t c) {
    AppendInCodePage(*codePage_, c, decoded);
    valid = std::none_of(decoded.begin(), decoded.end(), [](char b) { return uint8_t(b) < 32; });
  };
  if (Ch == '#') {
    raw.Add(Ch, SourcePos);
    NextChar();
    if (UCh == 'X') {
      // Hexadecimal: a Unicode character, up to six digits.
      raw.Add(Ch, SourcePos);
      NextChar();
      int digits = 0;
      char32_t n = 0;
      bool tooLong = false;
      while (IsHexDigit(UCh)) {
        raw.Add(Ch, SourcePos);
        const int digit = IsDigit(UCh) ? UCh - '0' : UCh - 'A' + 10;
        NextChar();
        if (digits == kMaxHexDigits) {
          tooLong = true;
          break;
        }
        n = n * 16 + char32_t(digit);
        ++digits;
      }
      if (!tooLong && digits > 0) {
        if (Ch == ';') {
          raw.Add(Ch, SourcePos);
          NextChar();
        }
        if (n == 9) {
          decoded = " ";
          valid = true;
        } else if (n == 10 || (n >= 32 && n < 128)) {
          decoded = std::string(1, char(n));
          valid = true;
        } else if (n >= 128 && n < 160) {
          // As browsers read them: the Windows-1252 characters of 128-159.
          unicode(TCodePage::Get(1252).ToUnicode(uint8_t(n)));
        } else if (n >= 160 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF)) {
          unicode(n);
        }
      }
    } else {
      int digits = 0;
      int n = 0;
      bool tooLong = false;
      while (IsDigit(Ch)) {
        const int digit = Ch - '0';
        raw.Add(Ch, SourcePos);
        NextChar();
        if (digits == kMaxNumericDigits) {  // a sixth digit: kept as written
          tooLong = true;
          break;
        }
        n = n * 10 + digit;
        ++digits;
      }
      if (!tooLong && digits > 0) {
        if (Ch == ';') {
          raw.Add(Ch, SourcePos);
          NextChar();
        }
        if (n > 255) {
          // The low 16 bits are one UTF-16 code unit.
          unicode(char32_t(n & 0xFFFF));
        } else if (n == 9) {
          decoded = " ";
          valid = true;
        } else if (n == 10 || n >= 32) {
          decoded = std::string(1, char(n));
          valid = true;
        }
      }
    }
  } else {
    std::string name;
    bool tooLong = false;
    while (IsDigit(UCh) || IsLetter(UCh)) {
      raw.Add(Ch, SourcePos);
      if (name.size() == kMaxEntityName) {
        NextChar();
        tooLong = true;
        break;
      }
      name += char(Ch);
      NextChar();
    }
    if (!tooLong) {
      if (Ch == ';') {
        raw.Add(Ch, SourcePos);
        NextChar();
      }
      if (std::string_view text = EntityText(name); !text.empty()) {
        decoded = text;
        valid = true;
      } else if (const char32_t c = EntityCodePoint(name)) {
        unicode(c);
      }
    }
  }
  return valid;
}

void THtmlReader::ReadEntityInto(TokenObj& out) {
  const int refPos = SourcePos;
  TRawReference raw;
  std::string decoded;
  if (!DecodeReference(raw, decoded)) {
    for (int i = 0; i < raw.Count; ++i) out.AddChar(raw.Chars[i], raw.Pos[i]);
    return;
  }
  // A stand-in ("->" for an arrow) expands to several characters; they take
  // the positions from the reference on. An invisible character (a
  // zero-width joiner) adds nothing.
  for (size_t i = 0; i < decoded.size(); ++i) out.AddChar(uint8_t(decoded[i]), refPos + int(i));
}

void THtmlReader::ReadEntityInto(std::string& out) {
  TRawReference raw;
  std::string decoded;
  if (DecodeReference(raw, decoded)) out += decoded;
  else out.append(reinterpret_cast<const char*>(raw.Chars), size_t(raw.Count));
}

namespace {

// Eight bytes at once: each byte of a mask has its top bit set where the
// byte of the word passes the test (exact per byte, no borrow between them).
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;
constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}
uint64_t BytesBelow(uint64_t w, uint8_t n) {  // n <= 128
  return ~(((w & kLow) + kOnes * uint64_t(0x80 - n)) | w) & kHigh;
}
uint64_t BytesEqual(uint64_t w, uint8_t c) {
  const uint64_t y = w ^ (kOnes * c);
  return ~(((y & kLow) + kLow) | y) & kHigh;
}

}  // namespace

size_t THtmlReader::PlainRunLength(size_t limit) const {
  // Bytes that GetChar and NextChar would pass on unchanged: no line end,
  // tab or other control, no start of a tag, reference or comment, and a
  // space only where spaces are kept as they are.
  if (InputKind == ikInclude) return 0;
  const size_t end = std::min(input_.size(), pos_ + limit);
  // Outside preformatted text a single space between two printing bytes
  // is also passed on unchanged: white space collapses to one space only
  // where there is more of it.
  const bool singleSpaces = !InPre && !NoBreak;
  size_t i = pos_;
  // Text runs between spaces are short, and a branch per byte costs more
  // than the test: words are looked at eight bytes at a time, each byte's
  // follower loaded alongside for the single-space rule.
  const char* in = input_.data();
  while (i + 9 <= end) {
    const uint64_t w = Load8(in + i);
    const uint64_t low = BytesBelow(w, '!');  // white space and controls
    const uint64_t spaces = BytesEqual(w, ' ');
    uint64_t stop = BytesEqual(w, '<') | BytesEqual(w, '&') | (low & ~spaces);
    if (!InPre) stop |= singleSpaces ? spaces & BytesBelow(Load8(in + i + 1), '!') : spaces;
    if (stop) return i + size_t(std::countr_zero(stop) / 8) - pos_;
    i += 8;
  }
  while (i < end) {
    const uint8_t b = uint8_t(input_[i]);
    if (b > ' ') {
      if (b == '<' || b == '&') break;
    } else if (b == ' ' && (InPre || (singleSpaces && i + 1 < end && uint8_t(input_[i + 1]) > ' '))) {
      // kept
    } else {
      break;
    }
    ++i;
  }
  return i - pos_;
}

bool THtmlReader::ReadText() {
  CurToken.Clear();
  while (CurToken.Count() < kMaxTextSymbol) {
    const uint8_t c = Ch;
    if (IsControl(c) || c == '&' || c == '<') break;
    if (InPre || (c != ' ' && c != kCR)) {
      CurToken.AddChar(c, SourcePos);
      // The plain bytes that follow are taken straight from the input, as
      // the character-by-character path would take them.
      if (const size_t n = PlainRunLength(size_t(kMaxTextSymbol - CurToken.Count()))) {
        CurToken.AddRun(input_.data() + pos_, n, int(pos_));
        pos_ += n;
        SourcePos = int(pos_ - 1);
        LastLineEnd = 0;
      }
      NextChar();
    } else {
      // A run of spaces and line ends outside preformatted text is one space.
      CurToken.AddChar(NoBreak ? kNoWrapSpace : ' ', SourcePos);
      SkipWhite();
    }
  }
  if (CurToken.Empty()) return false;
  Sy = syText;
  return true;
}

}  // namespace kniga
