#include "platform/TextConvert.h"

#include "base/CodePage.h"

namespace kniga {

QString ToQString(std::string_view bytes, int codePage) {
  const TCodePage& page = TCodePage::Get(codePage);
  QString out;
  out.reserve(qsizetype(bytes.size()));
  for (char b : bytes) {
    const char32_t c = page.ToUnicode(uint8_t(b));
    // Every single-byte page maps into the Basic Multilingual Plane, but keep
    // the conversion honest should a table ever say otherwise.
    if (c > 0xFFFF)
      out += QString::fromUcs4(&c, 1);
    else
      out += QChar(char16_t(c));
  }
  return out;
}

QString ToQString(std::string_view bytes) { return ToQString(bytes, SystemCodePage()); }

std::string FromQString(const QString& text, int codePage) {
  const TCodePage& page = TCodePage::Get(codePage);
  std::string out;
  out.reserve(size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    // A surrogate pair is one character that no single-byte page holds.
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += '?';
      ++i;
      continue;
    }
    out += char(page.FromUnicode(ch.unicode()));
  }
  return out;
}

std::string FromQString(const QString& text) { return FromQString(text, SystemCodePage()); }

}  // namespace kniga
