// Table reading: TABLE, TR, TD, TH and CAPTION.
//
// A table becomes a TTableBlock holding a ThtmlTable; rows and cells are
// opened by their start tags and closed by the next table part, so missing
// end tags cost nothing. Text between table parts goes in front of the
// table. Tables nest at most MaxTableDepth deep; the tags of a deeper table
// reach the enclosing construct as ordinary symbols.
#include <string>

#include "layout/Block.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "layout/Table.h"
#include "layout/TableBlock.h"
#include "builder/HtmlBuilder.h"
#include "base/StringHelpers.h"
#include "style/PropStack.h"

namespace kniga {

namespace {

constexpr int MaxTableDepth = 10;

const TSymbolSet& TableTerms() {
  static const TSymbolSet set{syTableEnd, syTd,      syTdEnd,  syTr,        syTrEnd,
                              syTh,       syThEnd,   syCaption, syCaptionEnd};
  return set;
}

// The VALIGN attribute of TR, TD and TH.
TCellVAlign CellVAlign(const TAttributeList& attrs, TCellVAlign def) {
  const TAttribute* a = attrs.Find(syValign);
  if (!a) return def;
  const std::string v = LowerAscii(a->StrValue).substr(0, 8);
  if (v == "top" || v == "baseline") return TCellVAlign::Top;
  if (v == "middle") return TCellVAlign::Middle;
  if (v == "bottom") return TCellVAlign::Bottom;
  return def;
}

// A CSS vertical-align given to the element itself: as in browsers it wins
// over VALIGN, and a row's passes to its cells (CSS 2.1's default style
// sheet gives cells "vertical-align: inherit"). Baseline is read as top, as
// VALIGN=baseline is.
void StyleVAlign(const TProperties& entry, TCellVAlign& align) {
  TVertAlign v;
  if (!entry.PropSet[piVerticalAlign] || !entry.GetVertAlign(v)) return;
  switch (v) {
    case TVertAlign::Top: case TVertAlign::Baseline: align = TCellVAlign::Top; break;
    case TVertAlign::Middle: align = TCellVAlign::Middle; break;
    case TVertAlign::Bottom: align = TCellVAlign::Bottom; break;
    case TVertAlign::TextTop: break;  // a cell has no text top of its own
  }
}

// What one table being read keeps; nested tables have their own.
struct TTableState {
  TCellBasic* Outer = nullptr;
  ThtmlTable* Table = nullptr;
  std::unique_ptr<TTableBlock> Block;
  CellListPtr Row;
  CellObjPtr Cell;
  TCellVAlign RowVAlign = TCellVAlign::Middle;
  int RowLevel = 0;
};

}  // namespace

void THtmlBuilder::EndCell() {
  if (CurCell && CurSection) CurCell->Add(std::move(CurSection));
  CurSection.reset();
  CurCell = nullptr;
}

void THtmlBuilder::DoTable() {
  if (TableDepth + 1 > MaxTableDepth) {
    GetSymbol();
    return;
  }
  ++TableDepth;
  if (InLink) EndLink();
  FlushSection();
  TTableState t;
  t.Outer = CurCell;
  const bool savedNoBreak = NoBreak();
  const int savedListLevel = ListLevel;
  CurCell = nullptr;

  TTableJustify around = TTableJustify::None;
  if (const std::string* a = Top().Text(piTextAlign)) {
    if (*a == "center") around = TTableJustify::Center;
    else if (*a == "right") around = TTableJustify::Right;
  }
  PushTag("table");
  auto table = std::make_unique<ThtmlTable>(CurDoc, t.Outer, Top(), &R.Attributes);
  t.Block = std::make_unique<TTableBlock>(CurDoc, TableDepth, &R.Attributes, table.get(), t.Outer, Top());
  if (!t.Block->CenteredByAttr && !t.Block->Floats()) t.Block->Justify = around;
  t.Table = table.get();
  t.Block->MyCell->Add(std::move(table));
  t.RowLevel = Stack->TopIndex();

  // Closes the open cell: its content is finished and it joins the row.
  auto endCell = [&] {
    TCellBasic* cell = CurCell;
    EndCell();
    if (cell && t.Cell && cell == t.Cell->Cell.get()) {
      ZeroLastDefaultMargin(*cell);
      if (!t.Row) t.Row = std::make_unique<TCellList>(nullptr, nullptr);
      t.Row->Add(std::move(t.Cell));
    }
    t.Cell.reset();
  };
  auto popTo = [&](int level) {
    while (Stack->TopIndex() > level) Stack->PopTop();
  };
  auto endRow = [&] {
    endCell();
    if (t.Row) t.Table->AddRow(std::move(t.Row));
    t.Row.reset();
    popTo(t.RowLevel);
  };
  {
    // Runs when the table ends, also when an error passes through.
    struct Finish {
      THtmlBuilder& b;
      TTableState& t;
      bool savedNoBreak;
      int savedListLevel;
      ~Finish() {
        b.PopProps("table");
        b.CurCell = t.Outer;
        b.AddToCell(std::move(t.Block));
        b.SetNoBreak(savedNoBreak);
        b.ListLevel = savedListLevel;
        --b.TableDepth;
      }
    } finish{*this, t, savedNoBreak, savedListLevel};

    GetSymbol();
    while (Sy() != syTableEnd && Sy() != syEof) {
      switch (Sy()) {
        case syText: {
          TCellBasic* saved = CurCell;
          CurCell = t.Outer;
          DoBody(TableTerms());
          FlushSection();
          CurCell = saved;
          break;
        }
        case syTd:
        case syTh: {
          if (InLink) EndLink();
          ListLevel = 0;
          if (t.Row) {
            endCell();
            popTo(t.RowLevel + 1);
          } else {
            endCell();  // a caption left open
            t.RowVAlign = TCellVAlign::Middle;
            t.RowLevel = Stack->TopIndex();
            Stack->PushProps("tr");
            StyleVAlign(Top(), t.RowVAlign);
            t.Row = std::make_unique<TCellList>(nullptr, &Top());
          }
          const bool th = Sy() == syTh;
          PushTag(th ? "th" : "td");
          ApplyAlign(AlignValue());
          // The default "table" rule leaves text-align at "none".
          if (const std::string* a = Top().Text(piTextAlign); a && *a == "none")
            Top().SetPropIfUnset(piTextAlign, TextValue(th ? "center" : "left"));
          TCellVAlign valign = CellVAlign(R.Attributes, t.RowVAlign);
          StyleVAlign(Top(), valign);
          t.Cell = std::make_unique<TCellObj>(CurDoc, Top(), &R.Attributes, valign);
          CurCell = t.Cell->Cell.get();
          SetNoBreak(R.Attributes.Find(syNowrap) != nullptr && !t.Cell->HasPixelWidth());
          R.SkipWhite();
          GetSymbol();
          DoBody(TableTerms());
          break;
        }
        case syTdEnd:
        case syThEnd:
          endCell();
          // What the cell left open ends with it; the row stays.
          CloseEntriesFrom(t.RowLevel + (t.Row ? 2 : 1));
          GetSymbol();
          break;
        case syTr:
          if (InLink) EndLink();
          if (t.Row) endRow();
          endCell();
          t.RowLevel = Stack->TopIndex();
          PushTag("tr");
          ApplyAlign(AlignValue());
          t.Row = std::make_unique<TCellList>(&R.Attributes, &Top());
          t.RowVAlign = CellVAlign(R.Attributes, TCellVAlign::Middle);
          StyleVAlign(Top(), t.RowVAlign);
          GetSymbol();
          break;
        case syTrEnd:
          if (InLink) EndLink();
          if (t.Row) endRow();
          GetSymbol();
          break;
        case syCaption: {
          if (InLink) EndLink();
          SetNoBreak(false);
          endCell();
          if (const TAttribute* a = R.Attributes.Find(syAlign)) t.Table->TopCaption = LowerAscii(a->StrValue) != "bottom";
          CurCell = t.Table->MakeCaption().Cell.get();
          PushTag("caption");
          GetSymbol();
          DoBody(TableTerms());
          FlushSection();
          CloseBlockProps("caption");
          CurCell = nullptr;
          if (Sy() == syCaptionEnd) GetSymbol();
          break;
        }
        default:
          GetSymbol();
          break;
      }
    }
    if (InLink) EndLink();
    endCell();
    if (t.Row) t.Table->AddRow(std::move(t.Row));
    popTo(t.RowLevel);
  }
  if (Sy() == syTableEnd) GetSymbol();
}

}  // namespace kniga
