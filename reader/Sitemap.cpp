/*
 * Reads the two kinds of contents text into a flat list of entries, each with a name, a target and
 * a nesting depth. ReadSitemap takes entries from sitemap objects and their parameters,
 * ReadLinkList from ordinary links and the text inside them. Both walk from one "<" to the next,
 * skip comments and let ReadTag move the position past each tag; attribute values arrive already
 * decoded. Malformed markup is tolerated, and depth and number of entries are limited.
 */
#include "reader/Sitemap.h"

#include <algorithm>

#include "base/StringHelpers.h"

namespace kniga {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Character references of attribute values: the few that sitemaps use, and
// numeric ones below 256 (the text is single-byte).
std::string DecodeReferences(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '&') {
      out += v[i];
      continue;
    }
    const size_t semi = v.find(';', i);
    // The name may have at most 7 characters. Without this limit a bare "&" would take everything
    // up to some distant semicolon as its name.
    if (semi == std::string_view::npos || semi - i > 8) {
      out += '&';
      continue;
    }
    const std::string name = LowerAscii(v.substr(i + 1, semi - i - 1));
    int code = -1;
    if (name == "amp") code = '&';
    else if (name == "lt") code = '<';
    else if (name == "gt") code = '>';
    else if (name == "quot") code = '"';
    else if (name == "apos") code = '\'';
    else if (name == "nbsp") code = 0xA0;
    else if (name.size() > 1 && name[0] == '#') {
      int n = 0;
      bool ok = true;
      const bool hex = name[1] == 'x';
      for (size_t k = hex ? 2 : 1; k < name.size() && ok; ++k) {
        const char c = name[k];
        const int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        // Testing `n` before the multiplication keeps it below 0x100000, so long digit runs cannot
        // overflow. "&#233;" goes 2, 23, 233 and becomes that byte; "&#8212;" exceeds 255 and
        // stays as written.
        ok = d >= 0 && n < 0x10000;
        n = n * (hex ? 16 : 10) + d;
      }
      if (ok && n > 0 && n < 256) code = n;
    }
    if (code < 0) {
      out += '&';
      continue;
    }
    out += char(code);
    i = semi;
  }
  return out;
}

struct TTag {
  std::string Name;  // upper-case, "/UL" for an end tag
  std::vector<std::pair<std::string, std::string>> Attributes;  // names lower-case
  // The first attribute of a repeated name wins. A missing attribute and an empty one both give an
  // empty string.
  std::string Value(const char* name) const {
    for (const auto& [n, v] : Attributes)
      if (n == name) return v;
    return {};
  }
};

// Reads the tag whose "<" is at `pos`; leaves `pos` after its ">".
TTag ReadTag(std::string_view text, size_t& pos) {
  TTag tag;
  size_t i = pos + 1;
  const size_t n = text.size();
  size_t start = i;
  // The slash is stepped over but stays in the name, as `start` is already set; that is how
  // "</ul>" becomes "/UL".
  if (i < n && text[i] == '/') ++i;
  while (i < n && !IsSpace(text[i]) && text[i] != '>' && text[i] != '/') ++i;
  tag.Name = UpperAscii(text.substr(start, i - start));
  while (i < n && text[i] != '>') {
    while (i < n && (IsSpace(text[i]) || text[i] == '/')) ++i;
    start = i;
    while (i < n && !IsSpace(text[i]) && text[i] != '=' && text[i] != '>') ++i;
    std::string name = LowerAscii(text.substr(start, i - start));
    while (i < n && IsSpace(text[i])) ++i;
    std::string value;
    if (i < n && text[i] == '=') {
      ++i;
      while (i < n && IsSpace(text[i])) ++i;
      if (i < n && (text[i] == '"' || text[i] == '\'')) {
        const char q = text[i++];
        // A value without its closing quote runs to the end of the text; `min` turns npos into
        // that end.
        const size_t end = std::min(text.find(q, i), n);
        value = DecodeReferences(text.substr(i, end - i));
        i = end + (end < n ? 1 : 0);
      } else {
        start = i;
        while (i < n && !IsSpace(text[i]) && text[i] != '>') ++i;
        value = DecodeReferences(text.substr(start, i - start));
      }
    }
    if (!name.empty() && tag.Attributes.size() < 32) tag.Attributes.emplace_back(std::move(name), std::move(value));
    else if (name.empty() && i < n && text[i] != '>') ++i;  // a stray character
  }
  pos = i < n ? i + 1 : n;
  return tag;
}

}  // namespace

