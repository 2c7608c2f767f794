/*
 * Sizes, paints and animates one picture placed in the text, and maps points on it to links.
 * SizeBox fetches the picture on first use, so measuring has to come before painting; Paint then
 * records the position that the hit tests compare against. A picture from the fetcher belongs to
 * the cache, and an object holding one counts as its user until the destructor releases the entry
 * by name. Delayed, broken or switched-off pictures take the same path with placeholder bitmaps.
 * The free functions draw the alternative text and sunken frame, and fetch pictures that are not
 * part of the text.
 */
#include "images/ImageObj.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "images/EngineImages.h"
#include "images/GifImage.h"
#include "images/ImageFetcher.h"
#include "images/ImageLoader.h"
#include "images/ImageMap.h"
#include "layout/FontObj.h"
#include "layout/Section.h"
#include "layout/SectionList.h"
#include "reader/Attributes.h"
#include "base/StringHelpers.h"
#include "style/BoxMeasures.h"
#include "style/Lengths.h"

namespace kniga {

namespace {

constexpr int MaxSpace = 40;
constexpr int FloatSpace = 3;
constexpr int PlaceholderMin = 24;

// A box larger than any picture could be is a page error, not a request to
// allocate or draw gigapixels.
int ClampSide(int v) { return std::clamp(v, 0, MaxImageSide); }

FontRef AltFont(TSectionList* doc) {
  if (!doc) return nullptr;
  return doc->Fonts.CreateFont(TFontDesc{"Arial", 8, 0, 1});
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

TObjAlign AlignOfAttr(const std::string& value) {
  const std::string v = UpperAscii(value);
  if (v == "TOP") return oaTop;
  if (v == "MIDDLE" || v == "ABSMIDDLE") return oaMiddle;
  if (v == "LEFT") return oaLeft;
  if (v == "RIGHT") return oaRight;
  return oaBottom;
}

}  // namespace

TImageObj::TImageObj(TSectionList* doc, TImageFetcher* fetcher) : FDocument(doc), FFetcher(fetcher) {}

TImageObj::TImageObj(TSectionList* doc, TImageFetcher* fetcher, const TAttributeList& attrs, int textIndex)
    : FDocument(doc), FFetcher(fetcher) {
  FTextIndex = textIndex;
  FAlign = oaBottom;
  bool hspace = false;
  for (const TAttribute& a : attrs) {
    switch (a.Symbol) {
      case sySrc: FSource = TrimCtl(a.StrValue); break;
      case syAlt:
        FAltText = a.StrValue;
        FAltGiven = true;
        break;
      case syAlign: FAlign = AlignOfAttr(a.StrValue); break;
      case syBorder: FBorderless = a.IntValue == 0; break;
      case syWidth:
        if (a.StrValue.find('%') != std::string::npos) {
          if (a.IntValue >= 1 && a.IntValue <= 100) {
            FGivenWidth = a.IntValue;
            FWidthPercent = true;
          }
        } else {
          FGivenWidth = ClampSide(a.IntValue);
          FWidthPercent = false;
        }
        break;
      // Zero means "not given" in FGivenHeight, so a height of 0 or less is raised to 1 and still
      // counts as given.
      case syHeight: FGivenHeight = std::min(std::max(1, a.IntValue), MaxImageSide); break;
      case syHspace:
        // Negative values lose their sign and the result stops at MaxSpace: -10 gives 10 and 100
        // gives 40. INT_MIN is replaced first because its absolute value does not fit in an int.
        FSpaceLeft = FSpaceRight = std::min(MaxSpace, std::abs(a.IntValue == INT_MIN ? MaxSpace : a.IntValue));
        hspace = true;
        break;
      case syVspace:
        FSpaceTop = FSpaceBottom = std::min(MaxSpace, std::abs(a.IntValue == INT_MIN ? MaxSpace : a.IntValue));
        break;
      case syTransp: FTransparency = tkCorner; break;
      case syIsmap: FServerMap = true; break;
      case syUsemap: {
        FClientMap = true;
        std::string key = UpperAscii(TrimCtl(a.StrValue));
        // "#nav" becomes "NAV", the form in which FindMap compares it with the upper-cased FKey. A
        // lone "#" is kept.
        if (key.size() > 1 && key[0] == '#') key.erase(0, 1);
        FMapKey = key;
        break;
      }
      case syActive: FHoverAnimate = true; break;
      default: break;
    }
  }
  // The flag is needed because HSPACE=0 is a real request for no space and must not be replaced by
  // the default.
  if (!hspace && (FAlign == oaLeft || FAlign == oaRight)) FSpaceLeft = FSpaceRight = FloatSpace;
  const std::string id = attrs.TheID();
  if (doc && !id.empty()) doc->IDNameList.AddObject(id, this);
}

std::unique_ptr<TImageObj> TImageObj::CreateForSource(TSectionList* doc, TImageFetcher* fetcher,
                                                      const std::string& name) {
  std::unique_ptr<TImageObj> obj(new TImageObj(doc, fetcher));
  obj->FSource = name;
  obj->FAlign = oaBottom;
  obj->FBorderless = true;
  return obj;
}

// The animated list, the missing list and ActiveImage hold plain pointers to this object, so it is
// taken out of them first. The cache entry is released last, under the name it was fetched by;
// FSource must therefore stay unchanged while FHoldsUser is set.
TImageObj::~TImageObj() {
  LeaveAnimated();
  if (FDocument) {
    auto& missing = FDocument->MissingImages;
    missing.erase(std::remove_if(missing.begin(), missing.end(),
                                 [this](const auto& p) { return p.second == this; }),
                  missing.end());
    if (FDocument->ActiveImage == this) FDocument->ActiveImage = nullptr;
  }
  // Our copy shares frames with the cache's picture: let it go first.
  FOwnedGif.reset();
  if (FHoldsUser && FFetcher && !FSource.empty()) FFetcher->Cache()->ReleaseUser(FSource);
}

void TImageObj::ApplyStyle(const TProperties& props) {
  auto alignSteps = [&] {
    TObjAlign a;
    if (props.GetVertAlign(a)) FAlign = a;
    if (props.GetFloat(a) && (a == oaLeft || a == oaRight)) {
      FAlign = a;
      if (FSpaceRight == 0) FSpaceLeft = FSpaceRight = FloatSpace;
    }
  };
  alignSteps();
  TVMarginArray va;
  props.GetVMarginArray(va);
  TMarginArray v{};
  ConvInlineMargArray(props.Metrics(), va, 200, props.EmSize, props.ExSize, v);
  // UnsetInt means the style says nothing about this side, and the value from the attributes
  // stays.
  if (v[piMarginLeft] != UnsetInt) FSpaceLeft = v[piMarginLeft];
  if (v[piMarginRight] != UnsetInt) FSpaceRight = v[piMarginRight];
  if (v[piMarginTop] != UnsetInt) FSpaceTop = v[piMarginTop];
  if (v[piMarginBottom] != UnsetInt) FSpaceBottom = v[piMarginBottom];
  if (v[piWidth] != UnsetInt) {
    // An automatic width is stored as 0, which SizeBox reads as not given, so it cancels a WIDTH
    // attribute too. Any style width also ends the percentage mode.
    FGivenWidth = v[piWidth] == AutoValue ? 0 : ClampSide(v[piWidth]);
    FWidthPercent = false;
  }
  if (v[piHeight] != UnsetInt) FGivenHeight = v[piHeight] == AutoValue ? 0 : ClampSide(v[piHeight]);
  alignSteps();
}

void TImageObj::JoinAnimated() {
  TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr;
  if (!FDocument || !gif || gif->FrameCount() < 2) return;
  auto& list = FDocument->AGifList;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  gif->SetAnimate(true);
}

void TImageObj::LeaveAnimated() {
  if (!FDocument) return;
  auto& list = FDocument->AGifList;
  list.erase(std::remove(list.begin(), list.end(), static_cast<TAnimatedImage*>(this)), list.end());
}

void TImageObj::TakeGifCopy(bool fromCache) {
  TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr;
  if (!gif) return;
  // Every image object animates on its own; the one whose fetch made the
  // cache entry keeps the cache's picture.
  if (fromCache) {
    // The copy is kept alive by FOwnedGif; FPicture only points at it.
    auto copy = gif->Replicate();
    gif = copy.get();
    FOwnedGif = std::move(copy);
    FPicture = gif;
  }
  if (FDocument)
    if (auto clock = FDocument->Host().Clock()) gif->SetClock(std::move(clock));
  if (FHoverAnimate) gif->SetAnimate(false);
  else JoinAnimated();
}

// Tries the fetcher, then falls back to the placeholder for a delayed picture or to the broken
// picture for a failed one. Both fallbacks leave FHoldsUser unset, since no cache entry is held
// and the destructor must not release one.
void TImageObj::FetchPicture() {
  bool delayed = false;
  if (!FSource.empty() && FFetcher) {
    // The name is expanded only when there are no request handlers; a handler gets the SRC as the
    // page wrote it. The expanded name is stored because the cache user is later released under
    // FSource.
    if (!FFetcher->OnBitmapRequest && !FFetcher->OnImageRequest && FDocument)
      FSource = FDocument->Host().ExpandName(FSource);
    // When another object already waits for this name the fetcher is not asked again; this object
    // just joins the waiting list below.
    bool known = false;
    if (FDocument)
      for (const auto& p : FDocument->MissingImages)
        if (SameNameNoCase(p.first, FSource)) known = true;
    if (known) {
      delayed = true;
    } else {
      bool fromCache = false;
      // A copy is passed so that a failed fetch cannot change the request held in FTransparency.
      TTransparencyKind tr = FTransparency;
      TBitmap* mask = nullptr;
      TGraphic* g = FFetcher->FetchImage(FSource, tr, mask, delayed, fromCache);
      if (g) {
        FPicture = g;
        FMaskBitmap = mask;
        FTransparency = tr;
        FHoldsUser = true;
        TakeGifCopy(fromCache);
      }
    }
  }
  if (FPicture) return;
  if (delayed) {
    FPicture = PlaceholderPicture();
    if (FDocument) FDocument->MissingImages.emplace_back(FSource, this);
  } else {
    FPicture = BrokenPicture();
    FMaskBitmap = BrokenPictureMask();
    FTransparency = tkCorner;
  }
}

// An ALT that is present but empty lets a picture vanish: if it turns out broken, its box is 0 by
// 0 and nothing is painted. An absent ALT does not count, which is why FAltGiven is kept apart
// from the text.
bool TImageObj::Decorative() const {
  const bool show = FDocument ? FDocument->ShowImages : true;
  return show && FAltGiven && FAltText.empty() && FPicture == BrokenPicture();
}

bool TImageObj::Placeholder() const {
  const bool show = FDocument ? FDocument->ShowImages : true;
  return !show || !FPicture || FPicture == PlaceholderPicture() || FPicture == BrokenPicture();
}

// Works out the box without frame or spacing. FSizeFixed ends the work once the size depends
// neither on the available width nor on a picture still to come; placeholders lacking a given
// width or height are computed anew on each call.
void TImageObj::SizeBox(TSurface& s, int availWidth) {
  const bool show = FDocument ? FDocument->ShowImages : true;
  if (show && !FPicture) FetchPicture();
  const TGraphic* pic = show && FPicture ? FPicture : PlaceholderPicture();
  const int natW = pic ? pic->Width() : 16;
  const int natH = pic ? pic->Height() : 16;
  // Asked only after the fetch, which may just have put a placeholder or broken picture into
  // FPicture.
  const bool stand = Placeholder();
  if (Decorative()) {
    FBoxWidth = FBoxHeight = 0;
    FSizeFixed = true;
    return;
  }
  if (!FSizeFixed) {
    if (pic == PlaceholderPicture() || pic == BrokenPicture()) {
      if (FGivenHeight != 0 && FGivenWidth != 0) {
        FBoxWidth = FGivenWidth;
        FBoxHeight = FGivenHeight;
        FSizeFixed = true;
      } else {
        FBoxWidth = natW;
        FBoxHeight = natH;
      }
    } else if (FWidthPercent) {
      // 64-bit arithmetic avoids overflow and the added 50 rounds: 50 percent of 333 is (16650 +
      // 50) / 100 = 167. The size is not marked as fixed, since the available width can change.
      FBoxWidth = ClampSide(int((int64_t(std::max(0, availWidth)) * FGivenWidth + 50) / 100));
      FBoxHeight = FGivenHeight ? FGivenHeight : natH;
    } else {
      if (FGivenHeight && FGivenWidth) {
        FBoxWidth = FGivenWidth;
        FBoxHeight = FGivenHeight;
      } else if (FGivenHeight) {
        FBoxHeight = FGivenHeight;
        // Keeps the proportions and rounds to the nearest pixel by doubling both parts of the
        // fraction: a 3 by 2 picture given height 5 gets (5 * 3 * 2 + 2) / 4 = 8.
        FBoxWidth = natH > 0 ? ClampSide(int((int64_t(FGivenHeight) * natW * 2 + natH) / (2 * int64_t(natH)))) : natW;
      } else if (FGivenWidth) {
        FBoxWidth = FGivenWidth;
        FBoxHeight = natW > 0 ? ClampSide(int((int64_t(FGivenWidth) * natH * 2 + natW) / (2 * int64_t(natW)))) : natH;
      } else {
        FBoxWidth = natW;
        FBoxHeight = natH;
      }
      FSizeFixed = true;
    }
  }
  if (stand && !FSizeFixed) {
    int w = 0, h = 0;
    if (!FAltText.empty()) {
      if (FontRef f = AltFont(FDocument)) {
        w = f->TextWidth(FAltText) + 2;
        h = f->Metrics().Height;
      }
    }
    // Alternative text 60 pixels wide asks for 60 + 2 + 24 = 86. The box was reset to the natural
    // size above, so repeated calls do not make it grow.
    FBoxWidth = std::max(FBoxWidth, w + PlaceholderMin);
    FBoxHeight = std::max({FBoxHeight, PlaceholderMin, h});
  }
  (void)s;
}

// SizeBox goes first because Decorative depends on the fetched picture. The frame is meant for
// pictures inside a link and adds one pixel on each side, hence 2. FFramed is decided here, and
// SizeNatural, Paint and HitPicture rely on the last result.
void TImageObj::Measure(TSurface& s, int availWidth, TFontObj* run) {
  SizeBox(s, availWidth);
  FFramed = !FBorderless && run && run->IsLink() && !Decorative();
  FFullWidth = FBoxWidth + (FFramed ? 2 : 0);
  FFullHeight = FBoxHeight + (FFramed ? 2 : 0);
}

bool TImageObj::SizeNatural(TSurface& s) {
  // A percentage has no natural width, so the caller is told that there is nothing to report.
  if (FWidthPercent && !FSizeFixed) return false;
  SizeBox(s, 0);
  FFullWidth = FBoxWidth + (FFramed ? 2 : 0);
  FFullHeight = FBoxHeight + (FFramed ? 2 : 0);
  return true;
}

void TImageObj::PaintPicture(TSurface& s, int x, int y, const TBitmap* mask, TGraphic* picture) {
  if (!picture) return;
  try {
    if (TGIFImage* gif = picture->AsGif()) {
      // This mark is read back by PaintedSinceStep and removed by ClearPainted.
      gif->SetShown(true);
      gif->PaintTo(s, x, y, FBoxWidth, FBoxHeight);
      return;
    }
    const TBitmap* bmp = picture->AsBitmap();
    if (!bmp || bmp->Image.IsEmpty()) return;
    // The placeholder and broken pictures keep their own size instead of being stretched to the
    // box.
    const bool natural = picture == BrokenPicture() || picture == PlaceholderPicture();
    const int w = natural ? bmp->Width() : FBoxWidth;
    const int h = natural ? bmp->Height() : FBoxHeight;
    if (mask && (FTransparency != tkNone || picture == BrokenPicture())) {
      DrawMasked(s, x, y, w, h, *bmp, mask);
      return;
    }
    s.DrawImage(TRect{x, y, x + w, y + h}, bmp->Image, TRect{0, 0, bmp->Width(), bmp->Height()});
  } catch (...) {
    // A picture that cannot be drawn leaves its box empty.
  }
}

// baselineY and lineTopY come in as document positions, and subtracting the scroll offset turns
// them into surface positions for drawing. FDrawTop gets the offset back before either return, so
// the position HitPicture uses does not depend on scrolling.
void TImageObj::Paint(TSurface& s, int x, TFontObj* run, int baselineY, int lineTopY) {
  const bool show = FDocument ? FDocument->ShowImages : true;
  const bool stand = Placeholder();
  TGraphic* pic = show ? FPicture : PlaceholderPicture();
  const TBitmap* mask = show && pic && pic->AsBitmap() ? FMaskBitmap : nullptr;
  const TColor textColor = run ? run->Color : clBlack;
  const int offset = FDocument ? FDocument->ScrollOffset : 0;
  FontRef alt = AltFont(FDocument);

  s.SetBrush(clWhite, TBrushStyle::Clear);
  if (alt) s.SetFont(alt, clBlack);
  baselineY -= offset;
  lineTopY -= offset;

  int middleTop = 0;
  if (FAlign == oaMiddle) {
    const int descent = run ? run->Descent() : 0;
    const int height = run ? run->TmHeight() : 0;
    // Puts the middle of the picture at the middle of the text. With baseline 100, descent 4, text
    // height 16 and a 40 pixel picture without spacing the top is 100 + 4 - 8 - 20 = 76, so the
    // picture spans 76 to 116 around 96.
    middleTop = baselineY + descent - height / 2 - (FFullHeight + FSpaceBottom - FSpaceTop) / 2;
  }
  FDrawLeft = x;
  switch (FAlign) {
    case oaTop:
    case oaLeft:
    case oaRight: FDrawTop = lineTopY + FSpaceTop; break;
    case oaMiddle: FDrawTop = middleTop; break;
    default: FDrawTop = baselineY - FFullHeight - FSpaceBottom; break;
  }
  if (FFramed) {
    ++FDrawLeft;
    ++FDrawTop;
  }
  if (Decorative()) {
    FDrawTop += offset;
    return;
  }
  if (!stand) {
    PaintPicture(s, FDrawLeft, FDrawTop, mask, pic);
  } else if (FBoxHeight >= PlaceholderMin && FBoxWidth >= PlaceholderMin) {
    // Inset by 4 pixels to stay clear of the frame drawn around the box below.
    PaintPicture(s, FDrawLeft + 4, FDrawTop + 4, mask, pic);
  }
  FDrawTop += offset;

  int boxTop, frameTop;
  switch (FAlign) {
    case oaTop:
    case oaLeft:
    case oaRight: boxTop = frameTop = lineTopY + FSpaceTop; break;
    case oaMiddle: boxTop = frameTop = middleTop; break;
    default:
      boxTop = baselineY - FBoxHeight - FSpaceBottom;
      frameTop = baselineY - FFullHeight - FSpaceBottom;
      break;
  }
  const int altRight = x + FBoxWidth - 2, altBottom = boxTop + FBoxHeight - 1;

  if (stand && !FFramed) {
    if (alt) s.SetFont(alt, textColor);
    // The text starts 24 pixels in, leaving room for the small picture at the left.
    if (!FAltText.empty()) WrapText(s, x + 24, boxTop + 4, FAltText, altBottom, altRight);
    bool whitePage = false;
    if (FDocument) {
      const TColor bg = FDocument->Background;
      // clWindow is a system colour, so it has to be resolved before it can be compared with
      // white.
      whitePage = bg == clWhite || (bg == clWindow && s.ResolveColor(clWindow) == clWhite);
    }
    SunkenFrame(s, x, boxTop, x + FBoxWidth - 1, boxTop + FBoxHeight - 1, whitePage);
  }
  if (FFramed) {
    s.SetPen(textColor);
    if (alt) s.SetFont(alt, textColor);
    if (stand && !FAltText.empty()) WrapText(s, x + 24, boxTop + 4, FAltText, altBottom, altRight);
    s.SetBrush(clWhite, TBrushStyle::Clear);
    s.Rectangle(TRect{x, frameTop, x + FFullWidth, frameTop + FFullHeight});
  }
}

// Tests the picture without its frame: FDrawLeft and FDrawTop already lie inside it, and the right
// and bottom limits are excluded. The answer is meaningful only after Paint has recorded a
// position.
bool TImageObj::HitPicture(int x, int y) const {
  const int w = FFullWidth - (FFramed ? 2 : 0);
  const int h = FFullHeight - (FFramed ? 2 : 0);
  const int dx = x - FDrawLeft, dy = y - FDrawTop;
  return dx >= 0 && dx < w && dy >= 0 && dy < h;
}

// Looked up on every call, so a MAP that enters the document later than the picture is found too.
TMapItem* TImageObj::FindMap() const {
  if (!FClientMap || !FDocument) return nullptr;
  for (const auto& m : FDocument->MapList)
    if (auto* map = dynamic_cast<TMapItem*>(m.get()); map && map->FKey == FMapKey) return map;
  return nullptr;
}

bool TImageObj::PictureLinkAt(int x, int y, THit& hit) {
  if (!HitPicture(x, y)) return false;
  hit.X = x - FDrawLeft;
  hit.Y = y - FDrawTop;
  hit.TextIndex = FTextIndex;
  hit.ServerMap = FServerMap;
  hit.ClientMap = FindMap() != nullptr;
  hit.FormControl = FFormControl;
  return true;
}

// x and y are relative to the picture, like the hit.X and hit.Y that PictureLinkAt fills in, not
// document positions.
bool TImageObj::AreaLink(int x, int y, TUrlTarget& link) {
  const TMapItem* map = FindMap();
  return map && map->AreaAt(x, y, link);
}

bool TImageObj::ObjectAt(int x, int y, int& relX, int& relY) {
  if (!HitPicture(x, y)) return false;
  relX = x - FDrawLeft;
  relY = y - FDrawTop;
  return true;
}

// Acts only on hover pictures that are GIFs. The early return on an unchanged state keeps repeated
// calls from disturbing a running animation or repainting for nothing.
void TImageObj::SetHover(bool on) {
  TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr;
  if (on == FHovered || !FHoverAnimate || !gif) return;
  if (!on) {
    gif->SetAnimate(false);
    gif->SetFrame(1);
    LeaveAnimated();
  } else if (gif->FrameCount() == 2) {
    gif->SetFrame(2);  // a roll-over picture
  } else {
    gif->SetAnimate(true);
    if (FDocument) {
      auto& list = FDocument->AGifList;
      if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    }
  }
  FHovered = on;
  if (FDocument) FDocument->Host().Invalidate();
}

void TImageObj::Restart() {
  if (TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr) {
    gif->SetFrame(1);
    gif->SetAnimate(false);
    gif->SetAnimate(true);
  }
}

bool TImageObj::PaintedSinceStep() const {
  const TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr;
  return gif && gif->Shown();
}

void TImageObj::ClearPainted() {
  if (TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr) gif->SetShown(false);
}

void TImageObj::Step() {
  TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr;
  if (!gif) return;
  TSectionList* doc = FDocument;
  gif->Step([doc](const TRect&) {
    if (doc) doc->Host().Invalidate();
  });
}

const TBitmap* TImageObj::DisplayBitmap() {
  if (!FPicture || FPicture == BrokenPicture()) return nullptr;
  if (TGIFImage* gif = FPicture->AsGif()) return gif->FirstFrameBitmap();
  const TBitmap* bmp = FPicture->AsBitmap();
  if (!bmp) return nullptr;
  if (!FDisplayCopy) {
    // Copied so that a palette can be added without touching the cache's bitmap; later calls
    // return the same copy.
    FDisplayCopy = std::make_unique<TBitmap>(*bmp);
    if (DisplayColorBits() <= 8 && !FDisplayCopy->Palette) FDisplayCopy->Palette = CopyEnginePalette();
  }
  return FDisplayCopy.get();
}

std::unique_ptr<TFloatingObj> TImageObj::Duplicate(TSectionList* doc) const {
  std::unique_ptr<TImageObj> copy(new TImageObj(doc, FFetcher));
  copy->FTextIndex = FTextIndex;
  copy->FFullHeight = FFullHeight;
  copy->FFullWidth = FFullWidth;
  copy->FAlign = FAlign;
  copy->FIndentX = FIndentX;
  copy->FSpaceLeft = FSpaceLeft;
  copy->FSpaceRight = FSpaceRight;
  copy->FSpaceTop = FSpaceTop;
  copy->FSpaceBottom = FSpaceBottom;
  copy->FBoxHeight = FBoxHeight;
  copy->FBoxWidth = FBoxWidth;
  copy->FSizeFixed = FSizeFixed;
  copy->FGivenHeight = FGivenHeight;
  copy->FGivenWidth = FGivenWidth;
  copy->FWidthPercent = FWidthPercent;
  copy->FBorderless = FBorderless;
  copy->FSource = FSource;
  copy->FAltText = FAltText;
  copy->FAltGiven = FAltGiven;
  copy->FPicture = FPicture;
  copy->FMaskBitmap = FMaskBitmap;
  copy->FTransparency = FTransparency;
  copy->FServerMap = FServerMap;
  copy->FFramed = FFramed;
  if (FHoldsUser && FFetcher && !FSource.empty()) {
    // The copy's destructor will release a user of its own, so one is added here; otherwise the
    // count would fall short while one of the two objects still uses the entry.
    FFetcher->Cache()->AddUser(FSource);
    copy->FHoldsUser = true;
  }
  if (const TGIFImage* gif = FPicture ? FPicture->AsGif() : nullptr) {
    copy->FOwnedGif = gif->Replicate();
    copy->FPicture = copy->FOwnedGif.get();
  }
  return copy;
}

// Fills lines greedily with words and stops when another line would not fit whole above bottom,
// dropping the rest. Runs of blanks and control bytes become a single space.
void WrapText(TSurface& s, int left, int top, const std::string& text, int bottom, int right) {
  const FontRef& f = s.Font();
  const int lineHt = f ? f->Metrics().Height : 0;
  const int ascent = f ? f->Metrics().Ascent : 0;
  if (lineHt <= 0 || right <= left) return;
  const TRect clip{left, top, right, bottom};
  s.SetBrush(clWhite, TBrushStyle::Clear);
  const int room = right - left;
  const size_t n = text.size();
  auto blank = [&](size_t i) { return uint8_t(text[i]) <= 32; };
  // Positions instead of copies: alt texts can be as long as a page.
  std::string line;  // words of the current line joined by single spaces
  int lineWidth = 0;
  bool haveLine = false;
  int y = top;
  auto output = [&] {
    s.TextOut(left, y + ascent, line.data(), line.size(), false, &clip);
    y += lineHt;
  };
  size_t i = 0;
  while (y + lineHt <= bottom) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    size_t j = i;
    while (j < n && !blank(j)) ++j;
    const int wordWidth = f->TextWidth(text.data() + i, j - i);
    const int spaceWidth = f->TextWidth(" ", 1);
    // With 50 pixels of room, a 4 pixel space and words of 20, two words take 44 and a third would
    // make 68, so it opens a new line. A word wider than the room still gets a line of its own,
    // limited by the clip rectangle.
    if (haveLine && lineWidth + spaceWidth + wordWidth > room) {
      output();
      haveLine = false;
      if (y + lineHt > bottom) return;
    }
    if (!haveLine) {
      line.assign(text, i, j - i);
      lineWidth = wordWidth;
      haveLine = true;
    } else {
      line += ' ';
      line.append(text, i, j - i);
      lineWidth += spaceWidth + wordWidth;
    }
    i = j;
  }
  if (haveLine && y + lineHt <= bottom) output();
}

// A shadow colour on the top and left edges and a lighter one on the right and bottom make the box
// look sunken. On a white page silver replaces the highlight colour, which is commonly white
// itself.
void SunkenFrame(TSurface& s, int left, int top, int right, int bottom, bool whitePage) {
  top = std::max(top, -200);
  bottom = std::min(bottom, 3000);
  s.SetPen(clBtnShadow);
  s.MoveTo(right, top);
  s.LineTo(left, top);
  s.LineTo(left, bottom);
  s.SetPen(whitePage ? clSilver : clBtnHighlight);
  s.LineTo(right, bottom);
  s.LineTo(right, top);
}

// Hands out copies of the pixels, so the temporary object can release its cache user when it goes
// out of scope. On failure image and mask keep their old values.
bool FetchDisplayPicture(TImageFetcher& fetcher, TDocHost& host, const std::string& name,
                         std::shared_ptr<const TPixelImage>& image, std::shared_ptr<const TPixelImage>& mask) {
  if (TrimCtl(name).empty()) return false;
  // Not bound to the document: a background picture is not an object of
  // the text and must not join its animated or missing lists.
  auto obj = TImageObj::CreateForSource(nullptr, &fetcher, name);
  if (!fetcher.OnBitmapRequest && !fetcher.OnImageRequest) obj->FSource = host.ExpandName(obj->FSource);
  TTransparencyKind tr = tkNone;
  TBitmap* m = nullptr;
  bool delayed = false, fromCache = false;
  TGraphic* g = fetcher.FetchImage(obj->FSource, tr, m, delayed, fromCache);
  if (!g) return false;
  obj->FPicture = g;
  obj->FMaskBitmap = m;
  obj->FTransparency = tr;
  // Set right after the fetch so that each return below releases the user through the destructor.
  obj->FHoldsUser = true;
  const TBitmap* bmp = obj->DisplayBitmap();
  if (!bmp || bmp->Image.IsEmpty()) return false;
  image = std::make_shared<TPixelImage>(bmp->Image);
  mask.reset();
  if (!g->AsGif() && m && tr != tkNone && m->Width() == bmp->Width() && m->Height() == bmp->Height())
    mask = std::make_shared<TPixelImage>(m->Image);
  return true;
}

}  // namespace kniga
