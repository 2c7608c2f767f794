// Reading a page's bytes in the code page the page declares.
//
// The engine is single-byte inside: a page is read as bytes of one code
// page, and the font charset of its text says how they are shown. A page
// that declares another encoding (KOI8-R, ISO-8859-5, CP866, UTF-8...) is
// transcoded here, once, as it is read, into the Windows code page that
// holds most of its text: Windows-1251 for Russian, 1252 for Western text,
// and so on. Every reader of page text (the document builder, the search,
// copy) goes through DecodePageBytes, so all of them see the same text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/CodePage.h"

namespace kniga {

// Encodings that are not single-byte code pages, numbered as Windows does.
constexpr int kUtf8 = 65001;
constexpr int kUtf16LE = 1200;
constexpr int kUtf16BE = 1201;

// How the encoding was known: a byte-order mark, a META or XML declaration,
// or, for a page that declares none, its text (see DecodePageBytes).
enum class TDeclaredBy : uint8_t { None, Bom, Meta, Content };

struct TDecodedPage {
  // The page's text, one byte per character, in CodePage.
  std::string Text;
  // The code page of Text; 0 when the page declares nothing this reader
  // knows, and Text is then the bytes exactly as they came.
  int CodePage = 0;
  // What the page declared (or, By Content, what its text was recognised
  // as): a code-page number (1251, 20866 for KOI8-R, 2859N for ISO-8859-N,
  // 866...), kUtf8, kUtf16LE or kUtf16BE; 0 for none.
  int Declared = 0;
  TDeclaredBy By = TDeclaredBy::None;
  // Characters that exist in no form in CodePage and were written as '?'
  // (invalid UTF-8 counts one per bad byte sequence).
  int Replaced = 0;
};

// The one entry point for turning a page file's bytes into engine text.
//
// A byte-order mark (UTF-8, UTF-16 LE or BE) decides first and is removed.
// Otherwise, for markup, the first META (http-equiv="content-type" with a
// charset in its content, or a charset attribute) or leading XML
// declaration that names a known encoding decides, wherever it stands in
// the page; comments are skipped, and a META naming an unknown encoding is
// passed over; plain text (markup false) has no declarations. Text that
// declares nothing is read as UTF-8 when its bytes are UTF-8 with some
// characters beyond ASCII, and, while the system code page is
// Windows-1251, as KOI8-R or CP866 when its most common Russian letters
// clearly stand where those code pages put them; otherwise its bytes are
// kept as they came.
//
// A declared Windows code page is kept byte for byte (ISO-8859-1 and ASCII
// read as Windows-1252, ISO-8859-9 as Windows-1254, as browsers read them).
// Anything else is decoded to Unicode and written in the Windows code page
// that holds the most of its characters, the declared script's own page
// first on a tie (Windows-1251 for KOI8-R, CP866 and ISO-8859-5; the
// system code page for UTF-8 and UTF-16). A character that page lacks is
// written as a close fallback (a letter without its accent, "->" for an
// arrow, "-" and "+" for box drawing) or, failing that, as '?': nothing
// visible is dropped. Invalid UTF-8 gives one '?' for each bad sequence
// (an overlong form, a surrogate, a sequence cut off by the end of the
// file) and reading goes on after it.
TDecodedPage DecodePageBytes(std::string bytes, bool markup = true);

// The encoding a charset name stands for (the numbers of TDecodedPage's
// Declared); 0 for a name this reader does not know. Case and surrounding
// spaces do not matter.
int EncodingOfCharsetName(std::string_view name);

// Appends `ch` to single-byte text in `page`: its own byte, else a close
// fallback, else '?'. Invisible format characters (zero-width spaces and
// joiners, direction marks, the byte-order mark) append nothing. Returns
// false when '?' had to stand in.
bool AppendInCodePage(const TCodePage& page, char32_t ch, std::string& out);

}  // namespace kniga
