// The document's style sheet and viewer defaults.
#include "layout/SectionList.h"
#include "style/StyleList.h"

namespace kniga {

// Replaces any sheet made before. The callback holds this list's address, so the list must stay
// where it is while the sheet can still call it. SetDefaults uses Styles without a null test and
// so has to come after this.
void TSectionList::InitStyles() {
  Styles = std::make_unique<TStyleList>(&Fonts);
  // A sheet that styles :hover needs links redrawn under the mouse.
  Styles->OnHover = [this] { LinksActive = true; };
}

const TStyleMetrics& TSectionList::Metrics() const { return Styles->Metrics(); }

// A null document gets the standard metrics; a real one must have its sheet already.
const TStyleMetrics& MetricsOf(const TSectionList* doc) {
  return doc ? doc->Metrics() : TStyleMetrics::Standard();
}

void TSectionList::ClearStyles() {
  if (Styles) Styles->Clear();
}

void TSectionList::SetDefaults(const std::string& fontName, const std::string& preFontName,
                               int marginWidth, int marginHeight, int charset, bool linkUnderline,
                               bool overLinksActive, TColor background, TColor overLink,
                               TColor visited, TColor linkColor, TColor textColor, double fontSize) {
  DefFontName = fontName;
  DefFontSize = fontSize;
  DefTextColor = textColor;
  MarginWidth = marginWidth;
  MarginHeight = marginHeight;
  DefCharset = charset;
  LinkUnderline = linkUnderline;
  Styles->Initialize(fontName, preFontName, fontSize, textColor, linkColor, visited, overLink,
                     linkUnderline, uint8_t(charset), marginHeight, marginWidth);
  PreFontName = preFontName.substr(0, 32);
  OverLinkColor = overLink;
  LinkVisitedColor = visited;
  HotSpotColor = linkColor;
  // A plain assignment, so it overrides a true that OnHover stored earlier; hover rules read after
  // this call switch it on again.
  LinksActive = overLinksActive;
  SetBackground(background);
}

}  // namespace kniga
