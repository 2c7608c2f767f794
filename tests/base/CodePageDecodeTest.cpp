// Pages read in the code page they declare.
#include <gtest/gtest.h>

#include <string>

#include "base/CodePage.h"
#include "base/CodePageDecode.h"

namespace kniga {
namespace {

// "Привет" in the encodings pages come in.
const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
const std::string kKoi8 = "\xF0\xD2\xC9\xD7\xC5\xD4";
const std::string kCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2";
const std::string kIso5 = "\xBF\xE0\xD8\xD2\xD5\xE2";
const std::string kUtf8Text = "Привет";

std::string Meta(const std::string& charset) {
  return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\">";
}

TEST(PageDecoding, DeclaredEncodingsAreReadIntoTheirWindowsPage) {
  SetSystemCodePage(1251);
  struct Case {
    std::string bytes, text;
    int codePage, declared;
    TDeclaredBy by;
  } cases[] = {
      // Nothing declared: the bytes as they are.
      {"<p>" + kCp1251, "<p>" + kCp1251, 0, 0, TDeclaredBy::None},
      {Meta("windows-1251") + kCp1251, Meta("windows-1251") + kCp1251, 1251, 1251, TDeclaredBy::Meta},
      {Meta("koi8-r") + kKoi8, Meta("koi8-r") + kCp1251, 1251, 20866, TDeclaredBy::Meta},
      {Meta("KOI8-R") + kKoi8, Meta("KOI8-R") + kCp1251, 1251, 20866, TDeclaredBy::Meta},
      {Meta("ibm866") + kCp866, Meta("ibm866") + kCp1251, 1251, 866, TDeclaredBy::Meta},
      {Meta("iso-8859-5") + kIso5, Meta("iso-8859-5") + kCp1251, 1251, 28595, TDeclaredBy::Meta},
      {Meta("utf-8") + kUtf8Text, Meta("utf-8") + kCp1251, 1251, kUtf8, TDeclaredBy::Meta},
      {"<meta charset='koi8-r'>" + kKoi8, "<meta charset='koi8-r'>" + kCp1251, 1251, 20866, TDeclaredBy::Meta},
      {"<?xml version=\"1.0\" encoding=\"koi8-r\"?>" + kKoi8, "<?xml version=\"1.0\" encoding=\"koi8-r\"?>" + kCp1251,
       1251, 20866, TDeclaredBy::Meta},
      // Western text in UTF-8 lands in 1252; ISO-8859-1 is 1252 byte for byte.
      {Meta("utf-8") + "caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC", Meta("utf-8") + "caf\xE9 \x97 \x80", 1252, kUtf8,
       TDeclaredBy::Meta},
      {Meta("iso-8859-1") + "caf\xE9", Meta("iso-8859-1") + "caf\xE9", 1252, 1252, TDeclaredBy::Meta},
      {Meta("iso-8859-2") + "\xB1\xE6", Meta("iso-8859-2") + "\xB9\xE6", 1250, 28592, TDeclaredBy::Meta},
      // A byte-order mark decides before any META, and is removed.
      {"\xEF\xBB\xBF" + Meta("iso-8859-1") + kUtf8Text, Meta("iso-8859-1") + kCp1251, 1251, kUtf8, TDeclaredBy::Bom},
      {std::string("\xFF\xFE\x1F\x04\x40\x04", 6), kCp1251.substr(0, 2), 1251, kUtf16LE, TDeclaredBy::Bom},
      {std::string("\xFE\xFF\x04\x1F\x00", 5), kCp1251.substr(0, 1) + "?", 1251, kUtf16BE, TDeclaredBy::Bom},
      // An unknown name is passed over; the first known one holds, however
      // far into the page it stands; a commented-out one does not count.
      {Meta("x-unknown") + kCp1251, Meta("x-unknown") + kCp1251, 0, 0, TDeclaredBy::None},
      {Meta("x-unknown") + Meta("koi8-r") + kKoi8, Meta("x-unknown") + Meta("koi8-r") + kCp1251, 1251, 20866,
       TDeclaredBy::Meta},
      {Meta("koi8-r") + Meta("utf-8") + kKoi8, Meta("koi8-r") + Meta("utf-8") + kCp1251, 1251, 20866,
       TDeclaredBy::Meta},
      {"<!-- " + Meta("koi8-r") + " -->" + kCp1251, "<!-- " + Meta("koi8-r") + " -->" + kCp1251, 0, 0,
       TDeclaredBy::None},
      {std::string(100000, 'x') + Meta("koi8-r") + kKoi8, std::string(100000, 'x') + Meta("koi8-r") + kCp1251, 1251,
       20866, TDeclaredBy::Meta},
      // Only the content-type http-equiv names the page's charset.
      {"<meta name=x content=\"charset=koi8-r\">" + kCp1251, "<meta name=x content=\"charset=koi8-r\">" + kCp1251, 0,
       0, TDeclaredBy::None},
  };
  for (const Case& c : cases) {
    const TDecodedPage page = DecodePageBytes(c.bytes);
    EXPECT_EQ(page.Text, c.text) << c.bytes.substr(0, 80);
    EXPECT_EQ(page.CodePage, c.codePage) << c.bytes.substr(0, 80);
    EXPECT_EQ(page.Declared, c.declared) << c.bytes.substr(0, 80);
    EXPECT_EQ(page.By, c.by) << c.bytes.substr(0, 80);
  }
}

TEST(PageDecoding, UndeclaredPagesAreRecognisedByTheirText) {
  SetSystemCodePage(1251);
  const std::string text =
      "Он стоял на берегу и смотрел, как солнце садится за тёмные сосны. "
      "Ветер стих, и над водой поднимался лёгкий туман.";
  const std::string caps = "ОГЛАВЛЕНИЕ. ЧАСТЬ ПЕРВАЯ: ОСЕННИЕ ПИСЬМА СТАРОГО ДРУГА. ЧАСТЬ ВТОРАЯ: ДОРОГА НА СЕВЕР.";
  const std::string win = TCodePage::Get(1251).FromUtf8(text);
  const std::string winCaps = TCodePage::Get(1251).FromUtf8(caps);
  struct Case {
    const char* what;
    std::string bytes, text;
    int declared;
  } cases[] = {
      {"UTF-8", "<p>" + text, "<p>" + win, kUtf8},
      {"KOI8-R", "<p>" + TCodePage::Get(20866).FromUtf8(text), "<p>" + win, 20866},
      {"KOI8-R capitals", "<p>" + TCodePage::Get(20866).FromUtf8(caps), "<p>" + winCaps, 20866},
      {"CP866", "<p>" + TCodePage::Get(866).FromUtf8(text), "<p>" + win, 866},
      // The system code page's own text, also in capitals, stays as it is.
      {"1251", "<p>" + win, "<p>" + win, 0},
      {"1251 capitals", "<p>" + winCaps, "<p>" + winCaps, 0},
      // Too few letters to tell, and UTF-8 with one bad byte, are not guessed.
      {"short KOI8-R", "<p>" + kKoi8, "<p>" + kKoi8, 0},
      {"broken UTF-8", "<p>" + text + "\xFF", "<p>" + text + "\xFF", 0},
      {"ASCII", "<p>plain", "<p>plain", 0},
  };
  for (const Case& c : cases) {
    const TDecodedPage page = DecodePageBytes(c.bytes);
    EXPECT_EQ(page.Text, c.text) << c.what;
    EXPECT_EQ(page.Declared, c.declared) << c.what;
    EXPECT_EQ(page.By, c.declared ? TDeclaredBy::Content : TDeclaredBy::None) << c.what;
  }
  // A text file is recognised the same way.
  const TDecodedPage plain = DecodePageBytes(TCodePage::Get(20866).FromUtf8(text), false);
  EXPECT_EQ(plain.Text, win);
  EXPECT_EQ(plain.By, TDeclaredBy::Content);
  // Under a Western system code page Russian code pages are not guessed,
  // while UTF-8 still is.
  SetSystemCodePage(1252);
  EXPECT_EQ(DecodePageBytes("<p>" + TCodePage::Get(20866).FromUtf8(text)).Declared, 0);
  EXPECT_EQ(DecodePageBytes("<p>caf\xC3\xA9").Declared, kUtf8);
  SetSystemCodePage(1251);
}

TEST(PageDecoding, PlainTextHasNoDeclarations) {
  const TDecodedPage meta = DecodePageBytes(Meta("koi8-r") + kKoi8, false);
  EXPECT_EQ(meta.CodePage, 0);
  EXPECT_EQ(meta.Text, Meta("koi8-r") + kKoi8);
  const TDecodedPage bom = DecodePageBytes("\xEF\xBB\xBF" + kUtf8Text, false);
  EXPECT_EQ(bom.Text, kCp1251);
  EXPECT_EQ(bom.By, TDeclaredBy::Bom);
}

TEST(PageDecoding, BadUtf8LosesOnlyTheBadBytes) {
  SetSystemCodePage(1251);
  struct {
    std::string bytes, text;
    int replaced;
  } cases[] = {
      {"\xD0\xB0\xC0\xAF\xD0\xB1", "\xE0??\xE1", 2},           // overlong "/"
      {"\xD0\xB0\xED\xA0\x80\xD0\xB1", "\xE0???\xE1", 3},       // a surrogate
      {"\xD0\xB0\xF8\x88\x80\x80\x80", "\xE0?????", 5},         // a five-byte form
      {"\xD0\xB0\xE2\x80", "\xE0?", 1},                          // cut off by the end
      {"\xD0\xB0\xD0", "\xE0?", 1},
      {"\xD0\xB0\x80\xD0\xB1", "\xE0?\xE1", 1},                  // a stray continuation byte
      {"\xD0\xB0\xF0\x9F\x98\x80\xD0\xB1", "\xE0?\xE1", 1},      // fits no single-byte page
  };
  for (const auto& c : cases) {
    const TDecodedPage page = DecodePageBytes(Meta("utf-8") + c.bytes);
    EXPECT_EQ(page.Text, Meta("utf-8") + c.text);
    EXPECT_EQ(page.Replaced, c.replaced);
  }
}

TEST(PageDecoding, CharactersThePageLacksGetACloseFallback) {
  SetSystemCodePage(1251);
  // Russian text with a French word, an arrow, a Greek letter, a zero-width
  // space and a box-drawing frame from a DOS page.
  const TDecodedPage page =
      DecodePageBytes(Meta("utf-8") + kUtf8Text + " caf\xC3\xA9 \xE2\x86\x92 \xCF\x80\xE2\x80\x8B \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90");
  EXPECT_EQ(page.CodePage, 1251);
  EXPECT_EQ(page.Text, Meta("utf-8") + kCp1251 + " cafe -> p +-+");
  EXPECT_EQ(page.Replaced, 0);
  const TDecodedPage dos = DecodePageBytes(Meta("cp866") + "\xC9\xCD\xBB\xBA\xB0");
  EXPECT_EQ(dos.Text, Meta("cp866") + "+=+|#");
  // Russian in a Western page keeps its sound.
  const TDecodedPage western = DecodePageBytes(Meta("utf-8") + "Déjà vu à l'école préférée: " + kUtf8Text);
  EXPECT_EQ(western.CodePage, 1252);
  EXPECT_EQ(western.Text, Meta("utf-8") + "D\xE9j\xE0 vu \xE0 l'\xE9" "cole pr\xE9" "f\xE9r\xE9" "e: Privet");
}

TEST(PageDecoding, CharsetNames) {
  struct {
    const char* name;
    int encoding;
  } cases[] = {{"windows-1251", 1251}, {" x-cp1251 ", 1251}, {"CP1252", 1252},   {"KOI8-R", 20866},
               {"koi8-u", 21866},      {"IBM866", 866},      {"cp866", 866},     {"iso-8859-5", 28595},
               {"ISO_8859-1", 1252},   {"iso8859-15", 28605}, {"iso-8859-9", 1254}, {"UTF-8", kUtf8},
               {"utf8", kUtf8},        {"utf-16", kUtf8},    {"us-ascii", 1252}, {"x-mac-cyrillic", 10007},
               {"shift_jis", 0},       {"", 0},              {"iso-8859-99", 0}, {"1251x", 1251}};
  for (const auto& c : cases) EXPECT_EQ(EncodingOfCharsetName(c.name), c.encoding) << c.name;
}

}  // namespace
}  // namespace kniga
