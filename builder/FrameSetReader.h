// Reading frame-set documents.
//
// Before the frame viewer shows a document it asks whether the document is a
// frame set: a FRAMESET tag that comes before any body content. Such a
// document is not built into sections; its FRAMESET, FRAME and NOFRAMES
// elements (and the head elements around them) are turned into calls on the
// four operations of a TFrameViewerBase, which grows its own tree of sets and
// frames from them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "reader/Attributes.h"

namespace kniga {

// The frame viewer's sets. The reader only hands them back to the viewer.
class TSubFrameSet;

// What the reader calls while it reads a frame-set document.
class TFrameViewerBase {
 public:
  // A FRAME tag in `parent`; `attrs` is null for a frame made without a tag.
  // `fileName` is the frame-set document and `docBase` the BASE read so
  // far: relative sources are resolved against them.
  virtual void AppendFrame(TSubFrameSet* parent, const TAttributeList* attrs, const std::string& fileName,
                           const std::string& docBase) = 0;
  // A FRAMESET nested in `parent`; null when the viewer takes no more sets
  // (the nested set is then read and dropped).
  virtual TSubFrameSet* NewSubFrameSet(TSubFrameSet* parent) = 0;
  // The attributes of a FRAMESET tag.
  virtual void ApplyFrameSetAttributes(TSubFrameSet* set, const TAttributeList& attrs) = 0;
  // The end of a set, at its end tag or at the end of the input.
  virtual void CloseFrameSet(TSubFrameSet* set) = 0;

 protected:
  ~TFrameViewerBase() = default;
};

// Handlers a host may give the reader; any of them may be empty.
struct TFrameSetHooks {
  // META: (sender, http-equiv, name, content); the sender is the set read.
  std::function<void(TSubFrameSet* sender, const std::string& httpEquiv, const std::string& name,
                     const std::string& content)>
      OnMeta;
  // SCRIPT: (name, language, script text). Without it scripts are skipped.
  std::function<void(const std::string& name, const std::string& language, const std::string& text)> OnScript;
  // BGSOUND: (source, loop count).
  std::function<void(const std::string& src, int loop)> OnSoundRequest;
  // Server-side include comments, as for pages.
  std::function<std::string(const std::string& command, std::vector<std::string> params)> OnInclude;
};

// The head results of a frame-set document.
struct TFrameSetResults {
  std::string DocTitleText;
  std::string BaseUrl;
  std::string BaseTargetText;
};

// Nesting of FRAMESET tags inside one document that is built. Deeper sets
// are read past and dropped, so a document cannot make the reader (or the
// tree of widgets it grows) recurse without bound.
constexpr int MaxFrameSetNesting = 16;

// Whether the file (found through FindFile) is a frame-set document. A file
// that cannot be read is not.
bool IsFrameSetDocument(const std::string& fileName);
// The same for a document given as text.
bool IsFrameSetText(const std::string& text);

// Reads the frame-set document `fileName` into `topSet` through `viewer`.
// Whatever the input holds, the reading ends; what was built stays.
TFrameSetResults ParseFrameSet(TFrameViewerBase& viewer, TSubFrameSet* topSet, const std::string& fileName,
                               const TFrameSetHooks& hooks = {});
// The same for a document given as text; `fileName` is passed to
// AppendFrame as the document's name.
TFrameSetResults ParseFrameSetText(TFrameViewerBase& viewer, TSubFrameSet* topSet, const std::string& text,
                                   const std::string& fileName, const TFrameSetHooks& hooks = {});

// --- Sizes of rows and columns.

// One declared size of a ROWS or COLS list: > 0 pixels (at most 5000),
// -1 .. -99 a relative share of n ("n*"), -101 .. -1000 a percentage n
// (stored as -(n + 100)).
using TDimSpec = int;
// Entries of a list that are kept.
constexpr int MaxDimCount = 20;

// Reads a ROWS or COLS value. Every entry counts, an empty one as one share;
// at most MaxDimCount entries are read.
std::vector<TDimSpec> ParseDimList(const std::string& text);

// The sizes of the declared entries along an extent of `extent` pixels:
// pixels first, then percentages of the extent (at most what is left), and
// what remains shared out by whole pixels. When the pixel entries alone do
// not fit, they are scaled down and the others get nothing.
std::vector<int> AllocateDims(const std::vector<TDimSpec>& dims, int extent);

// a * b / c with a 64-bit intermediate, halves rounded away from zero; 0
// when c is 0. The result is clamped to the int range.
int MulDivRound(long long a, long long b, long long c);

}  // namespace kniga
