// Small helpers for driving the tokenizer in tests.
#pragma once

#include <string>
#include <vector>

#include "reader/HtmlReader.h"

namespace kniga::test {

struct TSymbolRead {
  THtmlSymbol Sy;
  std::string Text;  // CurToken for text symbols
  int HeadingLevel;
  std::vector<TAttribute> Attributes;
};

// Starts `reader` on `html` as a builder does.
inline void StartReader(THtmlReader& reader, const std::string& html) {
  reader.SetInput(ikString, html);
  reader.NextChar();
  reader.GetSymbol();
}

// Every symbol up to and including syEof (at most `limit`, so that a reader
// that stops advancing fails the test instead of hanging it).
inline std::vector<TSymbolRead> ReadAll(THtmlReader& reader, int limit = 10000000) {
  std::vector<TSymbolRead> out;
  for (int i = 0; i < limit; ++i) {
    TSymbolRead s{reader.Sy, reader.CurToken.AsString(), reader.HeadingLevel, {}};
    if (reader.Sy != syText && reader.Sy != syOtherChar && reader.Sy != syEof)
      s.Attributes.assign(reader.Attributes.begin(), reader.Attributes.end());
    out.push_back(std::move(s));
    if (reader.Sy == syEof) break;
    reader.GetSymbol();
  }
  return out;
}

inline std::vector<TSymbolRead> Tokenize(const std::string& html) {
  THtmlReader reader;
  StartReader(reader, html);
  return ReadAll(reader);
}

// The symbols in a compact form: tags by name, text in quotes, e.g.
// `syP "abc" syPEnd syEof`.
inline std::string Describe(const std::vector<TSymbolRead>& symbols) {
  std::string out;
  for (const TSymbolRead& s : symbols) {
    if (!out.empty()) out += ' ';
    if (s.Sy == syText) out += '"' + s.Text + '"';
    else out += std::string(SymbolName(s.Sy));
  }
  return out;
}

// All text of the symbols joined, as a builder appending every text symbol
// would see it.
inline std::string AllText(const std::vector<TSymbolRead>& symbols) {
  std::string out;
  for (const TSymbolRead& s : symbols)
    if (s.Sy == syText) out += s.Text;
  return out;
}

}  // namespace kniga::test
