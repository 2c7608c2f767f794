// A text dump of a laid-out document: one line per block box, text line,
// rule and object, indented by depth, with rectangles in document pixels.
// The format is described in docs/dump-format.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kniga {

class TSectionList;
struct TRect;

// Where a dump goes: kept whole in Text, or handed to a sink in pieces so
// that the dump of a large page is never held in memory at once.
class TDumpOut {
 public:
  using Sink = std::function<void(std::string_view)>;
  TDumpOut() = default;
  explicit TDumpOut(Sink sink) : sink_(std::move(sink)) {}

  std::string Text;
  // Passes what has gathered to the sink once it is worth a write.
  void Step() {
    if (sink_ && Text.size() >= kChunk) Flush();
  }
  void Flush();

 private:
  static constexpr size_t kChunk = 64 * 1024;
  Sink sink_;
};

std::string DumpLayout(const TSectionList& doc);
// The same text, written to the sink piece by piece.
void DumpLayout(const TSectionList& doc, const TDumpOut::Sink& sink);

// Helpers for the section kinds that write themselves.
namespace dump {
void Line(TDumpOut& out, int depth, const std::string& kind, const TRect& r,
          const std::string& extra = {});
std::string Quoted(const std::string& utf8);
}  // namespace dump

}  // namespace kniga
