// A paragraph of running text: a single-byte buffer in which inline images,
// panels and form controls stand as one marker character each, its font
// runs and, after layout, its lines. TPreFormated is one never-wrapped line
// of preformatted text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/FloatingObj.h"
#include "layout/FontObj.h"
#include "layout/ImageObjList.h"
#include "layout/SectionBase.h"
#include "reader/HtmlSymbols.h"

namespace kniga {

class TokenObj;
class TProperties;
class TAttributeList;
class TCellBasic;
class TPanelObj;

// Marker and special character codes in a section buffer.
namespace ch {
constexpr char Control = 2;        // a form control, breakable
constexpr char ControlNoBr = 6;    // a form control inside a no-break run
constexpr char Object = 4;         // an image or floating panel, breakable
constexpr char ObjectNoBr = 7;     // an image or panel inside a no-break run
constexpr char Break = 8;          // forced line break
constexpr char NoBrSpace = 5;      // space inside a no-break run, as read; never stored
constexpr char Space = 32;
constexpr char Nbsp = char(160);
}  // namespace ch

struct IndexObj {
  int Pos;    // buffer index
  int Index;  // source position
};

struct LineRec {
  int Start = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
  int LineHt = 0;
  int LineImgHt = 0;  // extent that painting must cover
  int Ln = 0;
  int Descent = 0;
  int LineIndent = 0;
  int DrawXX = 0;
  int DrawWidth = 0;  // available width at the line
  int DrawY = 0;
  // A justified line: JustExtra pixels spread over its JustSpaces spaces
  // before JustEnd (its trailing spaces do not count).
  int JustExtra = 0;
  int JustSpaces = 0;
  int JustEnd = 0;
};

enum class TJustify { Left, Center, Right, Justify };

class TSection : public TSectionBase {
 public:
  // A section styled by the top entry of the property stack.
  TSection(TSectionList* doc, TCellBasic* cell, const TUrlTarget* link, TProperties& props,
           TAttributeList* attrs);
  // A section with an explicit font (plain-text documents, tests).
  TSection(TSectionList* doc, const ThtFontInfo& font, const TUrlTarget* link = nullptr,
           std::array<ThtFontInfo, 4>* linkFonts = nullptr);
  TSection(TSectionList* doc, const TSection& src);
  ~TSection() override;

  TPoolString Buff;
  // Source positions of the buffer, one entry per stretch of consecutive
  // positions, kept up to date as text is appended.
  TPoolVector<IndexObj> SIndexList;
  TFontList Fonts;
  TImageObjList Images;                               // images and panels, by buffer index
  std::vector<TInlineControl*> FormControls;          // not owned
  TPoolVector<LineRec> Lines;
  TJustify Justify = TJustify::Left;
  TClearKind ClearAttr = TClearKind::None;
  int LineHt = 0;
  int DrawX = 0;
  bool AnchorName = false;
  int SectMin = 0;
  int SectMax = 0;
  bool MinMaxCached = false;
  int LayoutX = 0;  // X given to the last layout
  bool RegisteredName = false;
  // The first line's indent (text-indent) in pixels, or in tenths of a
  // percent of the line's width when TextIndentPct is set; it applies only
  // to a section that starts its block (FirstInBlock).
  int TextIndent = 0;
  bool TextIndentPct = false;
  bool FirstInBlock = false;
  // 1 to 6 for the text of a heading (H1 to H6), else 0.
  int HeadingLevel = 0;

  // Building.
  virtual void AppendChar(char c, int sourcePos);
  virtual void AppendToken(const TokenObj& token);
  void ChangeFont(TProperties& props);
  // href: the run starts a link (HREF); otherwise it ends one.
  void StartLink(bool href, TProperties& props, const TUrlTarget& link);
  // The same with fonts already resolved.
  void ChangeRunFont(const ThtFontInfo& font, const std::array<ThtFontInfo, 4>* linkFonts);
  void StartLinkRun(bool href, const ThtFontInfo& font, const std::array<ThtFontInfo, 4>* linkFonts,
                    const TUrlTarget& link);
  // Inline objects. An object stands as one marker character: 7 inside
  // no-break text when it does not float, else 4; a control as 6 or 2.
  void AddObject(std::unique_ptr<TFloatingObj> obj, int sourcePos);
  void AddControl(TInlineControl* ctl, int sourcePos);
  // An IMG: the document's image factory (set by the images layer) makes
  // the object; without one nothing is added.
  TFloatingObj* AddImage(const TAttributeList& attrs, TCellBasic* cell, int sourcePos);
  TPanelObj* AddPanel(const TAttributeList& attrs, int sourcePos);
  int Length() const { return int(Buff.size()); }

