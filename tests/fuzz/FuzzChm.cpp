// Fuzz target for compiled help files: opening, the book's own description
// and every entry listed and read.
#include "FuzzContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kniga::fuzz::FuzzContainerFile(data, size, ".chm");
  return 0;
}
