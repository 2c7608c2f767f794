// Head elements and the BODY tag: style sheets (STYLE, LINK), the title,
// BASE, META, BGSOUND and SCRIPT, and the body's colours and margins.
#include <algorithm>

#include "layout/Block.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "base/FileLookup.h"
#include "builder/HtmlBuilder.h"
#include "base/StringHelpers.h"
#include "style/Colors.h"
#include "style/CssParser.h"
#include "style/PropStack.h"
#include "style/Properties.h"
#include "style/StyleList.h"

namespace kniga {

namespace {

// A linked style sheet larger than this is not read.
constexpr size_t kMaxLinkedSheetBytes = size_t(16) << 20;

bool EqualsNoCase(const std::string& a, const char* b) { return LowerAscii(a) == LowerAscii(b); }

std::string AttrText(const TAttributeList& attrs, THtmlSymbol s) {
  const TAttribute* a = attrs.Find(s);
  return a ? a->StrValue : std::string();
}

}  // namespace

void THtmlBuilder::DoStyle() {
  // The tag's ">" is current; the CSS reader pulls raw characters from the
  // tokenizer up to the "<" of the end tag and leaves that current.
  uint8_t ch = R.Ch;
  ParseStyleSheet(*CurDoc->Styles, ch, R, "");
  R.SetCurrent(R.Current());
  GetSymbol();
}

void THtmlBuilder::DoTitle() {
  DocTitleText.clear();
  GetSymbol();
  while (Sy() == syText) {
    DocTitleText += R.CurToken.AsString();
    GetSymbol();
  }
}

void THtmlBuilder::DoBase() {
  for (const TAttribute& a : R.Attributes) {
    if (a.Symbol == syHref)
      BaseUrl = a.StrValue;
    else if (a.Symbol == syTarget)
      BaseTargetText = a.StrValue;
  }
  GetSymbol();
}

void THtmlBuilder::DoMeta() {
  const std::string httpEq = AttrText(R.Attributes, syHttpEquiv);
  const std::string name = AttrText(R.Attributes, syName);
  const std::string content = AttrText(R.Attributes, syContent);
  // A page that declared its encoding was decoded whole as it was read;
  // its text is all in that one code page, whatever later METAs say.
  if (Hooks.HtmlViewer && !R.PageCodePage && EqualsNoCase(httpEq, "content-type")) {
    TProperties& top = Top();
    top.Charset = uint8_t(CharsetFromName(top.Charset, content));
    top.CachedFont.reset();
    // Text that follows in the open section takes the new charset too.
    ChangeFontIfOpen();
  }
  if (Hooks.OnMeta) Hooks.OnMeta(CurViewer, httpEq, name, content);
  GetSymbol();
}

void THtmlBuilder::DoBgSound() {
  const TAttribute* src = R.Attributes.Find(sySrc);
  if (Hooks.OnSoundRequest && src) {
    const TAttribute* loop = R.Attributes.Find(syLoop);
    Hooks.OnSoundRequest(CurViewer, src->StrValue, loop ? loop->IntValue : 1, false);
  }
  GetSymbol();
}

void THtmlBuilder::DoLinkTag() {
  std::string href;
  bool haveHref = false, sheet = false;
  for (const TAttribute& a : R.Attributes) {
    if (a.Symbol == syHref) {
      href = a.StrValue;
      haveHref = true;
    } else if ((a.Symbol == syRel || a.Symbol == syRev) && EqualsNoCase(a.StrValue, "stylesheet")) {
      sheet = true;
    }
  }
  if (haveHref && sheet) {
    try {
      std::string bytes, base;
      bool got = false;
      if (Hooks.OnStreamRequest) {
        got = Hooks.OnStreamRequest(href, bytes);
      } else {
        std::string file;
        if (Hooks.ExpandLinkName)
          file = Hooks.ExpandLinkName(href);
        else
          file = UrlToFileName(href);
        if (auto data = ReadWholeFile(file, kMaxLinkedSheetBytes)) {
          bytes = std::move(*data);
          got = true;
        }
        const size_t slash = file.find_last_of('/');
        if (slash != std::string::npos) base = file.substr(0, slash + 1);
      }
      // The sheet's own line ends and tabs fold as the page's do.
      if (got && !bytes.empty()) ParseStyleSheetText(*CurDoc->Styles, bytes, base);
    } catch (const std::exception&) {
      // A sheet that cannot be read is ignored.
    }
  }
  GetSymbol();
}

THtmlSymbol THtmlBuilder::GetScriptSymbol() {
  R.CurToken.Clear();
  if (R.Ch == EofChar) return syEof;
  if (R.Ch == '\r') {
    R.NextChar();
    return syTextLineEnd;
  }
  if (R.Ch == '<') {
    std::string piece = "<";
    R.CurToken.AddChar('<', R.SourcePos);
    R.NextChar();
    for (int i = 0; i < 7 && (R.UCh == '/' || (R.UCh >= 'A' && R.UCh <= 'Z')); ++i) {
      piece += char(R.UCh);
      R.CurToken.AddChar(R.Ch, R.SourcePos);
      R.NextChar();
    }
    if (R.Ch == '>') {
      piece += '>';
      R.CurToken.AddChar('>', R.SourcePos);
      R.NextChar();
    }
    return piece == "</SCRIPT>" ? syScriptEnd : syUnknownTag;
  }
  for (int n = 0; n < 100 && R.Ch != EofChar && R.Ch != '\r' && R.Ch != '<'; ++n) {
    R.CurToken.AddChar(R.Ch, R.SourcePos);
    R.NextChar();
  }
  return syText;
}

void THtmlBuilder::DoScript() {
  if (!Hooks.OnScript) {
    THtmlSymbol s;
    do s = GetScriptSymbol();
    while (s != syScriptEnd && s != syEof);
    R.Sy = s;
    return;
  }
  // Comment markers are part of the script text.
  struct PlainTextScope {
    THtmlReader& r;
    ~PlainTextScope() { r.PlainText = false; }
  } plainScope{R};
  R.PlainText = true;
  const std::string language = AttrText(R.Attributes, syLanguage);
  const std::string name = AttrText(R.Attributes, syName);
  std::string text;
  text.reserve(32500);
  THtmlSymbol s;
  for (;;) {
    s = GetScriptSymbol();
    if (s == syScriptEnd || s == syEof) break;
    if (s == syTextLineEnd)
      text += "\r\n";
    else
      text += R.CurToken.AsString();
  }
  R.Sy = s;
  Hooks.OnScript(CurViewer, name, language, std::move(text));
}

void THtmlBuilder::DoBodyTag() {
  // Text before BODY is dropped.
  CurSection.reset();
  BodySeen = true;
  PushTag("body");
  TProperties& top = Top();
  int marginWidth = CurDoc->MarginWidth;
  int marginHeight = CurDoc->MarginHeight;
  for (const TAttribute& a : R.Attributes) {
    TColor color = 0;
    switch (a.Symbol) {
      case syText:
        if (ColorFromString(a.StrValue, false, color))
          top.SetPropIfUnset(piColor, ColorValue(color | ExplicitColorFlag));
        break;
      case syLink:
      case syVlink:
      case syOlink: SetBodyLinkColor(a.Symbol, a.StrValue, false); break;
      case syBgcolor:
        if (ColorFromString(a.StrValue, false, color))
          top.SetPropIfUnset(piBackgroundColor, ColorValue(color | ExplicitColorFlag));
        break;
      case syBackground: top.SetPropIfUnset(piBackgroundImage, TPropValue("url(" + a.StrValue + ")")); break;
      case syMarginwidth: marginWidth = std::clamp(a.IntValue, 0, 200); break;
      case syMarginheight: marginHeight = std::clamp(a.IntValue, 0, 200); break;
      default: break;
    }
  }
  top.SetPropIfUnset(piMarginLeft, TPropValue(marginWidth));
  top.SetPropIfUnset(piMarginRight, TPropValue(marginWidth));
  top.SetPropIfUnset(piMarginTop, TPropValue(marginHeight));
  top.SetPropIfUnset(piMarginBottom, TPropValue(marginHeight));

  // The body block is made again with the body's own look.
  TCellBasic* owner = BodyBlock->OwnerCell;
  auto& items = owner->Items();
  const auto it = std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.get() == BodyBlock; });
  if (it != items.end()) items.erase(it);
  auto body = std::make_unique<TBodyBlock>(CurDoc, owner, top);
  BodyBlock = body.get();
  owner->Add(std::move(body));
  CurCell = BodyBlock->MyCell.get();

  std::string url;
  if (top.GetBackgroundImageUrl(url) && !url.empty()) {
    CurDoc->SetBackgroundName(url);
    BodyLooks |= blBackground;
  }
  const TColor bg = top.GetBackgroundColor();
  if (bg != NoColor) {
    CurDoc->SetBackground(bg | ExplicitColorFlag);
    BodyLooks |= blBgColor;
  }
  OpenSection();
  GetSymbol();
}

