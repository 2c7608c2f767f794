/*
 * Runs one document as the root cell of its own tree: it builds and clears page state, lays it
 * out, follows scrolling and hover, and hands out shared copies of repeated style data. A layout
 * opens a numbered pass, and the width memo at the end trusts a stored measurement only within the
 * pass that made it. Layout and scrolling both mark controls as unpainted; a paint then flags
 * those it shows, and HideUnpaintedControls deals with the rest. The section list behind
 * SectionAtY is gathered on demand, and emptying it is what makes it stale.
 */
#include "layout/SectionList.h"
#include "layout/WidthMemo.h"

#include <algorithm>

#include "layout/FontObj.h"
#include "layout/Panel.h"
#include "style/StyleList.h"

namespace kniga {

// The base gets no document because this object is the document; Doc is pointed at itself in the
// body, before InitStyles runs.
TSectionList::TSectionList(TFontSystem& fonts, TDocHost* host)
    : TCell(nullptr), Fonts(fonts), host_(host ? host : &TNullHost::Shared()) {
  Doc = this;
  kept_ = IMgr = &OwnIMgr;
  OwnersTag = "default";
  InitStyles();
}

TSectionList::~TSectionList() {
  Clear();
  // The members that are still to go free their room into it afterwards.
  smallpool::DropPool(pool_);
}

// The whole list goes, not one entry: Positions() takes an empty list as not yet gathered and
// rebuilds it on the next request.
void TSectionList::ForgetSection(TSectionBase*) { PositionList.clear(); }

void TSectionList::Clear() {
  IDNameList.Clear();
  PositionList.clear();
  BackgroundBitmap.reset();
  BackgroundMask.reset();
  BackgroundName.clear();
  // True here means nothing is waiting to load, so GetBackgroundImage returns at once until
  // SetBackgroundName names a picture.
  BitmapLoaded = true;
  HtmlFormList.clear();
  FormControlList.clear();
  AGifList.clear();
  Timer.reset();
  SelStart = SelEnd = 0;
  HitMarks.clear();
  MapList.clear();
  MissingImages.clear();
  LinkList.clear();
  ActiveLink = nullptr;
  ActiveImage = nullptr;
  PanelList.clear();
  FirstLineHtPtr = nullptr;
  ClearStyles();
  TCell::Clear();
  sharedMargins_.clear();
  sharedLinkFonts_.clear();
  // With nothing of the page left in its pool, the next page starts the
  // pool afresh.
  lineScratch_ = {};
}

std::unique_ptr<IndentManager> TSectionList::BorrowManager() {
  if (spareManagers_.empty()) return std::make_unique<IndentManager>();
  std::unique_ptr<IndentManager> im = std::move(spareManagers_.back());
  spareManagers_.pop_back();
  // Reset happens on borrowing, not on return, so a spare manager keeps its old state until it is
  // next handed out.
  im->Reset();
  return im;
}

void TSectionList::ReturnManager(std::unique_ptr<IndentManager> im) {
  if (im) spareManagers_.push_back(std::move(im));
}

// Keeps a short list ordered by last use. With sets A B C, a request equal to C reorders it to C A
// B. When eight are held, a new set pushes out the one unused longest; its holders keep their
// copy, but a later equal request stores a second one, so different pointers do not prove
// different fonts.
std::shared_ptr<const std::array<ThtFontInfo, 4>> TSectionList::ShareLinkFonts(const std::array<ThtFontInfo, 4>& fonts) {
  for (size_t i = 0; i < sharedLinkFonts_.size(); ++i)
    if (*sharedLinkFonts_[i] == fonts) {
      // Keep the most recent in front: links of one kind come in runs.
      std::rotate(sharedLinkFonts_.begin(), sharedLinkFonts_.begin() + long(i), sharedLinkFonts_.begin() + long(i) + 1);
      return sharedLinkFonts_.front();
    }
  constexpr size_t kKept = 8;
  auto stored = std::make_shared<const std::array<ThtFontInfo, 4>>(fonts);
  if (sharedLinkFonts_.size() >= kKept) sharedLinkFonts_.pop_back();
  sharedLinkFonts_.insert(sharedLinkFonts_.begin(), stored);
  return stored;
}

std::size_t TSectionList::MarginsHash::operator()(const TVMarginArray& a) const {
  std::size_t h = 0;
  // Sets that MarginsEqual calls the same must hash the same, so IdentityHash and SameAs have to
  // agree on what identity means.
  for (const TPropValue& v : a) h = h * 31 + v.IdentityHash();
  return h;
}

bool TSectionList::MarginsEqual::Same(const TVMarginArray& a, const TVMarginArray& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i].SameAs(b[i])) return false;
  return true;
}

