/*
 * Runs a document-wide search through a TFindAll that the walk updates, and picks a mark colour
 * from text brightness.
 */
#include "layout/TextHits.h"

#include "layout/SectionList.h"

namespace kniga {

bool FindAllText(TSectionList& doc, std::string_view text, bool matchCase, std::function<bool(int at)> onHit) {
  if (text.empty()) return true;
  TFindAll find;
  find.Text = text;
  find.MatchCase = matchCase;
  find.OnHit = std::move(onHit);
  doc.FindAllText(find);
  return !find.Stopped;
}

TColor MarkBackground(TColor textColor) {
  // The results window's emphasis, so a hit looks alike in both.
  constexpr TColor Light = MakeRGB(0xFF, 0xE9, 0x8A);
  constexpr TColor Dark = MakeRGB(0x80, 0x60, 0x00);
  // The weights add up to 1000, so white gives 255000 and gets Dark; exactly 160000 still gets
  // Light.
  const int luma = 299 * RedOf(textColor) + 587 * GreenOf(textColor) + 114 * BlueOf(textColor);
  return luma > 160 * 1000 ? Dark : Light;
}

}  // namespace kniga
