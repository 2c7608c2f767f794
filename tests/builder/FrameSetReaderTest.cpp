// Reading frame-set documents: detection, the calls made on the viewer, and
// the sizes of rows and columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/FrameSetReader.h"

namespace kniga {
// The reader only passes sets around; the test's sets are plain numbers.
class TSubFrameSet {
 public:
  int Id = 0;
};
}  // namespace kniga

namespace kniga::test {
namespace {

// Records the calls of one reading as text: "A1 F1(src) N1>2 C2 C1".
class TRecordingViewer : public TFrameViewerBase {
 public:
  std::string Log;
  std::vector<std::unique_ptr<TSubFrameSet>> Sets;
  int Limit = 1000;  // sets handed out before NewSubFrameSet refuses

  TSubFrameSet* Top() {
    if (Sets.empty()) Sets.push_back(std::make_unique<TSubFrameSet>(TSubFrameSet{1}));
    return Sets.front().get();
  }
  void AppendFrame(TSubFrameSet* parent, const TAttributeList* attrs, const std::string&,
                   const std::string& base) override {
    const TAttribute* src = attrs ? attrs->Find(sySrc) : nullptr;
    Log += " F" + std::to_string(parent->Id) + "(" + (src ? src->StrValue : "") + (base.empty() ? "" : "@" + base) +
           ")";
  }
  TSubFrameSet* NewSubFrameSet(TSubFrameSet* parent) override {
    if (int(Sets.size()) >= Limit) {
      Log += " N-";
      return nullptr;
    }
    Sets.push_back(std::make_unique<TSubFrameSet>(TSubFrameSet{int(Sets.size()) + 1}));
    Log += " N" + std::to_string(parent->Id) + ">" + std::to_string(Sets.back()->Id);
    return Sets.back().get();
  }
  void ApplyFrameSetAttributes(TSubFrameSet* set, const TAttributeList& attrs) override {
    const TAttribute* cols = attrs.Find(syCols);
    Log += " A" + std::to_string(set->Id) + (cols ? "[" + cols->StrValue + "]" : "");
  }
  void CloseFrameSet(TSubFrameSet* set) override { Log += " C" + std::to_string(set->Id); }
};

TEST(FrameSetReader, DetectsAFrameSetBeforeAnyBodyContent) {
  struct Case {
    const char* html;
    bool isSet;
  } cases[] = {
      {"<html><head><title>T</title></head><frameset cols=\"50%,*\"><frame src=a.htm></frameset>", true},
      {"<!DOCTYPE html>text <!-- c --> <foo><frameset>", true},
      {"<script>document.write('<body>')</script><frameset>", true},
      {"<html><body><frameset>", false},
      {"<p>x<frameset>", false},
      {"<table><frameset>", false},
      // Detection does not skip NOFRAMES: a BODY in it counts.
      {"<noframes><body>x</body></noframes><frameset>", false},
      {"", false},
      {"<!-- open comment <frameset>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFrameSetText(c.html), c.isSet) << c.html;
}

TEST(FrameSetReader, TurnsTagsIntoCallsOnTheViewer) {
  struct Case {
    const char* html;
    const char* calls;
    const char* title;
  } cases[] = {
      {"<html><head><title>T</title></head><frameset cols=\"50%,*\"><frame src=a.htm><frame src=b.htm></frameset>",
       " A1[50%,*] F1(a.htm) F1(b.htm) C1", "T"},
      // A nested set, then a frame of the outer set.
      {"<frameset rows=1,2><frameset cols=3,4><frame src=a><frame src=b></frameset><frame src=c></frameset>",
       " A1 N1>2 A2[3,4] F2(a) F2(b) C2 F1(c) C1", ""},
      // NOFRAMES content, BODY included, is skipped.
      {"<frameset><noframes><body><frame src=x></body></noframes><frame src=y></frameset>", " A1 F1(y) C1", ""},
      // A script between two frames does not swallow the second.
      {"<frameset><frame src=a><script>if (a<b) x='<frame src=z>';</script><frame src=b></frameset>",
       " A1 F1(a) F1(b) C1", ""},
      // Sets without end tags are closed at the end, innermost first.
      {"<frameset><frame src=a><frameset><frame src=b>", " A1 F1(a) N1>2 A2 F2(b) C2 C1", ""},
      // Body content ends the reading.
      {"<frameset><frame src=a></frameset><body><frameset><frame src=b>", " A1 F1(a) C1", ""},
      // The BASE read so far goes with each frame.
      {"<base href=\"file:///d/\" target=main><frameset><frame src=a></frameset>", " A1 F1(a@file:///d/) C1", ""},
  };
  for (const Case& c : cases) {
    TRecordingViewer v;
    const TFrameSetResults r = ParseFrameSetText(v, v.Top(), c.html, "doc.htm");
    EXPECT_EQ(v.Log, c.calls) << c.html;
    EXPECT_EQ(r.DocTitleText, c.title) << c.html;
  }
}

TEST(FrameSetReader, HeadResultsAndHandlers) {
  TRecordingViewer v;
  TFrameSetHooks hooks;
  std::string seen;
  hooks.OnMeta = [&](TSubFrameSet* sender, const std::string& h, const std::string&, const std::string& c) {
    seen += "meta(" + std::to_string(sender->Id) + "," + h + "," + c + ")";
  };
  hooks.OnScript = [&](const std::string&, const std::string& lang, const std::string& text) {
    seen += "script(" + lang + "," + text + ")";
  };
  const TFrameSetResults r = ParseFrameSetText(
      v, v.Top(),
      "<title>A<b>B</b></title><base href=x/ target=t><meta http-equiv=refresh content=\"5; url=b.htm\">"
      "<frameset><script language=js>a<b</script><frame></frameset>",
      "doc.htm", hooks);
  EXPECT_EQ(r.DocTitleText, "A");
  EXPECT_EQ(r.BaseUrl, "x/");
  EXPECT_EQ(r.BaseTargetText, "t");
  EXPECT_EQ(seen, "meta(1,refresh,5; url=b.htm)script(js,a<b)");
}

TEST(FrameSetReader, DeepNestingIsReadPastWithoutRecursion) {
  std::string html;
  for (int i = 0; i < 100000; ++i) html += "<frameset>";
  html += "<frame src=deep>";
  for (int i = 0; i < 100000; ++i) html += "</frameset>";
  html += "<frameset><frame src=after></frameset>";
  TRecordingViewer v;
  ParseFrameSetText(v, v.Top(), html, "doc.htm");
  EXPECT_EQ(int(v.Sets.size()), MaxFrameSetNesting);
  EXPECT_EQ(v.Log.find("deep"), std::string::npos);
  // The outer set was closed at its own end tag, so the next one is read.
  EXPECT_NE(v.Log.find("F1(after)"), std::string::npos);

  // A viewer that refuses more sets: their content is skipped.
  TRecordingViewer refusing;
  refusing.Limit = 1;
  ParseFrameSetText(refusing, refusing.Top(), "<frameset><frameset><frame src=in></frameset><frame src=out>",
                    "doc.htm");
  EXPECT_EQ(refusing.Log, " A1 N- F1(out) C1");
}

TEST(FrameSetReader, DimensionLists) {
  struct Case {
    const char* text;
    std::vector<TDimSpec> dims;
  } cases[] = {
      {"100,*,2*", {100, -1, -2}},
      {"25%,*", {-125, -1}},
      {"", {-1}},
      {",", {-1, -1}},
      {" 50 , 3 * ,x", {50, -3, -1}},
      {"0,0%,0*", {1, -101, -1}},
      {"-5,-10%", {5, -110}},
      {"99999999999999999999999,500*,5000%", {5000, -99, -1000}},
      {"12px,7.5%", {12, -107}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDimList(c.text), c.dims) << c.text;
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "1,";
  EXPECT_EQ(ParseDimList(many).size(), size_t(MaxDimCount));
}

TEST(FrameSetReader, SizesOfRowsAndColumns) {
  struct Case {
    const char* list;
    int extent;
    std::vector<int> sizes;
  } cases[] = {
      {"100,*,2*", 400, {100, 100, 200}},
      {"25%,*", 301, {75, 226}},
      {"300,300", 400, {200, 200}},
      {"*,*,*", 100, {33, 33, 33}},
      {"50%,50%,100", 300, {100, 100, 100}},
      {"80%,80%", 100, {50, 50}},
      {"5000,5000,5000", 100, {33, 33, 33}},
      {"10%,*", 0, {0, 0}},
      {"200", -5, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllocateDims(ParseDimList(c.list), c.extent), c.sizes) << c.list;
}

TEST(FrameSetReader, RoundedMulDiv) {
  EXPECT_EQ(MulDivRound(301, 25, 100), 75);
  EXPECT_EQ(MulDivRound(1, 1, 2), 1);
  EXPECT_EQ(MulDivRound(-1, 1, 2), -1);
  EXPECT_EQ(MulDivRound(7, 3, 0), 0);
  EXPECT_EQ(MulDivRound(2000000000, 2000000000, 1), 2147483647);
}

}  // namespace
}  // namespace kniga::test