std::shared_ptr<const TVMarginArray> TSectionList::ShareMargins(const TVMarginArray& values) {
  // The lookup compares by value through the transparent hash, so a set already stored costs no
  // allocation.
  if (auto it = sharedMargins_.find(values); it != sharedMargins_.end()) return *it;
  auto stored = std::make_shared<const TVMarginArray>(values);
  sharedMargins_.insert(stored);
  return stored;
}

void TSectionList::SetBackground(TColor color) {
  Background = color;
  host_->BackgroundChanged();
}

void TSectionList::SetBackgroundName(const std::string& name) {
  BackgroundBitmap.reset();
  BackgroundMask.reset();
  BackgroundName = name;
  BitmapLoaded = false;
}

void TSectionList::GetBackgroundImage() {
  // Leaving early because pictures are off does not touch BitmapLoaded, so the picture can still
  // load once they are turned on.
  if (!ShowImages || BackgroundName.empty() || BitmapLoaded) return;
  std::string name = BackgroundName;
  name = host_->ExpandName(name);
  std::shared_ptr<const TPixelImage> image, mask;
  if (host_->FetchPicture(name, image, mask) && image && !image->IsEmpty()) {
    BackgroundBitmap = std::move(image);
    BackgroundMask = std::move(mask);
  }
  // Set even when the fetch failed: the same name is not tried again until SetBackgroundName is
  // called.
  BitmapLoaded = true;
}

std::vector<std::vector<std::string>> TSectionList::GetFormData() const {
  std::vector<std::vector<std::string>> data;
  for (const auto& form : HtmlFormList) data.push_back(form->GetFormData());
  return data;
}

void TSectionList::SetFormData(const std::vector<std::vector<std::string>>& data) {
  // Surplus data or forms are ignored, and the first form that refuses its data ends the restore;
  // forms before it keep what they took.
  for (size_t i = 0; i < data.size() && i < HtmlFormList.size(); ++i)
    if (!HtmlFormList[i]->SetFormData(data[i])) break;
}

void TSectionList::AddSourceAnchor(const std::string& name, int sourcePos) {
  IDNameList.AddOwned(name, std::make_unique<TChPosObj>(this, sourcePos));
}

int TSectionList::LayOut(TSurface& s, int y, int width, int availHt, int& maxWidth, int& curs) {
  if (Timer) Timer->SetEnabled(false);
  smallpool::TUse use(pool_);
  for (auto& form : HtmlFormList) form->ControlsSet(s);
  struct PassScope {
    int& pass;
    ~PassScope() { pass = 0; }
  } passScope{MeasurePass};
  // A fresh number for each pass outdates every width memo of earlier passes without visiting
  // them. The scope object above puts 0 back even if layout throws.
  MeasurePass = ++layoutPasses_;
  const int height = TCell::DoLayout(s, curs, maxWidth, width, availHt, 0, 0, y);
  MeasurePass = 0;
  for (TAnimatedImage* a : AGifList) a->Restart();
  if (!Timer && !AGifList.empty()) {
    Timer = host_->CreateTimer([this] { AnimationStep(); });
    if (Timer) Timer->SetInterval(50);
  }
  if (Timer) Timer->SetEnabled(!AGifList.empty());
  // Controls are placed again by the next paint.
  YOffChange = true;
  for (TPlacedControl* c : FormControlList) c->ShownInPaint = false;
  for (TPanelObj* p : PanelList) p->ShownInPaint = false;
  return height;
}

void TSectionList::AnimationStep() {
  for (TAnimatedImage* a : AGifList)
    if (a->PaintedSinceStep()) a->Step();
  if (Timer) Timer->SetInterval(50);
}

void TSectionList::SetScrollOffset(int y) {
  if (y == ScrollOffset) return;
  ScrollOffset = y;
  YOffChange = true;
  for (TPlacedControl* c : FormControlList) c->ShownInPaint = false;
  for (TPanelObj* p : PanelList) p->ShownInPaint = false;
}

