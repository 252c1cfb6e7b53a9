#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The engine's random generator, one per engine. Seeded from the clock in windowed runs and
/// from `--seed` (or the test) in headless ones; unseeded, every engine starts from the same
/// fixed seed.
class Random {
 public:
  void Seed(std::uint64_t seed);
  void SeedFromClock();
  /// An integer in [min, max) (max excluded); min when max <= min.
  int Range(int min, int max);
  /// A float in [min, max].
  float Range(float min, float max);
  /// A float in [0, 1].
  float Value();
  std::mt19937_64& generator() { return generator_; }

 private:
  std::mt19937_64 generator_{0x5eed};
};

}  // namespace engine
