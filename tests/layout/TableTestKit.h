// Builds tables into a test document the way the HTML builder does (the
// same constructor calls, property-stack pushes and alignment rules), from a
// line-oriented description, so table layout is testable without the
// reader. Lines:
//   table [attrs]      opens a table where text would go (nested in a cell)
//   tr [attrs]         opens a row (closing the open one)
//   td [attrs] / th    opens a cell; a row is opened implicitly
//   caption [attrs]    the caption; `t` lines after it fill it
//   t TEXT             text of the open cell or caption
//   p                  ends the open paragraph of the cell
//   endtable           closes the innermost table
// Any other line, outside a table, goes to the document builder.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocBuilder.h"
#include "layout/Table.h"
#include "layout/TableBlock.h"
#include "reader/Attributes.h"
#include "reader/HtmlSymbols.h"
#include "base/StringHelpers.h"
#include "reader/TokenObj.h"

namespace kniga::test {

// Replays a table description into a document by keeping a stack of open tables and the cell that
// receives content in each. Run feeds Line one line at a time; text gathers in a pending section
// until something closes it, cells move into their row, rows into their table, and a finished
// table's block into the cell around it. Property-stack levels are remembered per table so that
// closing a cell or row drops just what it pushed. Layout runs once, after the last line, and
// needs every table closed by then.
class TTableKit {
 public:
  explicit TTableKit(TDocBuilder& b) : b_(b) {}

  // Not owned: the table belongs to its block, and the block to the open record until endtable. An
  // outer table comes before those nested in it.
  std::vector<ThtmlTable*> Tables;  // in creation order
  std::vector<TTableBlock*> Blocks;
  // Makes a section for a line the kit does not know, inside a cell; null
  // for an unknown line.
  std::function<SectionPtr(TSectionList* doc, const std::vector<std::string>& words)> Extra;

  void Run(const std::string& description) {
    std::istringstream in(description);
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      size_t i = 0;
      while (i < line.size() && line[i] == ' ') ++i;
      Line(line.substr(i));
    }
    if (!open_.empty()) throw std::invalid_argument("table left open");
    b_.Finish();
    b_.LayOut();
  }

  static TAttributeList Attrs(const std::vector<std::string>& words, size_t from) {
    TAttributeList list;
    for (size_t i = from; i < words.size(); ++i) {
      const std::string& w = words[i];
      // Without "=", find gives npos and substr takes the whole word as the name. With a value
      // such as "50%", IntValue becomes 50 and the percent sign survives only in StrValue.
      const size_t eq = w.find('=');
      TAttribute a;
      a.Symbol = AttributeSymbol(UpperAscii(w.substr(0, eq)));
      if (a.Symbol == syUnknownAttr) throw std::invalid_argument("unknown attribute " + w);
      if (eq != std::string::npos) {
        a.StrValue = w.substr(eq + 1);
        a.IntValue = std::atoi(a.StrValue.c_str());
      } else if (a.Symbol == syBorder) {
        a.IntValue = 1;
      }
      list.Add(a);
    }
    return list;
  }

 private:
  // Table stays a plain pointer because ownership moves into the block's cell at once. Cur points
  // into Cell for a td or th, into the table's caption for a caption, and is null between cells;
  // EndCell tells these states apart by comparing it.
  struct Open {
    ThtmlTable* Table;
    std::unique_ptr<TTableBlock> Block;
    TCellBasic* Outer;
    CellListPtr Row;
    CellObjPtr Cell;
    TCellBasic* Cur = nullptr;
    std::unique_ptr<TSection> Section;
    int RowLevel = 0;
    bool SavedNoBreak = false;
  };

  // Pending text is flushed first, so that whatever the caller adds next lands after the text that
  // precedes it in the description.
  TCellBasic* Here() {
    if (open_.empty()) {
      b_.FlushSection();
      return b_.Cell();
    }
    Open& o = open_.back();
    if (!o.Cur) throw std::invalid_argument("content outside a cell");
    FlushText(o);
    return o.Cur;
  }

  // The next t line then starts a new section, which is all that "p" needs.
  void FlushText(Open& o) {
    if (o.Section && o.Cur) o.Cur->Add(std::move(o.Section));
    o.Section.reset();
  }

  void EndCell(Open& o) {
    FlushText(o);
    if (o.Cell && o.Cur == o.Cell->Cell.get()) {
      ZeroLastDefaultMargin(*o.Cur);
      if (!o.Row) o.Row = std::make_unique<TCellList>(nullptr, nullptr);
      o.Row->Add(std::move(o.Cell));
    }
    // A caption's properties are popped here by name, while those of a cell wait for the next td
    // or EndRow to unwind the stack by level.
    if (!o.Cell && o.Table->Caption && o.Cur == o.Table->Caption->Cell.get()) b_.Stack->PopProps("caption");
    o.Cell.reset();
    o.Cur = nullptr;
  }

  // The cell must be closed before the row is handed over, or it would miss its row. Harmless when
  // no row is open.
  void EndRow(Open& o) {
    EndCell(o);
    if (o.Row) o.Table->AddRow(std::move(o.Row));
    o.Row.reset();
    while (b_.Stack->TopIndex() > o.RowLevel) b_.Stack->PopTop();
  }

