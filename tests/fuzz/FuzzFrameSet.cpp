// Fuzz target for frame-set documents: detection, the calls the reader makes
// on a viewer that grows a tree of sets from them, and the sizes of the rows
// and columns each set declares, along a few extents.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builder/FrameSetReader.h"

namespace kniga {
// The reader only hands sets back to the viewer; here they are plain nodes.
class TSubFrameSet {
 public:
  TSubFrameSet* Parent = nullptr;
  int Depth = 0;
  bool Opened = false;  // its FRAMESET tag was read
  bool Closed = false;
};
}  // namespace kniga

namespace {

using namespace kniga;

void CheckDims(const TAttribute* a) {
  if (!a) return;
  const std::vector<TDimSpec> dims = ParseDimList(a->StrValue);
  if (dims.size() > size_t(MaxDimCount)) __builtin_trap();
  for (TDimSpec d : dims)
    if (d == 0 || d > 5000 || (d < -99 && d > -101) || d < -1000) __builtin_trap();
  for (int extent : {0, 1, 37, 640, 4999, 100000, INT_MAX / 2}) {
    const std::vector<int> sizes = AllocateDims(dims, extent);
    if (sizes.size() != dims.size()) __builtin_trap();
    long long sum = 0;
    for (int s : sizes) {
      if (s < 0) __builtin_trap();
      sum += s;
    }
    // Each share is rounded on its own: at most one pixel over per entry.
    if (sum > (long long)extent + (long long)sizes.size()) __builtin_trap();
  }
}

class TTreeViewer : public TFrameViewerBase {
 public:
  std::vector<std::unique_ptr<TSubFrameSet>> Sets;

  TSubFrameSet* Top() {
    Sets.push_back(std::make_unique<TSubFrameSet>());
    return Sets.front().get();
  }
  // The reader may only name sets it was given, and none after its end.
  void CheckOpen(TSubFrameSet* set) const {
    bool known = false;
    for (const auto& s : Sets) known = known || s.get() == set;
    if (!known || set->Closed) __builtin_trap();
  }
  void AppendFrame(TSubFrameSet* parent, const TAttributeList* attrs, const std::string& fileName,
                   const std::string& docBase) override {
    CheckOpen(parent);
    if (attrs)
      if (const TAttribute* src = attrs->Find(sySrc)) (void)src->StrValue.size();
    (void)fileName.size();
    (void)docBase.size();
  }
  TSubFrameSet* NewSubFrameSet(TSubFrameSet* parent) override {
    CheckOpen(parent);
    if (Sets.size() >= 64) return nullptr;  // as a viewer that takes no more
    auto set = std::make_unique<TSubFrameSet>();
    set->Parent = parent;
    set->Depth = parent->Depth + 1;
    if (set->Depth > MaxFrameSetNesting) __builtin_trap();
    Sets.push_back(std::move(set));
    return Sets.back().get();
  }
  void ApplyFrameSetAttributes(TSubFrameSet* set, const TAttributeList& attrs) override {
    // A second FRAMESET at the top of the document is read into the top
    // set again, after its first one was closed.
    if (set == Sets.front().get()) set->Closed = false;
    CheckOpen(set);
    set->Opened = true;
    CheckDims(attrs.Find(syRows));
    CheckDims(attrs.Find(syCols));
  }
  void CloseFrameSet(TSubFrameSet* set) override {
    CheckOpen(set);
    set->Closed = true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  IsFrameSetText(text);
  TTreeViewer viewer;
  TSubFrameSet* top = viewer.Top();
  TFrameSetHooks hooks;
  hooks.OnMeta = [](TSubFrameSet*, const std::string& a, const std::string& b, const std::string& c) {
    (void)(a.size() + b.size() + c.size());
  };
  hooks.OnScript = [](const std::string& a, const std::string& b, const std::string& c) {
    (void)(a.size() + b.size() + c.size());
  };
  hooks.OnSoundRequest = [](const std::string& src, int) { (void)src.size(); };
  hooks.OnInclude = [](const std::string&, std::vector<std::string>) { return std::string("<frame src=inc>"); };
  ParseFrameSetText(viewer, top, text, "doc.htm", hooks);
  // Every set the reader made was closed, and the top one when its tag was
  // read.
  for (const auto& s : viewer.Sets)
    if ((s.get() != top || s->Opened) && !s->Closed) __builtin_trap();
  return 0;
}
