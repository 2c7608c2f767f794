// Table painting (frames, border colours, cell backgrounds) and the passes
// that go through cells: hit tests, find and position mapping. Cells hold
// probe sections of fixed size that answer for themselves, so the table's
// dispatch is seen apart from text painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "TableTestKit.h"

namespace kniga::test {
namespace {

class TProbe : public TSectionBase {
 public:
  TProbe(TSectionList* doc, std::string name, int w, int h) : TSectionBase(doc), Name(std::move(name)), W(w) {
    SectionHeight = DrawHeight = h;
  }
  std::string Name;
  int W;

  SectionPtr Clone(TSectionList* doc) const override { return std::make_unique<TProbe>(doc, Name, W, SectionHeight); }
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width, int yRef,
             int xRef, int y) override {
    const int h = TSectionBase::LayOut(s, x, curs, maxWidth, im, availHt, width, yRef, xRef, y);
    Len = int(Name.size());
    curs += Len;
    maxWidth = W;
    return h;
  }
  void MeasureWidths(TSurface&, int& mn, int& mx) override { mn = mx = W; }
  bool LinkAtPoint(TSurface&, int, int, TInlineControl*&, TUrlTarget& link) override {
    link.Url = Name;
    return true;
  }
  int FindText(int from, std::string_view text, bool) override {
    return text == Name && from <= StartCurs ? StartCurs : -1;
  }
  bool CharAtCursor(int curs, char& c, TSectionBase*& owner) override {
    if (curs < StartCurs || curs >= StartCurs + Len) return false;
    c = Name[size_t(curs - StartCurs)];
    owner = this;
    return true;
  }
  int SourceToCursor(int source, bool) const override { return source == 7 ? StartCurs : -1; }
};

struct Painted {
  TDocBuilder B;
  TTableKit Kit{B};
  explicit Painted(const std::string& desc) {
    // "probe NAME W H" puts a probe section into the open cell.
    Kit.Extra = [](TSectionList* doc, const std::vector<std::string>& w) -> SectionPtr {
      if (w.size() != 4 || w[0] != "probe") return nullptr;
      return std::make_unique<TProbe>(doc, w[1], std::stoi(w[2]), std::stoi(w[3]));
    };
    Kit.Run(desc);
    B.Surface.ClearCalls();
    B.Doc->DoRender(B.Surface, {0, 0, 800, 600}, 0, 0, 0, 0, 400, 400);
  }
  ThtmlTable& T() { return *Kit.Tables.at(0); }
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : B.Surface.Calls())
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
  std::string LinkAt(int x, int y) {
    TInlineControl* ctl = nullptr;
    TUrlTarget link;
    return T().LinkAtPoint(B.Surface, x, y, ctl, link) ? link.Url : "-";
  }
};

TEST(TablePaint, BorderDrawsSunkenCellsInARaisedFrame) {
  // Spacing 4, padding 1: the cell is 22 wide and 24 high at 10,5.
  Painted p("table border=1\ntd\nprobe a 16 18\nendtable");
  EXPECT_EQ(p.Calls("line"), (std::vector<std::string>{
                                 // the cell, sunken: shadow top and left, silver (white page) bottom and right
                                 "line 13,29-13,8 #808080", "line 13,8-32,8 #808080", "line 32,8-32,29 #C0C0C0",
                                 "line 32,29-13,29 #C0C0C0",
                                 // the grid, raised
                                 "line 10,32-10,5 #C0C0C0", "line 10,5-35,5 #C0C0C0", "line 35,5-35,32 #808080",
                                 "line 35,32-10,32 #808080"}));

  Painted c("table border=1 bordercolorlight=#00FF00 bordercolordark=#0000FF\ntd\nprobe a 16 18\nendtable");
  const auto lines = c.Calls("line");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "line 13,29-13,8 #0000FF");
  EXPECT_EQ(lines[2], "line 32,8-32,29 #00FF00");
  EXPECT_EQ(lines[4], "line 10,32-10,5 #00FF00");
  EXPECT_EQ(lines[6], "line 35,5-35,32 #0000FF");
}

