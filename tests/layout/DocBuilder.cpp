/*
 * Builds a document tree from a small line-based command language, so that layout tests need no
 * HTML. Opening commands push style properties, add a block to the current cell and make the
 * block's own cell current; "end" undoes this in step, with cells_ one entry longer than open_
 * because it also holds the document. Text gathers in section_, which joins the tree only when
 * flushed, so commands that change the structure flush first. Run does everything up to the
 * layout; callers of Command must call Finish before LayOut.
 */
#include "DocBuilder.h"

#include <sstream>
#include <stdexcept>

#include "layout/Block.h"
#include "layout/BlockLI.h"
#include "layout/HorzLine.h"
#include "layout/LayoutDump.h"
#include "layout/Panel.h"
#include "layout/Section.h"
#include "base/StringHelpers.h"
#include "reader/TokenObj.h"
#include "style/CssParser.h"
#include "style/StyleList.h"

namespace kniga::test {

// Splits at spaces outside double quotes and drops the quotes, so style="width: 5px" becomes the
// single word style=width: 5px. The flag any keeps a quoted empty word, while runs of spaces yield
// none.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
    }
  }
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

namespace {

THtmlSymbol AttrSymbol(const std::string& name) {
  static const std::pair<const char*, THtmlSymbol> table[] = {
      {"ALIGN", syAlign}, {"WIDTH", syWidth},     {"HEIGHT", syHeight}, {"SIZE", sySize},
      {"COLOR", syColor}, {"NOSHADE", syNoshade}, {"CLEAR", syClear},   {"ID", syId},
      {"CLASS", syClass}, {"STYLE", syStyle},     {"TYPE", syType},     {"START", syStart},
      {"PLAIN", syPlain}, {"NAME", syName},       {"HSPACE", syHspace}, {"VSPACE", syVspace},
      {"SRC", sySrc},     {"ALT", syAlt}};
  const std::string up = UpperAscii(name);
  for (const auto& [n, s] : table)
    if (up == n) return s;
  // Throwing makes a mistyped attribute fail the test instead of quietly changing what it checks.
  throw std::invalid_argument("unknown attribute " + name);
}

}  // namespace

TDocBuilder::TDocBuilder() : Surface(800, 600) {
  Doc = std::make_unique<TSectionList>(Fonts, &Host);
  Doc->SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080,
                   0xFF0000, clBlack, 12);
  Stack = std::make_unique<TPropStack>(Fonts);
  Stack->Start(*Doc->Styles);
  cells_.push_back(Doc.get());
  auto body = std::make_unique<TBodyBlock>(Doc.get(), Doc.get(), Stack->Last());
  // The plain pointer is taken before the document takes ownership; cells_ and open_ refer to
  // blocks without owning them.
  TBlock* b = body.get();
  Doc->Add(std::move(body));
  cells_.push_back(b->MyCell.get());
  open_.push_back({"body", b, false, syListNone, 1, '1', false});
}

TDocBuilder::~TDocBuilder() = default;

// Reads attributes from word number from onwards, past the command and any tag. A word without "="
// is a bare flag such as noshade. IntValue takes the leading digits, so 50% gives 50, and text
// without any gives 0.
TAttributeList TDocBuilder::ParseAttrs(const std::vector<std::string>& words, size_t from) {
  TAttributeList list;
  for (size_t i = from; i < words.size(); ++i) {
    const std::string& w = words[i];
    const size_t eq = w.find('=');
    TAttribute a;
    a.Symbol = AttrSymbol(w.substr(0, eq));
    if (eq != std::string::npos) {
      a.StrValue = w.substr(eq + 1);
      a.IntValue = std::atoi(a.StrValue.c_str());
    }
    list.Add(a);
  }
  return list;
}

void TDocBuilder::OpenSection(TAttributeList* attrs) {
  FlushSection();
  section_ = std::make_unique<TSection>(Doc.get(), Cell(), link_.Url.empty() ? nullptr : &link_, Stack->Last(),
                                        attrs);
}

// The section goes into the current cell, so this must run before cells_ changes, or the text
// would land in the wrong block.
void TDocBuilder::FlushSection() {
  if (section_) Cell()->Add(std::move(section_));
  section_.reset();
}

