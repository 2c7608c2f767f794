// Page bytes to Qt text and back.
//
// Page text stays in its code page inside the engine; it turns into Unicode
// only here, where it meets Qt (drawing, clipboard, titles, message boxes).
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace kniga {

// The text of single-byte bytes in a code page (1251, 1252, 866...).
QString ToQString(std::string_view bytes, int codePage);
// The same in the system code page.
QString ToQString(std::string_view bytes);

// Qt text in a code page; characters the page lacks become '?'.
std::string FromQString(const QString& text, int codePage);
std::string FromQString(const QString& text);

}  // namespace kniga