TEST(TablePaint, BorderColourFillsOnlyTheGapsBetweenCells) {
  // Grid 10,5 to 32,29; the cell 12,7 to 30,27.
  Painted p("table bordercolor=#FF0000\ntd bgcolor=#00FF00\nprobe a 16 18\nendtable");
  const TRect cell{12, 7, 30, 27};
  int area = 0;
  for (const std::string& f : p.Calls("fill")) {
    TRect r;
    char colour[16] = {};
    ASSERT_EQ(std::sscanf(f.c_str(), "fill %d,%d,%d,%d %15s", &r.Left, &r.Top, &r.Right, &r.Bottom, colour), 5) << f;
    if (std::string(colour) == "#00FF00") {
      EXPECT_EQ(r, cell);  // the cell's own background
      continue;
    }
    EXPECT_EQ(std::string(colour), "#FF0000");
    EXPECT_FALSE(r.Intersects(cell)) << f;
    area += r.Width() * r.Height();
  }
  EXPECT_EQ(area, 22 * 24 - 18 * 20);
  EXPECT_TRUE(p.Calls("line").empty());  // no frames without BORDER
}

TEST(TablePaint, CellBorderStyleIsFilledInItsColour) {
  Painted p("table\ntd style=\"border: 2px solid #0000FF\"\nprobe a 16 18\nendtable");
  // Padding 1 and a 2-pixel border: the cell is 16 + 2 + 4 + 2 = 24 wide.
  int area = 0;
  for (const std::string& f : p.Calls("fill")) {
    EXPECT_NE(f.find("#0000FF"), std::string::npos) << f;
    TRect r;
    std::sscanf(f.c_str(), "fill %d,%d,%d,%d", &r.Left, &r.Top, &r.Right, &r.Bottom);
    area += r.Width() * r.Height();
  }
  EXPECT_EQ(area, 22 * 24 - 18 * 20);
}

TEST(TablePaint, CollapsedBordersAreDrawnOnceWhereCellsMeet) {
  // Two cells side by side; the pixels of their borders' colour on the
  // row through their middle: with border-collapse, the left edge, the one
  // they share and the right edge, one pixel each; separate, each cell
  // has its own two, with the spacing between.
  struct Case {
    const char* table;
    const char* cell;
    const char* colour;
    int pixels;
  } cases[] = {
      {"table style=\"border-collapse: collapse\"", "td style=\"border: 1px solid #0000FF\"", "#0000FF", 3},
      {"table", "td style=\"border: 1px solid #0000FF\"", "#0000FF", 4},
      // the BORDER attribute's frames become shared 1-pixel borders
      {"table border=1 style=\"border-collapse: collapse\"", "td", "#808080", 3},
  };
  for (const Case& c : cases) {
    Painted p(std::string(c.table) + "\n" + c.cell + "\nprobe a 16 18\n" + c.cell + "\nprobe b 16 18\nendtable");
    std::vector<TRect> rects;
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const std::string& f : p.Calls("fill")) {
      TRect r;
      char colour[16] = {};
      if (std::sscanf(f.c_str(), "fill %d,%d,%d,%d %15s", &r.Left, &r.Top, &r.Right, &r.Bottom, colour) != 5) continue;
      if (std::string(colour) != c.colour) continue;
      rects.push_back(r);
      box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
             std::max(box.Bottom, r.Bottom)};
    }
    ASSERT_FALSE(rects.empty()) << c.table;
    const int y = (box.Top + box.Bottom) / 2;
    int pixels = 0;
    for (int x = box.Left; x < box.Right; ++x)
      if (std::any_of(rects.begin(), rects.end(), [&](const TRect& r) {
            return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
          }))
        ++pixels;
    EXPECT_EQ(pixels, c.pixels) << c.table;
  }
}