void TDocBuilder::AppendText(const std::string& text, int pos) {
  if (!section_) OpenSection();
  TokenObj t;
  // The reader delivers spaces inside no-break text as code 5.
  for (char c : text)
    t.AddChar(uint8_t(c == ' ' && Doc->NoBreak ? ch::NoBrSpace : c), pos >= 0 ? pos++ : sourcePos_++);
  section_->AppendToken(t);
}

void TDocBuilder::OpenBlock(const std::string& tag, const std::vector<std::string>& words, bool list) {
  FlushSection();
  TAttributeList attrs = ParseAttrs(words, 2);
  std::string align;
  if (const TAttribute* a = attrs.Find(syAlign)) align = LowerAscii(a->StrValue);
  Stack->PushProps(tag, attrs.TheClass(), attrs.TheID(), attrs.TheStyle());
  // Set only if unset, so a text-align from the style rules wins over the align attribute.
  if (!align.empty()) Stack->Last().SetPropIfUnset(piTextAlign, TPropValue(align));
  Open o{tag, nullptr, list, syListNone, 1, '1', false};
  if (list) {
    if (tag == "ol") o.ListSym = syOl;
    else if (tag == "ul") o.ListSym = syUl;
    else if (tag == "dir") o.ListSym = syDir;
    else if (tag == "menu") o.ListSym = syMenu;
    else o.ListSym = syDl;
    if (const TAttribute* a = attrs.Find(syStart)) o.Number = a->IntValue;
    if (const TAttribute* a = attrs.Find(syType); a && !a->StrValue.empty()) o.Type = a->StrValue[0];
    o.Plain = attrs.Find(syPlain) != nullptr;
  }
  auto block = std::make_unique<TBlock>(Doc.get(), Cell(), Stack->Last());
  // Definition lists do not count as list blocks and leave level_ alone; "end" makes the same
  // distinction when it counts down.
  block->IsListBlock = list && o.ListSym != syDl;
  if (block->IsListBlock) ++level_;
  o.Block = block.get();
  Cell()->Add(std::move(block));
  cells_.push_back(o.Block->MyCell.get());
  open_.push_back(o);
}