void TSectionList::HideUnpaintedControls() {
  if (!YOffChange) return;
  for (TPanelObj* p : PanelList)
    if (!p->ShownInPaint && p->Panel) p->Panel->SetVisible(false);
  bool focused = false;
  // Focus is looked up across all controls before any is moved, since it decides how each
  // unpainted one is treated.
  for (TPlacedControl* c : FormControlList) focused = focused || c->HasFocus();
  for (TPlacedControl* c : FormControlList) {
    if (c->ShownInPaint) continue;
    if (focused) {
      // Hiding the focused control would lose the focus: park it instead.
      c->MoveTo(TPlacedControl::ParkedLeft, 0);
      c->SetVisible(true);
    } else {
      c->SetVisible(false);
    }
  }
  YOffChange = false;
}

bool TSectionList::LinkAtPoint(TSurface& s, int x, int y, TInlineControl*& ctl, TUrlTarget& link) {
  TFontObj* oldLink = ActiveLink;
  TFloatingObj* oldImage = ActiveImage;
  // Emptied first, so what the search leaves in these two fields is the new hover state, and
  // UpdateHover compares it with the old one.
  ActiveLink = nullptr;
  ActiveImage = nullptr;
  const bool found = TCellBasic::LinkAtPoint(s, x, y, ctl, link);
  UpdateHover(oldLink, oldImage);
  return found;
}

void TSectionList::ClearHover() {
  TFontObj* oldLink = ActiveLink;
  TFloatingObj* oldImage = ActiveImage;
  ActiveLink = nullptr;
  ActiveImage = nullptr;
  UpdateHover(oldLink, oldImage);
}

void TSectionList::UpdateHover(TFontObj* oldLink, TFloatingObj* oldImage) {
  if (LinksActive && oldLink != ActiveLink) {
    if (oldLink) oldLink->SetLinkHover(LinkList, false);
    if (ActiveLink) ActiveLink->SetLinkHover(LinkList, true);
    host_->Invalidate();
  }
  if (oldImage != ActiveImage) {
    if (oldImage) oldImage->SetHover(false);
    if (ActiveImage) ActiveImage->SetHover(true);
    host_->Invalidate();
  }
}

const std::vector<TSectionBase*>& TSectionList::Positions() {
  if (PositionList.empty()) RegisterPositions();
  return PositionList;
}

bool TSectionList::SectionAtY(int y, TSectionBase*& sec, int& secY, int& index) {
  Positions();
  // Searching backwards finds the last section starting at or above y. With anchors 0, 40 and 90,
  // y = 50 gives index 1 and secY 40. Above the first anchor the result is false and the outputs
  // stay untouched.
  for (int i = int(PositionList.size()) - 1; i >= 0; --i) {
    const int ay = PositionList[size_t(i)]->AnchorY();
    if (ay <= y) {
      sec = PositionList[size_t(i)];
      secY = ay;
      index = i;
      return true;
    }
  }
  return false;
}

void TWidthMemo::Get(TSectionList* doc, int key, int& minW, int& maxW,
                     const std::function<void(int&, int&)>& measure) {
  // Outside a pass content may change, so the widths are measured afresh and not stored.
  if (!doc || doc->MeasurePass == 0) {
    measure(minW, maxW);
    return;
  }
  const int depth = doc->PassDepth;
  constexpr int bound = TSectionList::MaxNesting;
  // Widths taken at another depth hold only if the nesting bound cuts nothing off at either.
  // Measured at depth 10 with Reach 4, they serve at depth 250 (254 is within 256) but not at 253
  // (257 is past it).
  const bool uncut = Depth + Reach <= bound && depth + Reach <= bound;
  if (Pass == doc->MeasurePass && Key == key && (depth == Depth || uncut)) {
    minW = Min;
    maxW = Max;
    return;
  }
  const int savedPeak = doc->PassPeak;
  // Lowered to the current depth so that DepthGuard records only the nesting inside this
  // measurement; the saved peak is merged back afterwards for the measurement around it.
  doc->PassPeak = depth;
  measure(minW, maxW);
  Reach = doc->PassPeak - depth;
  doc->PassPeak = std::max(savedPeak, doc->PassPeak);
  Pass = doc->MeasurePass;
  Key = key;
  Depth = depth;
  Min = minW;
  Max = maxW;
}

}  // namespace kniga