  SectionPtr Clone(TSectionList* doc) const override;
  TSection* AsTextSection() override { return this; }
  bool FinishBuilding() override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  void MeasureWidths(TSurface& s, int& minW, int& maxW) override;
  bool MinWidthWithin(TSurface& s, int limit) override;
  int CursorToSource(int curs) const override;
  int SourceToCursor(int source, bool backward) const override;
  bool CharAtCursor(int curs, char& c, TSectionBase*& owner) override;
  void Dump(TDumpOut& out, int depth) const override;
  void CollectKeeps(TPageKeeps& keeps) const override;

  // Painting, hit tests, find and copy (SectionPaint.cpp)
  int Render(TSurface& s, const TRect& clip, int yRef, int xRef, int x, IndentManager& im) override;
  bool LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) override;
  bool ObjectAtPoint(int x, int y, int& relX, int& relY, TFloatingObj*& obj) override;
  int CursorAtPoint(TSurface& s, int x, int y, int& caretX, int& caretY, int& caretHt,
                    bool& inText) override;
  int FindText(int from, std::string_view text, bool matchCase) override;
  void FindAllText(TFindAll& find) override;
  bool CursorPoint(TSurface* s, int curs, int& y, int& x) override;
  void CollectSelectedText() override;

  int TextWidth(int p, int n, bool trim) const;
  // The pixels a justified line adds before buffer position `index`.
  int JustifyShift(const LineRec& l, int index) const;
  // The first line's indent for a line `width` pixels wide; 0 for a section
  // that does not start its block.
  int FirstLineIndent(int width) const;
  TFloatingObj* ImageAt(int index) const;
  TInlineControl* ControlAt(int index) const;
  // The first buffer index at or after `index` that holds a picture, panel
  // or form control; INT_MAX when none follows.
  int NextObjectFrom(int index) const;

 protected:
  struct LayoutState;
  int CountThatFits(LayoutState& st, int p, int remaining, int& floatHt);
  void FinishLine(LayoutState& st, int& p, int n, int floatHt);
  void AddEmptyLine(LayoutState& st, int height);
  // Widest word and widest line of a section holding text only.
  void MeasurePlainText(int indent, int& widestWord, int& widestLine) const;
  virtual bool IsPreformatted() const { return false; }
  void AppendRaw(const TokenObj& token, int from);
  TFontObj* RunForFont(const ThtFontInfo& font);
  void ApplyLink(TFontObj* run, const std::array<ThtFontInfo, 4>* linkFonts);
  void StartRun(const ThtFontInfo& font, const std::array<ThtFontInfo, 4>* linkFonts, const TUrlTarget* link);

  int nextBreak_ = -1;  // cached index of the next code 8 at or after the search start
  int floatMarkers_ = 0;  // leading markers of floating images
  int lastSource_ = 0;    // source position of the last byte appended
  // Records the source positions of n bytes appended at buffer index at.
  void NoteSources(int at, const int* pos, size_t n);
  // The same for a token's characters from `from` on.
  void NoteSources(int at, const TokenObj& token, int from);
};

class TPreFormated : public TSection {
 public:
  using TSection::TSection;
  // Later tokens are dropped once a line holds this many characters.
  static constexpr int MaxLineLength = 20000;

  SectionPtr Clone(TSectionList* doc) const override;
  void AppendToken(const TokenObj& token) override;
  int LayOut(TSurface& s, int x, int& curs, int& maxWidth, IndentManager& im, int availHt, int width,
             int yRef, int xRef, int y) override;
  void MeasureWidths(TSurface& s, int& minW, int& maxW) override;
  bool MinWidthWithin(TSurface& s, int limit) override { return TSectionBase::MinWidthWithin(s, limit); }

 protected:
  bool IsPreformatted() const override { return true; }
};

}  // namespace kniga
