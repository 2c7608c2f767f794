/*
 * Passes image requests to the one fetcher given at construction, so IMG objects and pictures
 * asked for by name draw on the same source; the cell argument is ignored.
 */
#include "images/HeadlessHost.h"

#include "images/ImageObj.h"
#include "layout/Section.h"

namespace kniga {

std::unique_ptr<TFloatingObj> THeadlessHost::MakeImage(TSection& section, const TAttributeList& attrs,
                                                       TCellBasic*) {
  return std::make_unique<TImageObj>(section.Doc, fetcher_, attrs, section.Length());
}

bool THeadlessHost::FetchPicture(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                                 std::shared_ptr<const TPixelImage>& mask) {
  return FetchDisplayPicture(*fetcher_, *this, name, image, mask);
}

}  // namespace kniga
