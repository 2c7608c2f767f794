// The builder's image, panel and map reading in running text and inside
// PRE, and hostile pages that must build, lay out, paint and hit-test.
#include <gtest/gtest.h>

#include "images/HeadlessHost.h"
#include "images/ImageFetcher.h"
#include "images/ImageMap.h"
#include "images/ImageObj.h"
#include "layout/DocumentPaint.h"
#include "layout/Panel.h"
#include "BuilderTestUtil.h"

namespace kniga {
namespace {

// Writes down the panels made and gives each a width of its own.
class TPanelHost : public THeadlessHost {
 public:
  TPanelHost(TImageFetcher& fetcher, std::vector<std::string>& created) : THeadlessHost(fetcher), created_(created) {}
  void PanelCreated(const std::string& name, const std::string& type, const std::string& src,
                    TPanelObj& panel) override {
    created_.push_back(name + "/" + type + "/" + src);
    panel.PanelWidth = 70;
  }

 private:
  std::vector<std::string>& created_;
};

struct TPage {
  explicit TPage(const std::string& html) {
    page.Doc->SetHost(&host);
    page.Parse(html);
  }
  TImageFetcher fetcher;
  std::vector<std::string> created;
  TPanelHost host{fetcher, created};
  test::TBuiltPage page;
};

TEST(ImageObjBuilder, ImageAndPanelMarkersStandInTheText) {
  TPage p("<p>ab<img src=x.gif alt=pic>cd<panel name=P1 type=clock src=c.dll>ef</p>"
          "<pre>gh<img src=y.gif>ij\nkl</pre>");
  auto secs = p.page.Sections();
  ASSERT_GE(secs.size(), 2u);
  TSection* para = secs[0];
  ASSERT_EQ(para->Images.size(), 2u);
  EXPECT_NE(dynamic_cast<TImageObj*>(para->Images[0].get()), nullptr);
  auto* panel = dynamic_cast<TPanelObj*>(para->Images[1].get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(para->Images[0]->FTextIndex, 2);
  EXPECT_EQ(para->Images[1]->FTextIndex, 5);
  ASSERT_EQ(p.created.size(), 1u);
  EXPECT_EQ(p.created[0], "P1/clock/c.dll");

  // Inside PRE the text before the image is flushed first and reading goes
  // on right after the tag.
  TSection* pre = nullptr;
  for (TSection* s : secs)
    if (s->Buff.find("gh") != std::string::npos) pre = s;
  ASSERT_NE(pre, nullptr);
  ASSERT_EQ(pre->Images.size(), 1u);
  EXPECT_EQ(pre->Images[0]->FTextIndex, int(pre->Buff.find("gh")) + 2);
  EXPECT_NE(pre->Buff.find("ij"), std::string::npos);

  p.page.LayOut();
  EXPECT_EQ(panel->FFullWidth, 70);
}

TEST(ImageObjBuilder, ImageStyleComesFromClassRules) {
  TPage p("<style>img.big { width: 60px; height: 30px } .r { float: right }</style>"
          "<img class=big src=x.gif><span class=r><img src=x.gif></span>");
  std::vector<TImageObj*> imgs;
  for (TSection* s : p.page.Sections())
    for (auto& o : s->Images)
      if (auto* i = dynamic_cast<TImageObj*>(o.get())) imgs.push_back(i);
  ASSERT_EQ(imgs.size(), 2u);
  EXPECT_EQ(imgs[0]->FGivenWidth, 60);
  EXPECT_EQ(imgs[0]->FGivenHeight, 30);
  EXPECT_EQ(imgs[1]->FAlign, oaBottom);  // float is not inherited from the span
  p.page.LayOut();
  EXPECT_EQ(imgs[0]->FBoxWidth, 60);  // a broken picture with both sizes keeps them
}

TEST(ImageObjBuilder, HostilePagesBuildLayOutPaintAndHitTest) {
  const char* pages[] = {
      "<img>",
      "<img src>",
      "<img src='' usemap=#>",
      "<img usemap=#m width=-1 height=-1 vspace=99 align=middle><map name=m><area shape=poly coords=1>",
      "<map name=x><area shape=circle coords='0,0,-5' href=a></map><img src=q usemap=x ismap>",
      "<a href=a><img src=a alt='" "a very long alternative text that wraps over several short lines" "' width=30 height=60></a>",
      "<img style='width: 99999999px; height: 50%; margin-left: -300px; float: left'>text",
      "<pre><map name=p><area coords=1,2,3,4></map><img src=p><panel></pre>",
      "<table><tr><td><img src=t width=200%><img src=t width=0%></table>",
      "</map><area href=x><map><map><map>",
  };
  for (const char* html : pages) {
    SCOPED_TRACE(html);
    TPage p(html);
    // Every hostile size is clamped to the picture caps, so the page stays
    // within a bounded height whatever the attributes say.
    const int height = p.page.LayOut(300);
    EXPECT_GE(height, 0);
    EXPECT_LE(height, 3 * 32767);
    p.page.Surface.ClearCalls();
    PaintDocument(*p.page.Doc, p.page.Surface, TRect{0, 0, 800, 600}, 0, 0, 300, 300);
    int links = 0;
    for (int y = 0; y < 120; y += 7)
      for (int x = 0; x < 300; x += 11) {
        TInlineControl* ctl = nullptr;
        TUrlTarget link;
        if (p.page.Doc->LinkAtPoint(p.page.Surface, x, y, ctl, link)) {
          ++links;
          EXPECT_FALSE(link.Url.empty());
        }
      }
    // Only a page with a link or a map area may answer with one, and the
    // picture inside a link must.
    const std::string h = html;
    if (h.find("href") == std::string::npos) {
      EXPECT_EQ(links, 0);
    }
    if (h.find("<a href") != std::string::npos) {
      EXPECT_GT(links, 0);
    }
    p.page.Doc->ClearHover();
  }
}

}  // namespace
}  // namespace kniga