void TDocBuilder::Command(const std::string& line) {
  if (line.empty() || line[0] == '#') return;
  const std::vector<std::string> w = Words(line);
  const std::string& cmd = w[0];
  // Cut from the raw line rather than the split words, so that text keeps its quotes and inner
  // spaces.
  const std::string rest = line.size() > cmd.size() + 1 ? line.substr(cmd.size() + 1) : std::string();
  if (cmd == "width") {
    Width = std::stoi(rest);
  } else if (cmd == "css") {
    ParseStyleSheetText(*Doc->Styles, rest, "");
    Stack->Start(*Doc->Styles);
  } else if (cmd == "block") {
    OpenBlock(w.at(1), w, false);
  } else if (cmd == "list") {
    OpenBlock(w.at(1), w, true);
  } else if (cmd == "li") {
    FlushSection();
    TAttributeList attrs = ParseAttrs(w, 1);
    Open* list = nullptr;
    // Searching from the innermost entry lets an item inside a div still find its list.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (it->IsList) {
        list = &*it;
        break;
      }
    const THtmlSymbol sym = list ? list->ListSym : syListNone;
    const std::string tag = sym == syDl ? "dd" : "li";
    Stack->PushProps(tag, attrs.TheClass(), attrs.TheID(), attrs.TheStyle());
    // Numbering lives in the list's entry: start=21 gives 21, then 22. The list pointer must be
    // used before the push_back below, which may move the entries.
    auto item = std::make_unique<TBlockLI>(Doc.get(), level_, list ? list->Number++ : 1, list ? list->Type : '1',
                                           list && list->Plain, sym, Cell(), Stack->Last());
    TBlock* b = item.get();
    Cell()->Add(std::move(item));
    cells_.push_back(b->MyCell.get());
    open_.push_back({tag, b, false, syListNone, 1, '1', false});
  } else if (cmd == "end") {
    FlushSection();
    // The first entry is the body from the constructor, which must stay open.
    if (open_.size() <= 1) throw std::invalid_argument("end without block");
    // Has to come before the pops, while Cell() is still the cell being closed.
    ZeroLastDefaultMargin(*Cell());
    const Open o = open_.back();
    open_.pop_back();
    cells_.pop_back();
    if (o.IsList && o.ListSym != syDl) --level_;
    Stack->PopProps(o.Tag);
  } else if (cmd == "text") {
    AppendText(rest);
  } else if (cmd == "space") {
    AppendText(" ");
  } else if (cmd == "br") {
    TAttributeList attrs = ParseAttrs(w, 1);
    // A break after text merely ends the section; with no text before it, it adds a Break
    // character, which makes a line of its own. With clear, the attributes go to a new section.
    if (attrs.Find(syClear)) {
      OpenSection(&attrs);
    } else if (section_) {
      if (section_->Length() == 0)
        section_->AppendChar(ch::Break, sourcePos_++);
      else
        FlushSection();
    } else {
      OpenSection(&attrs);
      section_->AppendChar(ch::Break, sourcePos_++);
    }
  } else if (cmd == "push") {
    TAttributeList attrs = ParseAttrs(w, 2);
    Stack->PushProps(w.at(1), attrs.TheClass(), attrs.TheID(), attrs.TheStyle());
    Stack->Last().SetFontBG();
    if (section_) section_->ChangeFont(Stack->Last());
  } else if (cmd == "pop") {
    Stack->PopProps(w.at(1));
    if (section_) section_->ChangeFont(Stack->Last());
  } else if (cmd == "a") {
    // Assigned first because OpenSection passes link_ on whenever its Url is set; sections opened
    // later inside the same link therefore carry it too.
    link_.Assign(w.at(1), "");
    Stack->PushProps("a", "", "", nullptr, "link");
    Stack->Last().SetFontBG();
    if (section_)
      section_->ChangeFont(Stack->Last());
    else
      OpenSection();
    section_->StartLink(true, Stack->Last(), link_);
  } else if (cmd == "enda") {
    link_.Clear();
    Stack->PopProps("a");
    if (section_) section_->StartLink(false, Stack->Last(), link_);
  } else if (cmd == "nobr") {
    Doc->NoBreak = true;
  } else if (cmd == "endnobr") {
    Doc->NoBreak = false;
  } else if (cmd == "hr") {
    FlushSection();
    TAttributeList attrs = ParseAttrs(w, 1);
    Stack->PushProps("hr");
    auto line = std::make_unique<THorzLine>(Doc.get(), Stack->Last(), attrs);
    // The block gets the plain pointer first, since the next line hands the line object over to
    // the block's cell.
    auto block = std::make_unique<THRBlock>(Doc.get(), Cell(), Stack->Last(), line.get());
    block->MyCell->Add(std::move(line));
    Cell()->Add(std::move(block));
    Stack->PopProps("hr");
  } else if (cmd == "panel") {
    if (!section_) OpenSection();
    TAttributeList attrs = ParseAttrs(w, 1);
    section_->AddObject(std::make_unique<TPanelObj>(Doc.get(), attrs, section_->Length()), sourcePos_++);
  } else if (cmd == "page") {
    FlushSection();
    Cell()->Add(std::make_unique<TPage>(Doc.get()));
  } else if (cmd == "flush") {
    FlushSection();
  } else {
    throw std::invalid_argument("unknown command " + cmd);
  }
}

void TDocBuilder::Run(const std::string& description) {
  std::istringstream in(description);
  std::string line;
  // Trailing spaces are trimmed, so a blank line arrives empty and is skipped, and "text a " loses
  // its last space; the "space" command supplies one.
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    Command(line);
  }
  Finish();
  LayOut();
}

// Only the pending section is flushed; blocks may stay open at the end.
void TDocBuilder::Finish() { FlushSection(); }

int TDocBuilder::LayOut() {
  int curs = 0;
  MaxWidth = 0;
  return Doc->LayOut(Surface, 0, Width, 600, MaxWidth, curs);
}

std::string TDocBuilder::Dump() const { return DumpLayout(*Doc); }

}  // namespace kniga::test
