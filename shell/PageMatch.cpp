#include "shell/PageMatch.h"

#include <algorithm>
#include <filesystem>

#include "base/CodePage.h"
#include "base/FixedSurface.h"
#include "builder/FrameSetReader.h"
#include "builder/HtmlBuilder.h"
#include "images/ImageFetcher.h"
#include "images/HeadlessHost.h"
#include "layout/SectionList.h"
#include "base/FileLookup.h"
#include "layout/TextCollectors.h"
#include "layout/TextHits.h"
#include "viewer/DocViewer.h"

namespace kniga {
namespace {

// Line ends, tabs and runs of blanks become one blank; the markers of
// pictures and controls go.
std::string Flatten(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  bool blank = false;
  for (char c : s) {
    const auto u = uint8_t(c);
    if (u < 32 || u == 0xA0 || c == ' ') {
      blank = true;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  if (blank) out += ' ';
  return out;
}

std::string Selected(TSectionList& doc, int from, int to) {
  if (to <= from) return {};
  doc.SelStart = from;
  doc.SelEnd = to;
  return SelectedText(doc);
}

// The page's width in the view does not change where the hits are, only
// where the lines break; any sensible width will do.
constexpr int LayoutWidth = 600;

}  // namespace

std::optional<TPageMatches> MatchPage(const std::string& file, const std::string& text, bool matchCase,
                                      int snippets, const std::function<bool()>& keepGoing) {
  if (ContainerOfPath(file)) {
    // A page inside a book file.
    const std::optional<TFileStat> st = StatFile(file);
    if (!st || st->Folder) return std::nullopt;
  } else if (!std::filesystem::is_regular_file(file)) {
    return std::nullopt;
  }
  TPageMatches result;
  result.TitleCodePage = SystemCodePage();
  // The view shows a frame set's frames, not text of its own, and its find
  // never stops in one.
  if (IsFrameSetDocument(file)) return result;

  TFixedFontSystem fonts;
  TImageFetcher fetcher;
  fetcher.BasePath = std::filesystem::path(file).parent_path().string();
  THeadlessHost host(fetcher);
  TSectionList doc(fonts, &host);
  doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080, 0xFF0000,
                  clBlack, 12);
  // Pictures keep their place in the text but are not read.
  doc.ShowImages = false;
  const std::string folder = fetcher.BasePath;
  TBuilderHooks hooks;
  hooks.ExpandLinkName = [folder](const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    return folder + "/" + name;
  };
  THtmlBuilder builder(doc, hooks);
  try {
    builder.ParseHtmlFile(file);
  } catch (const std::exception&) {
    // The view keeps what was read before the error; so do we.
  }
  result.Title = builder.DocTitleText;
  if (doc.PageCodePage) result.TitleCodePage = doc.PageCodePage;

  TFixedSurface surface(LayoutWidth, 400);
  int maxWidth = 0, curs = 0;
  try {
    doc.LayOut(surface, 0, LayoutWidth, 400, maxWidth, curs);
  } catch (const std::exception&) {
    return result;
  }
  if (text.empty() || text.size() > TDocViewer::MaxSearchText) return result;
  if (keepGoing && !keepGoing()) return std::nullopt;
  // As the view's find goes: each search starts where the last hit ended.
  const bool finished = FindAllText(doc, text, matchCase, [&](int at) {
    if (keepGoing && !keepGoing()) return false;
    const int end = at + int(text.size());
    ++result.Hits;
    if (int(result.First.size()) < snippets) {
      TPageHit hit;
      doc.SelStart = doc.SelEnd = at;
      hit.CodePage = SelectionCodePage(doc);
      hit.Before = Flatten(Selected(doc, std::max(0, at - SnippetContext), at));
      hit.Match = Flatten(Selected(doc, at, end));
      hit.After = Flatten(Selected(doc, end, end + SnippetContext));
      // A blank at the outer ends of the snippet shows nothing.
      if (!hit.Before.empty() && hit.Before.front() == ' ') hit.Before.erase(0, 1);
      if (!hit.After.empty() && hit.After.back() == ' ') hit.After.pop_back();
      result.First.push_back(std::move(hit));
    }
    return true;
  });
  if (!finished) return std::nullopt;
  doc.SelStart = doc.SelEnd = 0;
  return result;
}

}  // namespace kniga
