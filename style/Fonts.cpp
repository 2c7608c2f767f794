#include "style/Fonts.h"

#include <algorithm>

#include "base/StringHelpers.h"
#include "style/StyleText.h"

namespace kniga {

double TMyFont::PointSize() const {
  const double size = std::clamp(Size, MinFontPoints, MaxFontPoints);
  return size == size ? size : 12;  // NaN
}

TFontDesc TMyFont::Desc() const {
  TFontDesc s;
  s.Name = Name;
  s.Size = PointSize();
  s.Style = Style;
  s.Charset = Charset;
  return s;
}

FontRef TMyFont::Font(TFontSystem& fonts) const {
  // Most calls find the font made last time; comparing in place spares
  // copying the name for that.
  if (font_ && fontDesc_.Name == Name && fontDesc_.Style == Style && fontDesc_.Charset == Charset &&
      fontDesc_.Size == PointSize())
    return font_;
  fontDesc_ = Desc();
  font_ = fonts.CreateFont(fontDesc_);
  return font_;
}

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Walks the items of a family list in order; `find` answers the installed
// spelling of one name, or nullptr.
template <typename Find>
bool ResolveFamilyWith(std::string_view list, Find find, std::string& name) {
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    std::string_view item = list.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    item = TrimText(item);
    if (item.empty()) return false;
    if (SameTextNoCase(item, "serif")) item = "Times New Roman";
    else if (SameTextNoCase(item, "monospace")) item = "Courier New";
    else if (SameTextNoCase(item, "sans-serif")) item = "Arial";
    else if (SameTextNoCase(item, "cursive")) item = "Lucida Handwriting";
    if (!item.empty() && IsQuote(item.back())) item.remove_suffix(1);
    if (!item.empty() && IsQuote(item.front())) item.remove_prefix(1);
    if (const std::string* family = find(item)) {
      name = *family;
      return true;
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return false;
}

}  // namespace

bool ResolveFamily(std::string_view list, const std::vector<std::string>& installed, std::string& name) {
  return ResolveFamilyWith(
      list,
      [&installed](std::string_view item) -> const std::string* {
        for (const std::string& family : installed)
          if (SameTextNoCase(family, item)) return &family;
        return nullptr;
      },
      name);
}

bool ResolveFamily(std::string_view list, TFontSystem& fonts, std::string& name) {
  return ResolveFamilyWith(list, [&fonts](std::string_view item) { return fonts.InstalledFamily(item); }, name);
}

}  // namespace kniga
