// Pictures that stand in running text (IMG elements): sizing from
// attributes, style and picture, the placeholder box with alternative text,
// link frames, hover animation and the hit tests behind image maps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "images/ImageTypes.h"
#include "layout/DocParts.h"
#include "layout/DrawList.h"
#include "layout/FloatingObj.h"

namespace kniga {

class TAttributeList;
class TDocHost;
class TFontObj;
class TImageFetcher;
class TProperties;
class TSectionList;
class TMapItem;

class TImageObj : public TFloatingObj, public TPaintedObject, public TAnimatedImage {
 public:
  // From an IMG element's attributes; `fetcher` supplies the pictures and
  // must outlive the object (the viewer owns both).
  TImageObj(TSectionList* doc, TImageFetcher* fetcher, const TAttributeList& attrs, int textIndex);
  // A bare picture name (backgrounds and list images).
  static std::unique_ptr<TImageObj> CreateForSource(TSectionList* doc, TImageFetcher* fetcher,
                                                    const std::string& name);
  ~TImageObj() override;
  TImageObj(const TImageObj&) = delete;
  TImageObj& operator=(const TImageObj&) = delete;

  void ApplyStyle(const TProperties& props);
  void Measure(TSurface& s, int availWidth, TFontObj* run);
  void PaintPicture(TSurface& s, int x, int y, const TBitmap* mask, TGraphic* picture);
  // A plain bitmap of the picture for backgrounds and list images, or null.
  const TBitmap* DisplayBitmap();

  // TFloatingObj.
  void SizeForLayout(TSurface& s, int availWidth, TFontObj* run) override { Measure(s, availWidth, run); }
  bool SizeNatural(TSurface& s) override;
  void SetHover(bool on) override;
  std::unique_ptr<TFloatingObj> Duplicate(TSectionList* doc) const override;
  const char* DumpKind() const override { return "image"; }
  std::string AltText() const override { return FAltText; }

  // TPaintedObject.
  void Paint(TSurface& s, int x, TFontObj* run, int baselineY, int lineTopY) override;
  bool PictureLinkAt(int x, int y, THit& hit) override;
  bool AreaLink(int x, int y, TUrlTarget& link) override;
  bool ObjectAt(int x, int y, int& relX, int& relY) override;

  // TAnimatedImage (only listed in the document while the picture is a GIF).
  void Restart() override;
  bool PaintedSinceStep() const override;
  void ClearPainted() override;
  void Step() override;

  // The document map this image's USEMAP names, or null.
  TMapItem* FindMap() const;
  bool Placeholder() const;  // drawn as the placeholder box
  // A missing picture that its page marked decorative with an empty ALT:
  // browsers give it no box and draw nothing.
  bool Decorative() const;

  bool FHovered = false;
  bool FHoverAnimate = false;
  int FGivenHeight = 0;
  int FGivenWidth = 0;
  bool FWidthPercent = false;
  int FBoxHeight = 0;
  int FBoxWidth = 0;
  bool FSizeFixed = false;
  std::string FSource;
  std::string FAltText;
  bool FAltGiven = false;  // an ALT attribute was written, perhaps empty
  bool FBorderless = false;
  TGraphic* FPicture = nullptr;
  TBitmap* FMaskBitmap = nullptr;
  TSectionList* FDocument = nullptr;
  TTransparencyKind FTransparency = tkNone;
  bool FServerMap = false;
  bool FClientMap = false;
  bool FFramed = false;
  int FDrawLeft = 0;
  std::string FMapKey;
  TInlineControl* FFormControl = nullptr;
  TImageFetcher* FFetcher = nullptr;

 private:
  TImageObj(TSectionList* doc, TImageFetcher* fetcher);
  void FetchPicture();
  void TakeGifCopy(bool fromCache);
  void JoinAnimated();
  void LeaveAnimated();
  void SizeBox(TSurface& s, int availWidth);
  bool HitPicture(int x, int y) const;

  std::unique_ptr<TBitmap> FDisplayCopy;
  std::unique_ptr<TGraphic> FOwnedGif;  // this object's own copy of an animated picture
  bool FHoldsUser = false;              // one user of FSource's cache entry is ours

  friend bool FetchDisplayPicture(TImageFetcher&, TDocHost&, const std::string&,
                                  std::shared_ptr<const TPixelImage>&, std::shared_ptr<const TPixelImage>&);
};

// Alt text wrapped word by word into a box, each line clipped to it.
void WrapText(TSurface& s, int left, int top, const std::string& text, int bottom, int right);
// The placeholder's sunken frame; `whitePage` picks silver for the light edges.
void SunkenFrame(TSurface& s, int left, int top, int right, int bottom, bool whitePage);

// A plain picture for a background or a list marker: the picture of `name`
// (resolved as `host` resolves names) as DisplayBitmap gives it (an
// animated GIF's first frame), with its mask when the picture has a
// transparent colour. False when there is none.
bool FetchDisplayPicture(TImageFetcher& fetcher, TDocHost& host, const std::string& name,
                         std::shared_ptr<const TPixelImage>& image, std::shared_ptr<const TPixelImage>& mask);

}  // namespace kniga
