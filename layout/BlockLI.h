// List items with their markers.
#pragma once

#include "layout/Block.h"
#include "layout/FontObj.h"
#include "reader/HtmlSymbols.h"

namespace kniga {

enum class TListKind { Ordered, Unordered, Definition, Outside };

class TBlockLI : public TBlock {
 public:
  // level: nesting depth of OL/UL/DIR/MENU; listType: the first character of
  // an OL's TYPE ("1" by default); listSym: the list the item is in.
  TBlockLI(TSectionList* doc, int level, int number, char listType, bool plain, THtmlSymbol listSym,
           TCellBasic* owner, TProperties& props);
  TBlockLI(TSectionList* doc, const TBlockLI& src);

  TListKind ListKind = TListKind::Outside;
  int ListNumb = 1;
  TListStyleType ListStyle = lsDisc;
  ThtFontInfo MarkerFont;
  std::unique_ptr<TNamedPicture> Marker;  // list-style-image, only for an item that names one
  int FirstLineHt = 0;  // baseline of the first line, filled during layout

  bool IsListItem() const override { return true; }
  SectionPtr Clone(TSectionList* doc) const override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;
  // The text of a numbered marker without its full stop.
  static std::string MarkerText(TListStyleType style, int number);

 protected:
  const char* DumpKind() const override { return "li"; }
  std::string DumpExtra() const override;
};

}  // namespace kniga