TEST(TablePaint, BackgroundPicturesAreTiledOverTheCell) {
  // The cell's own picture (10 x 10) or, for a cell without one, the row's
  // (5 x 5); a picture that cannot be had is dropped.
  TDocBuilder b;
  b.Host.Pictures = [](const std::string& name, std::shared_ptr<const TPixelImage>& image,
                           std::shared_ptr<const TPixelImage>& mask) {
    if (name == "missing.gif") return false;
    const int size = name == "cell.gif" ? 10 : 5;
    image = std::make_shared<TPixelImage>(size, size);
    return true;
  };
  TTableKit kit(b);
  kit.Extra = [](TSectionList* doc, const std::vector<std::string>& w) -> SectionPtr {
    return std::make_unique<TProbe>(doc, w[1], std::stoi(w[2]), std::stoi(w[3]));
  };
  kit.Run("table\ntr background=row.gif\ntd background=cell.gif\nprobe a 16 18\ntd\nprobe b 16 18\n"
          "td background=missing.gif\nprobe c 16 18\nendtable");
  b.Surface.ClearCalls();
  b.Doc->DoRender(b.Surface, {0, 0, 800, 600}, 0, 0, 0, 0, 400, 400);
  std::vector<std::string> images;
  for (const std::string& c : b.Surface.Calls())
    if (c.rfind("image", 0) == 0) images.push_back(c);
  // Cells 18 x 20 at x 12 and 32, y 7.
  ASSERT_EQ(images.size(), 4u + 16u);
  EXPECT_EQ(images[0], "image 12,7,22,17 10x10");
  EXPECT_EQ(images[3], "image 22,17,32,27 10x10");
  EXPECT_EQ(images[4], "image 32,7,37,12 5x5");
  EXPECT_FALSE(kit.Tables[0]->Rows[0]->Cells[2].Obj->Background);
}

TEST(TableHitTest, PointsGoToTheCellUnderThemOrToTheCaption) {
  Painted p(
      "table\ncaption align=bottom\nprobe cap 30 10\n"
      "tr\ntd\nprobe a 16 18\ntd\nprobe b 16 18\ntr\ntd colspan=2\nprobe c 40 18\nendtable");
  ThtmlTable& t = p.T();
  // The spanning cell widens both columns to 22, from x 10; rows are 22
  // high from y 5.
  EXPECT_EQ(t.Widths, (std::vector<int>{22, 22}));
  EXPECT_EQ(p.LinkAt(15, 10), "a");
  EXPECT_EQ(p.LinkAt(40, 10), "b");
  EXPECT_EQ(p.LinkAt(50, 35), "c");
  EXPECT_EQ(p.LinkAt(12, 5 + 44 + 2 + 5), "cap");  // below the rows
  EXPECT_EQ(p.LinkAt(9, 10), "-");                 // left of the grid
  EXPECT_EQ(p.LinkAt(15, 1000), "-");
}

TEST(TableHitTest, FindAndPositionsVisitCaptionCellsInOrder) {
  Painted top("table\ncaption\nprobe x 8 10\ntd\nprobe x 8 10\ntd\nprobe y 8 10\nendtable");
  ThtmlTable& t = top.T();
  const int capCurs = t.Caption->Cell->StartCurs;
  EXPECT_EQ(t.FindText(0, "x", true), capCurs);
  EXPECT_EQ(t.FindText(capCurs + 1, "x", true), capCurs + 1);  // the first cell comes next
  char c = 0;
  TSectionBase* owner = nullptr;
  ASSERT_TRUE(t.CharAtCursor(capCurs + 2, c, owner));
  EXPECT_EQ(c, 'y');
  EXPECT_FALSE(t.CharAtCursor(capCurs + 3, c, owner));
  // Backward: the last cell first, the caption last.
  EXPECT_EQ(t.SourceToCursor(7, true), capCurs + 2);
  EXPECT_EQ(t.SourceToCursor(7, false), capCurs);

  Painted bottom("table\ncaption align=bottom\nprobe x 8 10\ntd\nprobe x 8 10\nendtable");
  ThtmlTable& u = bottom.T();
  EXPECT_EQ(u.FindText(0, "x", true), u.Rows[0]->Cells[0].Obj->Cell->StartCurs);
  EXPECT_LT(u.Rows[0]->Cells[0].Obj->Cell->StartCurs, u.Caption->Cell->StartCurs);
}

}  // namespace
}  // namespace kniga::test
