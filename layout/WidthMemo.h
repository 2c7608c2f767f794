// Widths measured once in a layout pass and kept for the rest of it.
#pragma once

#include <functional>

namespace kniga {

class TSectionList;

// The widths of a table or a cell, measured once in a layout pass and
// kept for the rest of it. Nested tables are measured by every table
// around them; without this, a table ten levels down would be measured ten
// times over. A measurement cut short by the nesting bound holds only at
// the depth it was taken at; one that was not holds wherever the bound
// still leaves it room.
struct TWidthMemo {
  int Pass = 0;   // the layout pass of the widths kept; 0 for none
  int Key = 0;    // what else they depend on (a table's width request)
  int Depth = 0;  // PassDepth when measured
  int Reach = 0;  // nesting levels the measurement went down
  int Min = 0;
  int Max = 0;

  // Runs measure(min, max) unless the widths kept hold here.
  void Get(TSectionList* doc, int key, int& minW, int& maxW, const std::function<void(int&, int&)>& measure);
};

}  // namespace kniga