void THtmlBuilder::SetBodyLinkColor(THtmlSymbol attr, const std::string& value, bool late) {
  const unsigned look = attr == syLink ? blLink : attr == syVlink ? blVisited : blHover;
  TColor color = 0;
  if ((late && (BodyLooks & look)) || !ColorFromString(value, false, color)) return;
  CurDoc->Styles->SetLinkColor(attr == syLink ? "link" : attr == syVlink ? "visited" : "hover", color);
  if (attr == syOlink) CurDoc->LinksActive = true;
  BodyLooks |= look;
}

void THtmlBuilder::DoLateBodyTag() {
  // What the page shows so far stays as it was drawn; the page background
  // and the link colours are page-wide, the text colour holds from here on.
  BodySeen = true;
  int body = 0;
  for (int k = Stack->TopIndex(); k >= 1; --k)
    if ((*Stack)[k].PropTag == "body") {
      body = k;
      break;
    }
  for (const TAttribute& a : R.Attributes) {
    TColor color = 0;
    switch (a.Symbol) {
      case syText: {
        TProperties& entry = (*Stack)[body];
        if (entry.PropSet[piColor] || !ColorFromString(a.StrValue, false, color)) break;
        entry.SetPropIfUnset(piColor, ColorValue(color | ExplicitColorFlag));
        Stack->UpdateAbove(body);
        ChangeFontIfOpen();
        break;
      }
      case syLink:
      case syVlink:
      case syOlink: SetBodyLinkColor(a.Symbol, a.StrValue, true); break;
      case syBgcolor:
        if (!(BodyLooks & blBgColor) && ColorFromString(a.StrValue, false, color)) {
          CurDoc->SetBackground(color | ExplicitColorFlag);
          BodyLooks |= blBgColor;
        }
        break;
      case syBackground: {
        std::string url;
        if (!(BodyLooks & blBackground) && UrlFromValue("url(" + a.StrValue + ")", url) && !url.empty()) {
          CurDoc->SetBackgroundName(url);
          BodyLooks |= blBackground;
        }
        break;
      }
      default: break;
    }
  }
  GetSymbol();
}

}  // namespace kniga