  void Line(const std::string& line) {
    if (line.empty() || line[0] == '#') return;
    const std::vector<std::string> w = Words(line);
    const std::string& cmd = w[0];
    TDocBuilder& b = b_;
    TPropStack& st = *b.Stack;
    if (cmd == "table") {
      TCellBasic* outer = Here();
      TAttributeList attrs = Attrs(w, 1);
      // Read before the table pushes its own properties, so this is the alignment of the
      // surrounding text.
      const std::string* align = st.Last().Text(piTextAlign);
      const TTableJustify around = align && *align == "center"  ? TTableJustify::Center
                                   : align && *align == "right" ? TTableJustify::Right
                                                                : TTableJustify::None;
      st.PushProps("table", attrs.TheClass(), attrs.TheID(), attrs.TheStyle());
      auto table = std::make_unique<ThtmlTable>(b.Doc.get(), outer, st.Last(), &attrs);
      Open o{table.get(), nullptr, outer, nullptr, nullptr, nullptr, nullptr, 0, false};
      o.Block = std::make_unique<TTableBlock>(b.Doc.get(), int(open_.size()) + 1, &attrs, table.get(), outer,
                                              st.Last());
      if (!o.Block->CenteredByAttr && !o.Block->Floats()) o.Block->Justify = around;
      o.Block->MyCell->Add(std::move(table));
      // Taken after the table's push: unwinding to this level keeps the table's properties for
      // later rows.
      o.RowLevel = st.TopIndex();
      o.SavedNoBreak = b.Doc->NoBreak;
      Tables.push_back(o.Table);
      Blocks.push_back(o.Block.get());
      open_.push_back(std::move(o));
    } else if (open_.empty()) {
      b.Command(line);
    } else if (cmd == "tr") {
      Open& o = open_.back();
      EndRow(o);
      o.RowLevel = st.TopIndex();
      TAttributeList attrs = Attrs(w, 1);
      st.PushProps("tr", attrs.TheClass(), attrs.TheID(), attrs.TheStyle());
      o.Row = std::make_unique<TCellList>(&attrs, &st.Last());
    } else if (cmd == "td" || cmd == "th") {
      Open& o = open_.back();
      EndCell(o);  // also closes a caption
      // One level above RowLevel is the row itself. With RowLevel 3, the row sits at 4 and the
      // previous cell at 5, so only the cell's level goes.
      if (o.Row) {
        while (st.TopIndex() > o.RowLevel + 1) st.PopTop();
      } else {
        o.RowLevel = st.TopIndex();
        st.PushProps("tr");
        o.Row = std::make_unique<TCellList>(nullptr, &st.Last());
      }
      TAttributeList attrs = Attrs(w, 1);
      st.PushProps(cmd, attrs.TheClass(), attrs.TheID(), attrs.TheStyle());
      if (const TAttribute* a = attrs.Find(syAlign)) st.Last().SetPropIfUnset(piTextAlign, LowerAscii(a->StrValue));
      if (const std::string* ta = st.Last().Text(piTextAlign); ta && *ta == "none")
        st.Last().SetPropIfUnset(piTextAlign, std::string(cmd == "th" ? "center" : "left"));
      TCellVAlign va = TCellVAlign::Middle;
      if (const TAttribute* a = attrs.Find(syValign)) {
        const std::string v = LowerAscii(a->StrValue);
        va = v == "top" || v == "baseline" ? TCellVAlign::Top : v == "bottom" ? TCellVAlign::Bottom : va;
      }
      o.Cell = std::make_unique<TCellObj>(b.Doc.get(), st.Last(), &attrs, va);
      o.Cur = o.Cell->Cell.get();
      // Set anew for each cell, so a cell without nowrap clears it; a pixel width also cancels
      // nowrap. The t lines below read it to choose the kind of space.
      b.Doc->NoBreak = attrs.Find(syNowrap) && !o.Cell->HasPixelWidth();
    } else if (cmd == "caption") {
      Open& o = open_.back();
      EndCell(o);
      TAttributeList attrs = Attrs(w, 1);
      if (const TAttribute* a = attrs.Find(syAlign)) o.Table->TopCaption = LowerAscii(a->StrValue) != "bottom";
      st.PushProps("caption", attrs.TheClass(), attrs.TheID(), attrs.TheStyle());
      o.Cur = o.Table->MakeCaption().Cell.get();
    } else if (cmd == "t") {
      Open& o = open_.back();
      if (!o.Cur) throw std::invalid_argument("text outside a cell");
      if (!o.Section) o.Section = std::make_unique<TSection>(b.Doc.get(), o.Cur, nullptr, st.Last(), nullptr);
      TokenObj t;
      const std::string text = line.size() > 2 ? line.substr(2) : std::string();
      for (char c : text) t.AddChar(uint8_t(c == ' ' && b.Doc->NoBreak ? ch::NoBrSpace : c), pos_++);
      if (t.Count()) o.Section->AppendToken(t);
    } else if (cmd == "p") {
      FlushText(open_.back());
    } else if (cmd == "endtable") {
      // Taken off the stack first, so the enclosing table is innermost again. EndRow must precede
      // PopProps, since row and cell properties lie above the table's.
      Open o = std::move(open_.back());
      open_.pop_back();
      EndRow(o);
      st.PopProps("table");
      b.Doc->NoBreak = o.SavedNoBreak;
      o.Outer->Add(std::move(o.Block));
    } else if (SectionPtr sec = Extra ? Extra(b.Doc.get(), w) : nullptr) {
      Here()->Add(std::move(sec));
    } else {
      throw std::invalid_argument("not inside a cell: " + line);
    }
  }

  TDocBuilder& b_;
  std::vector<Open> open_;
  int pos_ = 100000;
};

}  // namespace kniga::test
