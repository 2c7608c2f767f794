#include "style/Fonts.h"

#include <algorithm>

#include "base/StringHelpers.h"
#include "style/StyleText.h"

namespace kniga {

namespace {

double RealisableSize(double size) {
  size = std::clamp(size, MinFontPoints, MaxFontPoints);
  return size == size ? size : 12;  // NaN
}

}  // namespace

ThtFontInfo ThtFontInfo::Realisable() const {
  ThtFontInfo r = *this;
  r.Desc.Size = RealisableSize(Desc.Size);
  return r;
}

FontRef TMyFont::Font(TFontSystem& fonts) const {
  // Most calls, one for each element a page opens, find the font made last
  // time; its description is kept beside it, where comparing it costs no
  // trip to the face.
  const double size = RealisableSize(Desc.Size);
  if (font_ && made_.Size == size && made_.Style == Desc.Style && made_.Charset == Desc.Charset &&
      made_.Name == Desc.Name)
    return font_;
  made_ = Desc;
  made_.Size = size;
  font_ = fonts.CreateFont(made_);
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