std::vector<TSitemapEntry> ReadSitemap(std::string_view text) {
  std::vector<TSitemapEntry> entries;
  // Starting at -1 makes the first list depth 0 and a list within it depth 1.
  int depth = -1;          // lists open; entries outside every list count as depth 0
  int overflow = 0;        // lists open beyond the depth limit
  bool inObject = false;
  TSitemapEntry current;
  for (size_t pos = text.find('<'); pos != std::string_view::npos && pos < text.size(); pos = text.find('<', pos)) {
    if (text.compare(pos, 4, "<!--") == 0) {
      const size_t end = text.find("-->", pos + 4);
      pos = end == std::string_view::npos ? text.size() : end + 3;
      continue;
    }
    const TTag tag = ReadTag(text, pos);
    if (tag.Name == "UL") {
      if (depth + 1 >= kMaxSitemapDepth) ++overflow;
      else ++depth;
    } else if (tag.Name == "/UL") {
      // Lists beyond the limit are closed first, so that each end tag pairs with its own start and
      // the depth is right again afterwards.
      if (overflow) --overflow;
      else if (depth >= 0) --depth;
    } else if (tag.Name == "OBJECT") {
      // An object of another type clears the flag, so its parameters are not taken for an entry.
      inObject = LowerAscii(tag.Value("type")) == "text/sitemap";
      current = TSitemapEntry{};
      current.Depth = std::max(depth, 0);
    } else if (tag.Name == "PARAM" && inObject) {
      const std::string name = LowerAscii(tag.Value("name"));
      // An index keyword may name several pages; its first is the one opened.
      if (name == "name" && current.Name.empty()) current.Name = tag.Value("value");
      else if (name == "local" && current.Local.empty()) current.Local = tag.Value("value");
    } else if (tag.Name == "/OBJECT" && inObject) {
      inObject = false;
      if (!current.Name.empty() || !current.Local.empty()) {
        if (entries.size() >= kMaxSitemapEntries) break;
        entries.push_back(std::move(current));
      }
    }
  }
  return entries;
}

std::vector<TSitemapEntry> ReadLinkList(std::string_view text) {
  std::vector<TSitemapEntry> entries;
  int depth = 0, overflow = 0;
  bool inLink = false;
  TSitemapEntry current;
  // Runs once for each piece of text between tags. Comparing with the end of the name built so far
  // folds white space across pieces too: "Foo <b> bar</b>" gives "Foo bar". Names stop growing at
  // 1000 bytes.
  auto addText = [&](std::string_view piece) {
    for (char c : DecodeReferences(piece)) {
      if (IsSpace(c) || c == char(0xA0)) c = ' ';
      if (c == ' ' && (current.Name.empty() || current.Name.back() == ' ')) continue;
      if (current.Name.size() < 1000) current.Name += c;
    }
  };
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t lt = text.find('<', pos);
    if (inLink) addText(text.substr(pos, (lt == std::string_view::npos ? text.size() : lt) - pos));
    if (lt == std::string_view::npos) break;
    pos = lt;
    if (text.compare(pos, 4, "<!--") == 0) {
      const size_t end = text.find("-->", pos + 4);
      pos = end == std::string_view::npos ? text.size() : end + 3;
      continue;
    }
    const TTag tag = ReadTag(text, pos);
    if (tag.Name == "UL" || tag.Name == "OL" || tag.Name == "DL") {
      if (depth + 1 >= kMaxSitemapDepth) ++overflow;
      else ++depth;
    } else if (tag.Name == "/UL" || tag.Name == "/OL" || tag.Name == "/DL") {
      if (overflow) --overflow;
      else if (depth > 0) --depth;
    } else if (tag.Name == "A" || (tag.Name == "/A" && inLink)) {
      // A new A tag also ends a link whose end tag is missing, so the entry is stored before the
      // next one reuses `current`.
      if (inLink) {
        while (!current.Name.empty() && current.Name.back() == ' ') current.Name.pop_back();
        // A link around just an image has no text, so its target serves as the name.
        if (current.Name.empty()) current.Name = current.Local;
        if (entries.size() >= kMaxSitemapEntries) break;
        entries.push_back(std::move(current));
        inLink = false;
      }
      const std::string href = TrimCtl(tag.Value("href"));
      // Targets starting with "#" lead to a place within the same page and make no entry.
      if (tag.Name == "A" && !href.empty() && href[0] != '#') {
        current = TSitemapEntry{};
        // Here depth counts open lists from 0, so one is taken off: links outside any list and
        // links in the first list both get 0.
        current.Depth = std::max(depth - 1, 0);
        current.Local = href;
        inLink = true;
      }
    }
  }
  return entries;
}

}  // namespace kniga
