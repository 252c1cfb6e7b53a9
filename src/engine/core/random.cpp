/*
 * Every draw advances one shared generator, so the seed and the order of calls together fix the
 * results.
 */
#include "engine/core/random.h"

#include <chrono>

namespace engine {

void Random::Seed(std::uint64_t seed) {
  generator_.seed(seed);
}

void Random::SeedFromClock() {
  Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // This distribution includes both ends: Range(0, 3) draws from 0 to 2.
  return std::uniform_int_distribution<int>(min, max - 1)(generator_);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(generator_);
}

float Random::Value() {
  return Range(0.f, 1.f);
}

}  // namespace engine
