#include "engine/core/random.h"

#include <chrono>

namespace engine {

std::mt19937_64& Random::generator() {
  static std::mt19937_64 gen(0x5eed);
  return gen;
}

void Random::Seed(std::uint64_t seed) {
  generator().seed(seed);
}

void Random::SeedFromClock() {
  Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(generator());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(generator());
}

float Random::Value() {
  return Range(0.f, 1.f);
}

}  // namespace engine
