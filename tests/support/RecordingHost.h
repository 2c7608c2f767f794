// A document host for engine tests: it writes down the errors and repaints
// the document asks for, and hands out pictures and panel controls only
// when a test says how.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/DocHost.h"

namespace kniga::test {

class TRecordingHost : public TNullHost {
 public:
  using TFetch = std::function<bool(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                                    std::shared_ptr<const TPixelImage>& mask)>;
  TFetch Pictures;
  std::function<std::unique_ptr<TPlacedControl>()> PanelControls;
  std::vector<std::string> Errors;
  int Invalidations = 0;

  bool FetchPicture(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                    std::shared_ptr<const TPixelImage>& mask) override {
    return Pictures && Pictures(name, image, mask);
  }
  std::unique_ptr<TPlacedControl> CreatePanelControl() override {
    return PanelControls ? PanelControls() : nullptr;
  }
  void ReportError(const std::string& message) override { Errors.push_back(message); }
  void Invalidate() override { ++Invalidations; }
};

}  // namespace kniga::test
