// Fuzz target for zip archives: opening, the names of the entries and
// every entry listed and read.
#include "FuzzContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kniga::fuzz::FuzzContainerFile(data, size, ".zip");
  return 0;
}
