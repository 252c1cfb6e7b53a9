#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The one engine-wide random generator. Seeded from the clock in windowed runs and from
/// `--seed` (or the test) in headless ones.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  static void SeedFromClock();
  /// An integer in [min, max) (max excluded); min when max <= min.
  static int Range(int min, int max);
  /// A float in [min, max].
  static float Range(float min, float max);
  /// A float in [0, 1].
  static float Value();
  static std::mt19937_64& generator();
};

}  // namespace engine
