// What a document asks of whoever shows it: pictures, page-level events,
// form events. The document holds one host and calls nothing else of its
// viewer; the viewer, the search's page matcher and the tests each implement
// it their own way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Surface.h"
#include "layout/DocParts.h"

namespace kniga {

class TAttributeList;
class TCellBasic;
class TFloatingObj;
class TInlineControl;
class TPanelObj;
class TSection;

class TDocHost {
 public:
  virtual ~TDocHost() = default;

  // --- Pictures.
  // The object of an IMG tag in `section`, or null to leave the tag out.
  virtual std::unique_ptr<TFloatingObj> MakeImage(TSection& section, const TAttributeList& attrs,
                                                  TCellBasic* cell) = 0;
  // A picture by name for a background or a list marker, with its mask
  // (white = transparent) when it has one; false when it cannot be had.
  virtual bool FetchPicture(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                            std::shared_ptr<const TPixelImage>& mask) = 0;
  // A picture's name as the viewer resolves names (its base, its folder).
  virtual std::string ExpandName(const std::string& name) = 0;
  // The millisecond clock animated pictures time their frames by; empty
  // for the system's. It may outlive the host (a cached picture keeps it).
  virtual std::function<int64_t()> Clock() = 0;

  // --- The page.
  // Something shown changed: the paint surface must be painted again.
  virtual void Invalidate() = 0;
  // The page's background colour changed.
  virtual void BackgroundChanged() = 0;
  // A layout error the user should see; layout goes on without the part.
  virtual void ReportError(const std::string& message) = 0;
  // The animation timer, owned by the document; null for no animation.
  virtual std::unique_ptr<TDocTimer> CreateTimer(std::function<void()> onTimer) = 0;

  // --- Panels (OBJECT places a host may fill).
  // The platform control standing in for a panel, or null for none.
  virtual std::unique_ptr<TPlacedControl> CreatePanelControl() = 0;
  virtual void PanelCreated(const std::string& name, const std::string& type, const std::string& src,
                            TPanelObj& panel) = 0;
  // Called while the document lets the panel go: it must not throw.
  virtual void PanelDestroyed(TPanelObj& panel) noexcept = 0;

  // --- Forms.
  // A form was submitted: its ACTION, TARGET, ENCTYPE and METHOD and the
  // name=value lines in the page's code page.
  virtual void SubmitForm(const std::string& action, const std::string& target, const std::string& encType,
                          const std::string& method, std::vector<std::string> results) = 0;
  // A form control was clicked, with its ONCLICK text.
  virtual void ObjectClick(TInlineControl& control, const std::string& onClick) = 0;
  // A form control took the keyboard focus; `top` is its document Y.
  virtual void ControlEnter(int top) = 0;
};

// A document nobody shows: no pictures, no timer, events go nowhere.
// Hosts that serve only part of the interface start from it.
class TNullHost : public TDocHost {
 public:
  std::unique_ptr<TFloatingObj> MakeImage(TSection&, const TAttributeList&, TCellBasic*) override;
  bool FetchPicture(const std::string&, std::shared_ptr<const TPixelImage>&,
                    std::shared_ptr<const TPixelImage>&) override {
    return false;
  }
  std::string ExpandName(const std::string& name) override { return name; }
  std::function<int64_t()> Clock() override { return {}; }
  void Invalidate() override {}
  void BackgroundChanged() override {}
  void ReportError(const std::string&) override {}
  std::unique_ptr<TDocTimer> CreateTimer(std::function<void()>) override { return nullptr; }
  std::unique_ptr<TPlacedControl> CreatePanelControl() override { return nullptr; }
  void PanelCreated(const std::string&, const std::string&, const std::string&, TPanelObj&) override {}
  void PanelDestroyed(TPanelObj&) noexcept override {}
  void SubmitForm(const std::string&, const std::string&, const std::string&, const std::string&,
                  std::vector<std::string>) override {}
  void ObjectClick(TInlineControl&, const std::string&) override {}
  void ControlEnter(int) override {}

  // The host of documents made without one; it holds no state, so every
  // thread may share it.
  static TNullHost& Shared();
};

}  // namespace kniga
