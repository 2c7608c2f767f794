// Feeds arbitrary bytes to the HTML tokenizer the way the builder drives it,
// and checks the invariants the builder relies on: every symbol moves the
// reader forward, text symbols stay small, and source positions point into
// the text it reads.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reader/HtmlReader.h"
#include "reader/HtmlSymbols.h"
#include "base/StringHelpers.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  if (size == 0) return 0;
  // The first byte picks the reader's modes, as different builder states do.
  const uint8_t flags = data[0];
  const std::string html(reinterpret_cast<const char*>(data + 1), size - 1);

  THtmlReader reader;
  reader.SetInput(ikString, html);
  reader.InPre = flags & 1;
  reader.NoBreak = flags & 2;
  reader.PlainText = flags & 4;
  int includes = 0;
  if (flags & 8) {
    reader.OnInclude = [&](const std::string& command, std::vector<std::string> params) {
      ++includes;
      return command.size() % 2 ? std::string("<b>x</b><!--#nested-->&amp;") : std::string();
    };
  }
  int anchors = 0;
  reader.OnSourceAnchor = [&](const std::string& name, int pos) {
    Check(!name.empty() && pos >= 0 && size_t(pos) < reader.Input().size());
    ++anchors;
  };

  // Each symbol takes at least one character of the input or of one
  // included text (at most 26 bytes each, one per comment).
  const size_t limit = 2 * html.size() * 30 + 16;
  try {
    reader.NextChar();
    reader.GetSymbol();
    for (size_t n = 0; reader.Sy != syEof; ++n) {
      Check(n < limit);
      if (reader.Sy == syText) {
        // A text symbol may be empty: a reference to an invisible character
        // (a zero-width joiner) adds nothing to the text.
        Check(reader.CurToken.Count() <= 100);
        // Positions count in the text the reader reads: a page in another
        // code page is transcoded first, and a character with a longer
        // fallback ("->" for an arrow) makes that text longer than the file.
        for (int pos : reader.CurToken.Positions()) Check(pos >= 0 && size_t(pos) < reader.Input().size());
      }
      if (reader.Sy == syStyle) {
        // What the style-sheet reader does: raw characters up to a "<".
        while (reader.GetChar() != '<' && reader.Ch != EofChar) {
        }
        reader.SetCurrent(reader.Ch);
      }
      for (const TAttribute& a : reader.Attributes) Check(a.Symbol == syUnknownAttr || !SymbolName(a.Symbol).empty());
      reader.GetSymbol();
    }
  } catch (const EParseError&) {
    // An unterminated comment: the builder keeps what it has.
  }

  // The string helpers see the same bytes as link and attribute text.
  const std::string piece = html.substr(0, 4096);
  DecodePercent(piece);
  UrlToFileNameBase(piece, "/base");
  TrimCtl(piece);
  CharsetFromName(1, piece);
  int value;
  ParseDecimalRounded(piece.substr(0, 64), value);
  return 0;
}
