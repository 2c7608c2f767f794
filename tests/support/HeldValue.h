// Reads a style value of the kind a test expects; a value of another kind
// fails the test instead of passing as a default.
#pragma once

#include <gtest/gtest.h>

namespace kniga::test {

template <class T>
T Held(const T* value) {
  if (!value) {
    ADD_FAILURE() << "the style value is of another kind";
    return T{};
  }
  return *value;
}

}  // namespace kniga::test
