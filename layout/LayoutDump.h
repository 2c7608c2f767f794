// A text dump of a laid-out document: one line per block box, text line,
// rule and object, indented by depth, with rectangles in document pixels.
// The format is described in docs/dump-format.md.
#pragma once

#include <string>

namespace kniga {

class TSectionList;
struct TRect;

std::string DumpLayout(const TSectionList& doc);

// Helpers for the section kinds that write themselves.
namespace dump {
void Line(std::string& out, int depth, const std::string& kind, const TRect& r,
          const std::string& extra = {});
std::string Quoted(const std::string& utf8);
}  // namespace dump

}  // namespace kniga
