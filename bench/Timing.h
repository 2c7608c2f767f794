// Timing for the benchmarks that alternate our code with a reference and
// compare medians.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace kniga::bench {

inline double Millis(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace kniga::bench
