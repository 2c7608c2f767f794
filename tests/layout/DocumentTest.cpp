// The document root: error handling in the layout loop, anchors, positions,
// hover and the controls shown after scrolling.
#include <gtest/gtest.h>

#include "DocBuilder.h"
#include "layout/Panel.h"

namespace kniga::test {
namespace {

// A section whose layout fails the way a table with too many columns does.
class TFailingSection : public TSectionBase {
 public:
  using TSectionBase::TSectionBase;
  SectionPtr Clone(TSectionList* doc) const override { return std::make_unique<TFailingSection>(doc); }
  int LayOut(TSurface&, int, int&, int&, IndentManager&, int, int, int, int, int) override {
    throw EProcessError("Table has too many Columns");
  }
};

TEST(Document, LayoutErrorDropsOnlyTheFailingSectionAndGoesOn) {
  TDocBuilder b;
  b.Command("text before");
  b.Command("flush");
  b.Command("block div");
  b.Cell()->Add(std::make_unique<TFailingSection>(b.Doc.get()));  // inside the body's div
  b.Command("text inside");
  b.Command("end");
  b.Command("text after");
  b.Finish();
  b.Doc->Add(std::make_unique<TFailingSection>(b.Doc.get()));
  b.Doc->Add(std::make_unique<TSection>(b.Doc.get(), ThtFontInfo{{"Arial", 12}}));
  b.LayOut();
  // The nearest cell that lays the failing section out drops it alone: the
  // text around it, in the division and in the body, stays on the page;
  // the failing child of the root goes as well.
  EXPECT_EQ(b.Host.Errors, (std::vector<std::string>{"Table has too many Columns", "Table has too many Columns"}));
  EXPECT_EQ(b.Doc->Count(), 1);  // the body; the empty trailing section was dropped when added
  const std::string dump = b.Dump();
  for (const char* text : {"\"before\"", "\"inside\"", "\"after\""})
    EXPECT_NE(dump.find(text), std::string::npos) << text << " in\n" << dump;
  b.LayOut();  // a second layout has nothing left to fail
  EXPECT_EQ(b.Host.Errors.size(), 2u);
  EXPECT_EQ(b.Dump(), dump);
}

TEST(Document, LaterAnchorWithTheSameNameWins) {
  TDocBuilder b;
  b.Command("text first");
  b.Command("flush");
  b.Command("block p");
  b.Command("text second");
  TSection* second = b.Section();
  b.Command("end");
  b.Doc->AddSourceAnchor("TOP", 0);
  b.Doc->IDNameList.AddObject("top", second);
  EXPECT_EQ(b.Doc->IDNameList.Find("Top"), second);
  b.Doc->AddSourceAnchor("TOP", 2);  // replaces the section, which stays alive
  b.Finish();
  b.LayOut();
  TIDObject* anchor = b.Doc->IDNameList.Find("top");
  ASSERT_NE(anchor, nullptr);
  EXPECT_NE(anchor, second);
  EXPECT_EQ(b.Doc->IDNameList.Count(), 1);
  // Source position 2 is in "first", on the first line of the page.
  EXPECT_EQ(anchor->AnchorY(), 5);
  b.Doc->AddSourceAnchor("LATER", 7);  // the "d" of "second", a line below
  EXPECT_EQ(b.Doc->IDNameList.Find("later")->AnchorY(), 37);
}

TEST(Document, PositionListAndSectionAtY) {
  TDocBuilder b;
  b.Run("text one\nflush\nblock p\ntext two\nend\nhr\n");
  ASSERT_EQ(b.Doc->Positions().size(), 3u);  // blocks register their children
  TSectionBase* sec = nullptr;
  int y = 0, index = -1;
  ASSERT_TRUE(b.Doc->SectionAtY(40, sec, y, index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(y, 37);  // "one" at 5, the paragraph's text at 5 + 18 + 14
  EXPECT_FALSE(b.Doc->SectionAtY(2, sec, y, index));
}

TEST(Document, HoverChangesEveryRunOfTheLink) {
  TDocBuilder b;
  b.Doc->LinksActive = true;
  b.Command("text before");
  b.Command("a page.htm");
  b.Command("text li");
  b.Command("push b");
  b.Command("text nk");
  b.Command("pop b");
  b.Command("enda");
  b.Command("text after");
  b.Finish();
  b.LayOut();
  auto& links = b.Doc->LinkList;
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->UrlTarget().ID, links[1]->UrlTarget().ID);
  const TColor normal = links[0]->Color;
  b.Doc->ActiveLink = nullptr;
  // Hover as the hit test would set it: the second run is under the mouse.
  links[1]->SetLinkHover(links, true);
  EXPECT_TRUE(links[0]->Hover);
  EXPECT_TRUE(links[1]->Hover);
  EXPECT_NE(links[0]->Color, normal);  // the hover variant
  b.Doc->ActiveLink = links[1];
  b.Doc->ClearHover();
  EXPECT_FALSE(links[0]->Hover);
  EXPECT_EQ(links[0]->Color, normal);
  EXPECT_EQ(b.Host.Invalidations, 1);
}

class TFakeControl : public TPlacedControl {
 public:
  void MoveTo(int x, int y) override { X = x; }
  void SetVisible(bool v) override { Visible = v; }
  bool HasFocus() const override { return Focus; }
  int X = 0;
  bool Visible = true;
  bool Focus = false;
};

TEST(Document, ScrollingHidesPanelsAndControlsThatWereNotPainted) {
  TDocBuilder b;
  std::vector<TFakeControl*> made;
  b.Host.PanelControls = [&] {
    auto c = std::make_unique<TFakeControl>();
    made.push_back(c.get());
    return c;
  };
  b.Command("panel width=50 height=40");
  TFakeControl field, focused;
  b.Doc->FormControlList = {&field};
  b.Finish();
  b.LayOut();
  ASSERT_EQ(made.size(), 1u);
  b.Doc->HideUnpaintedControls();  // after the first paint nothing was painted
  b.Doc->SetScrollOffset(1);
  b.Doc->PanelList[0]->ShownInPaint = false;
  b.Doc->HideUnpaintedControls();
  EXPECT_FALSE(made[0]->Visible);
  EXPECT_FALSE(field.Visible);
  // With a focused control, unpainted ones are parked off-view instead.
  focused.Focus = true;
  b.Doc->FormControlList = {&field, &focused};
  field.Visible = true;
  b.Doc->SetScrollOffset(2);
  b.Doc->HideUnpaintedControls();
  EXPECT_TRUE(field.Visible);
  EXPECT_EQ(field.X, -4000);
  // Unchanged offset: nothing to do.
  b.Doc->SetScrollOffset(2);
  EXPECT_FALSE(b.Doc->YOffChange);
}

TEST(Document, ClearEmptiesEverythingAPageMustNotInherit) {
  TDocBuilder b;
  b.Run("a x.htm\ntext link\nenda\n");
  b.Doc->SelStart = 1;
  b.Doc->SelEnd = 3;
  b.Doc->SetBackgroundName("bg.gif");
  ASSERT_FALSE(b.Doc->LinkList.empty());
  b.Doc->Clear();
  EXPECT_TRUE(b.Doc->LinkList.empty());
  EXPECT_TRUE(b.Doc->PositionList.empty());
  EXPECT_EQ(b.Doc->Count(), 0);
  EXPECT_EQ(b.Doc->SelStart, 0);
  EXPECT_EQ(b.Doc->SelEnd, 0);
  EXPECT_TRUE(b.Doc->BackgroundName.empty());
}

}  // namespace
}  // namespace kniga::test
