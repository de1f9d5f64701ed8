// The middle of a run's samples: on a shared machine a few runs are held up
// by other work, and the median is not pulled by them as the mean is.
#pragma once

#include <algorithm>
#include <vector>

namespace tavik::bench {

inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  if (samples.size() % 2 == 1) return *middle;
  return (*middle + *std::max_element(samples.begin(), middle)) / 2;
}

}  // namespace tavik::bench
