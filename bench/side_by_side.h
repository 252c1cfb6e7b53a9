#pragma once

// Two things timed in turns in one benchmark, so that both see the same load on a shared
// machine: each side's minimum, median and maximum become counters, with the ratio of the
// medians (first over second).

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

class SideBySide {
 public:
  SideBySide(std::string first, std::string second, double unit = 1e3, std::string unitName = "ms",
             std::string ratioName = "ratio")
      : names_{std::move(first), std::move(second)},
        unit_(unit),
        unitName_(std::move(unitName)),
        ratioName_(std::move(ratioName)) {}

  void Add(int side, double seconds) { samples_[side].push_back(seconds); }

  /// Writes the counters: NAME_min_UNIT, NAME_med_UNIT, NAME_max_UNIT for each side, and the
  /// ratio of the medians.
  void Report(benchmark::State& state) {
    double medians[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      auto& v = samples_[side];
      if (v.empty()) return;
      std::sort(v.begin(), v.end());
      medians[side] = v[v.size() / 2];
      const std::string n = names_[side] + "_";
      state.counters[n + "min_" + unitName_] = v.front() * unit_;
      state.counters[n + "med_" + unitName_] = medians[side] * unit_;
      state.counters[n + "max_" + unitName_] = v.back() * unit_;
    }
    if (medians[1] > 0) state.counters[ratioName_] = medians[0] / medians[1];
  }

 private:
  std::string names_[2];
  double unit_;
  std::string unitName_;
  std::string ratioName_;
  std::vector<double> samples_[2];
};

}  // namespace bench
