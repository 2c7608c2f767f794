// The host of a document read and laid out with no viewer (the search's
// page matcher, benchmarks, tests): IMG objects and the pictures of
// backgrounds and markers come from a fetcher; there is no timer and no
// event goes anywhere. A test that watches an event overrides it.
#pragma once

#include "layout/DocHost.h"

namespace kniga {

class TImageFetcher;

class THeadlessHost : public TNullHost {
 public:
  // `fetcher` must outlive the documents that use this host.
  explicit THeadlessHost(TImageFetcher& fetcher) : fetcher_(&fetcher) {}

  std::unique_ptr<TFloatingObj> MakeImage(TSection& section, const TAttributeList& attrs,
                                          TCellBasic* cell) override;
  bool FetchPicture(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                    std::shared_ptr<const TPixelImage>& mask) override;

  TImageFetcher& Fetcher() const { return *fetcher_; }

 private:
  TImageFetcher* fetcher_;
};

}  // namespace kniga
