// Text sections built from style properties: fonts, link fonts, line height,
// clear and alignment.
#include <algorithm>

#include "layout/Cell.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "layout/StyleBridge.h"
#include "reader/Attributes.h"
#include "base/StringHelpers.h"
#include "style/Properties.h"

namespace kniga {

// The first run has to be started before anything else is measured: the em that line height and
// text indent are based on comes from the face of that run.
TSection::TSection(TSectionList* doc, TCellBasic* cell, const TUrlTarget* link, TProperties& props,
                   TAttributeList* attrs)
    : TSectionBase(doc) {
  doc->ScriptState = TScriptState::None;
  const bool isLink = link && !link->Url.empty();
  std::array<ThtFontInfo, 4> linkFonts;
  const bool hasLinkFonts = isLink && LinkFontsOf(props, linkFonts);
  StartRun(RunFontOf(props), hasLinkFonts ? &linkFonts : nullptr, isLink ? link : nullptr);

  const int em = Fonts.Items().front()->Face->EmHeight();
  LineHt = props.GetLineHeight(em);

  if (attrs) {
    if (const TAttribute* a = attrs->Find(syClear)) {
      const std::string v = LowerAscii(a->StrValue);
      // A value other than left or right, even an empty one, clears both sides.
      ClearAttr = v == "left" ? TClearKind::Left : v == "right" ? TClearKind::Right : TClearKind::All;
    }
    const std::string id = attrs->TheID();
    if (!id.empty()) {
      doc->IDNameList.AddObject(id, this);
      RegisteredName = true;
    }
  }
  // Read after the attribute, so a clear from the style wins over the one in the markup.
  if (TClear clear; props.GetClear(clear)) ClearAttr = ClearKindOf(clear);
  Justify = JustifyOf(props);
  if (const std::string* indent = props.Text(piTextIndent)) {
    const TMeasure measure = SplitMeasure(*indent);
    if (measure.HasUnit && measure.Unit == "%") {
      TextIndentPct = true;
      // Kept in tenths of a percent and limited to the full width either way: 12.5% is stored as
      // 125, and 300% as 1000.
      TextIndent = int(std::clamp(measure.Number, -100.0, 100.0) * 10);
    } else {
      TextIndent = std::clamp(LengthConv(props.Metrics(), *indent, false, 0, 0, em / 2, em), -5000, 5000);
    }
  }
}

// Without link fonts a null goes down instead of the array, which LinkFontsOf leaves unfilled when
// it answers false.
void TSection::ChangeFont(TProperties& props) {
  std::array<ThtFontInfo, 4> linkFonts;
  const bool has = LinkFontsOf(props, linkFonts);
  ChangeRunFont(RunFontOf(props), has ? &linkFonts : nullptr);
}

void TSection::StartLink(bool href, TProperties& props, const TUrlTarget& link) {
  std::array<ThtFontInfo, 4> linkFonts;
  const bool has = LinkFontsOf(props, linkFonts);
  StartLinkRun(href, RunFontOf(props), has ? &linkFonts : nullptr, link);
}

}  // namespace kniga
