/*
 * Reads CSS text into property settings, either for the rules of a sheet or for one element's
 * STYLE attribute. TCssReader takes characters one at a time, collects the selector keys of a
 * rule, then applies each declaration to all those keys until the TStyleList is full.
 * ParseInlineStyle walks a string by index and sets the properties directly. Both pass shorthands
 * such as "margin" to ExpandShorthand, which reports the longhands through a callback and so need
 * not know where they are stored. Text is lower-cased before names and keywords are compared.
 */
#include "style/CssParser.h"

#include <functional>

#include "base/StringHelpers.h"
#include "style/Colors.h"
#include "style/StyleText.h"

namespace kniga {

namespace {

constexpr uint8_t kEof = EofChar;

using TSetter = std::function<void(std::string_view name, std::string_view value)>;

// Must stay in step with TShorthand, since ShorthandOf turns the index of a match into the
// enumerator.
constexpr std::string_view kShorthands[] = {"margin", "padding", "border-width", "border", "border-top", "border-right",
                                   "border-bottom", "border-left", "font", "background", "list-style"};
// The first three values also index the longhand table in ExpandShorthand. shNone must stay last:
// it is both the number of names and the answer for a name that is no shorthand.
enum TShorthand { shMargin, shPadding, shBorderWidth, shBorder, shBorderTop, shBorderRight, shBorderBottom,
                  shBorderLeft, shFont, shBackground, shListStyle, shNone };

TShorthand ShorthandOf(std::string_view name) {
  for (int i = 0; i < shNone; ++i)
    if (name == kShorthands[i]) return TShorthand(i);
  return shNone;
}

// The border expansion takes a word that is neither a colour nor in this list for a width, so a
// further style name has to be added here to be recognised.
bool IsBorderStyleName(std::string_view w) {
  static constexpr std::string_view names[] = {"none",   "solid", "dashed", "dotted", "double",
                                               "groove", "inset", "outset", "ridge"};
  for (std::string_view s : names)
    if (w == s) return true;
  return false;
}

// The property a font keyword sets; nullptr for small-caps (font-variant is
// not a property here) and for words that are no keyword.
bool FontKeyword(std::string_view w, const char*& prop) {
  static const char* const styles[] = {"italic", "oblique"};
  static const char* const weights[] = {"normal", "bolder", "lighter", "bold"};
  static const char* const sizes[] = {"larger", "smaller", "xx-small", "x-small", "small",
                                      "medium", "large", "x-large", "xx-large"};
  for (const char* s : styles)
    if (w == s) return prop = "font-style", true;
  for (const char* s : weights)
    if (w == s) return prop = "font-weight", true;
  // Reported as a keyword though it sets nothing; otherwise the font expansion would take the word
  // for a family name.
  if (w == "small-caps") return prop = nullptr, true;
  for (const char* s : sizes)
    if (w == s) return prop = "font-size", true;
  return false;
}

// Removes one outer pair of equal quotes and leaves inner ones alone. A lone quote character
// stays, because the size must exceed 1 for the first and last to be different characters.
std::string StripQuotes(std::string_view s) {
  if (s.size() > 1 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

// "#" is required for hexadecimal here, so that a plain number such as the width "100" is not
// taken for a colour.
bool IsColorWord(std::string_view w) {
  TColor c;
  return ColorFromString(w, true, c);
}

// Splits a shorthand into longhands and calls `set` for each one found. `value` has lost its outer
// quotes and `rawValue` still has them; the font case needs the latter, so that a quoted family
// name stays one word.
void ExpandShorthand(TShorthand sh, std::string_view name, const std::string& value, const std::string& rawValue,
                     const std::string& basePath, const TSetter& set) {
  switch (sh) {
    case shMargin: case shPadding: case shBorderWidth: {
      static const char* const longhands[3][4] = {
          {"margin-top", "margin-right", "margin-bottom", "margin-left"},
          {"padding-top", "padding-right", "padding-bottom", "padding-left"},
          {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"}};
      const char* const* names = longhands[sh];
      std::vector<std::string> w = SplitWords(value, 4);
      // Without words there is nothing to set, and the row index below would be negative.
      if (w.empty()) return;
      // Which word feeds top, right, bottom, left for 1, 2, 3 and 4 words.
      static const int pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
      // For "1px 2px 3px" the row is {0, 1, 2, 1}: top 1px, right 2px, bottom 3px and left 2px
      // again.
      const int* p = pick[w.size() - 1];
      for (int side = 0; side < 4; ++side) set(names[side], w[size_t(p[side])]);
      break;
    }
    case shFont:
      // "italic 12pt/14pt arial" arrives as "italic", "12pt", "/14pt" and "arial", setting style,
      // size, line height and family in turn. Keywords are tested before the family, since "small"
      // starts with a letter too. SplitWords gives no empty words, so w[0] exists.
      for (const std::string& w : SplitWords(rawValue, 7)) {
        const char* prop = nullptr;
        if (w[0] == '/') set("line-height", std::string_view(w).substr(1));
        else if (FontKeyword(w, prop)) {
          if (prop) set(prop, w);
        } else if (!IsDigitChar(w[0])) set("font-family", w);
        else set("font-size", w);
      }
      break;
    case shBackground: {
      // The url and rgb groups come out first, from a copy: a path such as "url(a/b.gif)" would
      // otherwise be cut at its slash by SplitWords.
      std::string rest = value;
      for (const std::string& g : ExtractFunctions(rest)) {
        if (StartsWith(g, "url(")) set("background-image", basePath.empty() ? g : ResolveStyleUrl(g, basePath));
        else set("background-color", g);
      }
      std::vector<std::string> others;
      for (const std::string& w : SplitWords(rest, 7)) {
        if (IsColorWord(w)) set("background-color", w);
        else if (w == "none") set("background-image", w);
        else if (Contains(w, "repeat")) set("background-repeat", w);
        else others.push_back(w);
      }
      // Words not recognised above count as position, and the last two win: "fixed 0 50%" gives
      // the position "0 50%".
      if (others.size() == 1) set("background-position", others[0]);
      else if (others.size() > 1) set("background-position", others[others.size() - 2] + " " + others.back());
      break;
    }
    case shBorder: case shBorderTop: case shBorderRight: case shBorderBottom: case shBorderLeft: {
      // Colour groups are taken out whole, so that a space inside the brackets, as in "rgb(
      // 255,0,0)", does not split them.
      std::string rest = value;
      for (const std::string& g : ExtractFunctions(rest))
        if (IsColorWord(g)) set("border-color", g);
      // For "border-left: 1px solid red" these are "border-left-style" and "border-left-width";
      // the colour goes to "border-color" whichever side is named.
      const std::string styleName = std::string(name) + "-style";
      const std::string widthName = std::string(name) + "-width";
      for (const std::string& w : SplitWords(rest, 7)) {
        if (IsColorWord(w)) {
          set("border-color", w);
        } else if (IsBorderStyleName(w)) {
          set(styleName, w);
        } else if (sh == shBorder) {
          // Plain "border" names the four side widths itself, because "border-width" is a
          // shorthand and a name passed to `set` is not expanded again.
          for (const char* side : {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"})
            set(side, w);
        } else {
          set(widthName, w);
        }
      }
      break;
    }
    case shListStyle:
      for (const std::string& w : SplitWords(value, 7)) {
        if (Contains(w, "url(")) set("list-style-image", basePath.empty() ? w : ResolveStyleUrl(w, basePath));
        else set("list-style-type", w);
      }
      break;
    case shNone:
      break;
  }
}

bool IsNameChar(uint8_t c) { return c == '-' || IsDigitChar(char(c)) || IsLetterChar(char(c)); }
// The comma is not among these characters, so ReadSelectors stops at it and begins the next
// selector.
bool IsSelectorChar(uint8_t c) {
  return c == ' ' || c == '#' || c == '-' || c == '.' || c == ':' || c == '_' || IsDigitChar(char(c)) ||
         IsLetterChar(char(c));
}

// The state of one style-sheet read.
class TCssReader {
 public:
  // The list, the source and the base path are held by reference and must outlive the reader.
  TCssReader(TStyleList& styles, TCharSource& source, const std::string& basePath)
      : styles_(styles), source_(source), base_(basePath) {}

  // Reads rules until "<" or the end of input and returns the character it stopped at. The
  // caller's character goes through the push-back slot, so that Next treats it like the others,
  // even when it opens a comment. The first loop also skips "<", which lets a leading "<!--" pass;
  // after that loop "<" ends the sheet.
  uint8_t Read(uint8_t first) {
    ch_ = ' ';
    push_ = first == 13 ? ' ' : first;
    hasPush_ = true;
    while (ch_ == ' ' || ch_ == '!' || ch_ == '-' || ch_ == '<' || ch_ == '>') Next();
    while (ch_ != kEof && ch_ != '<') {
      if (ch_ == '@') {
        SkipAtRule();
      } else {
        // The keys belong to one rule; left in place, they would receive the next rule's
        // declarations too.
        selectors_.clear();
        ReadSelectors();
        ReadDeclarations();
      }
      while (ch_ == ' ' || ch_ == '-' || ch_ == '>') Next();
    }
    return ch_;
  }

 private:
  // The pushed-back character comes before anything further from the source.
  uint8_t Raw() {
    if (hasPush_) {
      hasPush_ = false;
      return push_;
    }
    return source_.GetChar();
  }
  // There is one slot, so a character must be taken by Raw before another is pushed. Next keeps to
  // this by pushing back just what it has read.
  void PushBack(uint8_t c) {
    push_ = c;
    hasPush_ = true;
  }

  // The next character with carriage returns as spaces and comments left
  // out. An unterminated comment ends at "<" or at the end of input.
  void Next() {
    for (;;) {
      uint8_t c = Raw();
      if (c == 13) c = ' ';
      if (c != '/') {
        ch_ = c;
        return;
      }
      // A slash alone does not tell whether a comment starts, so one more character is read. In
      // "a/b" the "b" goes back and "/" becomes the current character.
      uint8_t d = Raw();
      if (d != '*') {
        PushBack(d);
        ch_ = '/';
        return;
      }
      for (;;) {
        c = Raw();
        if (c == '<' || c == kEof) {
          ch_ = c;
          return;
        }
        if (c == '*') {
          d = Raw();
          if (d == '/') break;
          PushBack(d);
        }
      }
    }
  }

  void SkipSpaces() {
    while (ch_ == ' ') Next();
  }

  // Drops "@import ...;" through its semicolon and "@font-face {...}" through the first "}". A "<"
  // or the end of input stops the skipping and is left current for Read to see.
  void SkipAtRule() {
    Next();
    while (ch_ != kEof && ch_ != ';' && ch_ != '<' && ch_ != '{') Next();
    if (ch_ == ';') {
      Next();
    } else if (ch_ == '{') {
      while (ch_ != kEof && ch_ != '}' && ch_ != '<') Next();
      if (ch_ == '}') Next();
    }
  }

  void ReadSelectors() {
    do {
      if (ch_ == ',') Next();
      SkipSpaces();
      std::string s;
      while (IsSelectorChar(ch_)) {
        s += char(ch_);
        Next();
      }
      // A space is a selector character, so "h1 {" is collected as "h1 ". Trimming must come
      // before the test for a space, or the plain selector would be keyed as a contextual one.
      s = LowerText(TrimText(s));
      // Selectors beyond the limit are still read, so that the reader reaches the "{", but they
      // are not stored.
      if (int(selectors_.size()) < TStyleList::MaxSelectorsPerRule)
        selectors_.push_back(Contains(s, " ") ? styles_.ContextKey(s) : s);
    } while (ch_ == ',');
    while (ch_ != kEof && ch_ != '<' && ch_ != '{') Next();
  }

  void ReadDeclarations() {
    // ReadSelectors may also have stopped at "<" or the end of input; then there is no block to
    // read.
    if (ch_ != '{') return;
    Next();
    for (;;) {
      SkipSpaces();
      std::string name;
      while (IsNameChar(ch_)) {
        name += char(ch_);
        Next();
      }
      name = LowerText(TrimText(name));
      SkipSpaces();
      // A name without a colon declares nothing, and reading goes on at the next name.
      if (ch_ == ':') {
        Next();
        std::string raw;
        while (ch_ != kEof && ch_ != ';' && ch_ != '<' && ch_ != '}') {
          raw += char(ch_);
          Next();
        }
        raw = LowerText(TrimText(raw));
        Declare(name, raw);
      }
      SkipSpaces();
      // Steps over the separator and any stray punctuation to the next name. Without this a
      // character that can begin no name would hold the loop in place.
      if (ch_ == ';') Next();
      while (ch_ != kEof && ch_ != '<' && ch_ != '}' && !IsNameChar(ch_)) Next();
      if (ch_ == '}' || ch_ == '<' || ch_ == kEof) break;
    }
    if (ch_ == '}') Next();
  }

  // Applies one declaration to every key of the rule. Full is asked before each addition, since
  // one declaration may make many: "margin" under three selectors asks for twelve.
  void Declare(const std::string& name, const std::string& raw) {
    if (styles_.Full()) return;
    std::string value = StripQuotes(raw);
    TShorthand sh = ShorthandOf(name);
    if (sh != shNone) {
      ExpandShorthand(sh, name, value, raw, base_, [this](std::string_view n, std::string_view v) {
        for (const std::string& key : selectors_) {
          if (styles_.Full()) return;
          styles_.AddModifyProp(key, n, v);
        }
      });
      return;
    }
    // Shorthands resolve their own url(...) in ExpandShorthand, so this serves the plain
    // properties such as "background-image".
    if (!base_.empty() && Contains(value, "url(")) value = ResolveStyleUrl(value, base_);
    for (const std::string& key : selectors_) {
      if (styles_.Full()) return;
      styles_.AddModifyProp(key, name, value);
    }
  }

  TStyleList& styles_;
  TCharSource& source_;
  const std::string& base_;
  // Keys of the rule being read, contextual ones in the form ContextKey gives them.
  std::vector<std::string> selectors_;
  // The current character, with comments and carriage returns already dealt with by Next. Each
  // reading method starts from it and leaves the first character it did not use.
  uint8_t ch_ = ' ';
  uint8_t push_ = 0;
  bool hasPush_ = false;
};

}  // namespace

// At the end it returns kEof again on each further call without moving. "a\r\nb" is delivered as
// "a", 13, "b".
uint8_t TStringCharSource::GetChar() {
  if (pos_ >= text_.size()) return current_ = kEof;
  char c = text_[pos_++];
  if (c == '\r') {
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    c = 13;
  } else if (c == '\n') {
    c = 13;
  } else if (c == '\t') {
    c = ' ';
  }
  // The cast keeps bytes above 127 positive in the result.
  return current_ = static_cast<uint8_t>(c);
}

// Gives the byte as stored, before the folding done in GetChar, and moves neither the position nor
// Current.
uint8_t TStringCharSource::PeekChar() {
  return pos_ < text_.size() ? static_cast<uint8_t>(text_[pos_]) : kEof;
}

void ParseStyleSheet(TStyleList& styles, uint8_t& ch, TCharSource& source, const std::string& basePath) {
  TCssReader reader(styles, source, basePath);
  // The reader stops at "<" or the end of input, and that character has already been taken from
  // the source; the caller goes on from `ch`.
  uint8_t last = reader.Read(ch);
  ch = static_cast<uint8_t>((last >= 'a' && last <= 'z') ? last - 32 : last);
}

void ParseStyleSheetText(TStyleList& styles, std::string_view text, const std::string& basePath) {
  TStringCharSource source{std::string(text)};
  // ParseStyleSheet expects the first character to be read already. For an empty text this is
  // kEof, and the reader returns at once.
  uint8_t ch = source.GetChar();
  ParseStyleSheet(styles, ch, source, basePath);
}

void ParseInlineStyle(std::string_view text, TProperties& props) {
  const std::string s = LowerText(text);
  size_t i = 0;
  // Line breaks and tabs read as spaces, and an index past the end gives a zero character, not an
  // access outside the string.
  auto at = [&](size_t k) -> char {
    if (k >= s.size()) return '\0';
    char c = s[k];
    return (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  };
  auto skipSpaces = [&] {
    while (i < s.size() && at(i) == ' ') ++i;
  };
  const TSetter set = [&props](std::string_view n, std::string_view v) { props.SetPropByName(n, v); };
  // "color: red; margin: 1px 2px" makes one call for the colour and four for the margins. A value
  // runs to the next ";" or the end of the text.
  while (i < s.size()) {
    skipSpaces();
    std::string name;
    while (i < s.size() && IsNameChar(uint8_t(at(i)))) name += at(i++);
    name = std::string(TrimText(name));
    skipSpaces();
    if (i < s.size() && at(i) == ':') {
      ++i;
      std::string raw;
      while (i < s.size() && at(i) != ';') raw += at(i++);
      raw = std::string(TrimText(raw));
      std::string value = StripQuotes(raw);
      TShorthand sh = ShorthandOf(name);
      // The empty base path leaves url(...) values as they are written.
      if (sh != shNone) ExpandShorthand(sh, name, value, raw, std::string(), set);
      else props.SetPropByName(name, value);
    }
    skipSpaces();
    if (i < s.size() && at(i) == ';') ++i;
    while (i < s.size() && !IsNameChar(uint8_t(at(i)))) ++i;
  }
}

std::vector<std::string> SplitWords(std::string_view value, int maxWords) {
  // Runs of spaces count as one, and "a, b" as "a,b", so that font lists
  // stay one word.
  std::string s;
  for (char c : value) {
    // The first space of a run is kept and the others are dropped; after a comma the first goes
    // too.
    if (c == ' ' && !s.empty() && (s.back() == ' ' || s.back() == ',')) continue;
    s += c;
  }
  std::vector<std::string> raw;
  std::string word;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == ' ') {
      if (!word.empty()) raw.push_back(std::move(word));
      word.clear();
    } else if (c == '"' || c == '\'') {
      // A quoted part is copied with its quotes, and spaces inside it do not end the word. Without
      // a closing quote it runs to the end of the text.
      size_t end = s.find(c, i + 1);
      if (end == std::string::npos) end = s.size() - 1;
      word.append(s, i, end - i + 1);
      i = end;
    } else {
      word += c;
    }
  }
  if (!word.empty()) raw.push_back(std::move(word));

  std::vector<std::string> words;
  for (const std::string& w : raw) {
    if (int(words.size()) >= maxWords) break;
    // The search starts at the second character, so a word that begins with "/" keeps it.
    // "12pt/14pt" becomes "12pt" and "/14pt", and the font expansion knows the line height by that
    // slash.
    size_t slash = w.find('/', 1);
    if (slash == std::string::npos) {
      words.push_back(w);
    } else {
      words.push_back(w.substr(0, slash));
      if (int(words.size()) < maxWords) words.push_back(w.substr(slash));
    }
  }
  return words;
}

std::vector<std::string> ExtractFunctions(std::string& value) {
  std::vector<std::string> groups;
  while (groups.size() < 7) {
    size_t start = value.find("url(");
    if (start == std::string::npos) start = value.find("rgb(");
    if (start == std::string::npos) break;
    // A ")" in front of the group ends the search, since the length computed from it would wrap
    // around. From "red url(a.gif) top" the group "url(a.gif)" is taken and "red  top" remains;
    // SplitWords merges the two spaces.
    size_t close = value.find(')');
    if (close == std::string::npos || close < start) break;
    groups.push_back(value.substr(start, close - start + 1));
    value.erase(start, close - start + 1);
  }
  return groups;
}

std::string ResolveStyleUrl(std::string_view value, const std::string& basePath) {
  std::string name;
  UrlFromValue(value, name);
  std::string file = UrlToFileName(name);
  // Absolute means a colon in second place, as in "c:/a.gif", or a leading "//".
  const bool absolute = (file.size() > 1 && file[1] == ':') || StartsWith(file, "//");
  if (!absolute) {
    // The folder of the sheet, with or without its closing separator.
    const bool closed = basePath.empty() || basePath.back() == '/' || basePath.back() == '\\';
    // With the base "css" the file "a.gif" becomes "css/a.gif". An empty base counts as closed, so
    // no slash is put in front that would make the name start at the root.
    file = basePath + (closed ? "" : "/") + file;
  }
  return "url(" + file + ")";
}

}  // namespace kniga
