/*
 * Maps linear progress t to eased progress for a chosen curve, and converts curves to and from
 * their names. Evaluate settles the special cases first (clamping, the Flash family, exact end
 * points) and hands what is left to Inner, which picks the helper for the curve's family. The
 * helpers therefore count on 0 < t < 1 and need not be exact at the ends. Nothing here keeps state
 * between calls, and the name table is constant.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.f;
constexpr float kElasticPeriod = 0.3f;
// Measured in the doubled time of each half, so one swing takes 0.225 of the whole tween.
constexpr float kInOutElasticPeriod = 0.45f;

// Table order; the names are also the text form of the level records.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",         "Linear",          "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",       "InOutQuad",       "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",      "InOutQuart",      "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",       "InOutExpo",       "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic",    "InOutElastic",    "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",     "InOutBounce",     "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
    "INTERNAL_Zero", "INTERNAL_Custom",
};

// Four parabolas of equal steepness. As n = d * d, the first reaches 1 at t = 1/d; each later one
// is centred between its two contact points and raised so that it is 1 at both. The second, for
// example, is 0.75 at t = 1.5/d and 0.75 + n * (0.5/d)^2 = 1 at its ends. The curve touches 1 but
// does not pass it.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitude 1, so the phase shift is a quarter period.
float InElastic(float t, float p) {
  // With this shift the sine is -1 at u = 0, so the curve arrives at 1 when t = 1.
  const float s = p / 4.f;
  const float u = t - 1.f;
  return -(std::exp2(10.f * u) * std::sin((u - s) * 2.f * kPi / p));
}

float OutElastic(float t, float p) {
  // The mirror image of InElastic, 1 - InElastic(1 - t): the swing starts at full size and dies
  // out around 1.
  const float s = p / 4.f;
  return std::exp2(-10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
}

// Shapes one step; x is the height fraction before easing, so a falling step runs the same shape
// backwards.
float FlashShape(Ease ease, float x) {
  switch (ease) {
    case Ease::InFlash:
      return x * x;
    case Ease::OutFlash:
      return 1.f - (1.f - x) * (1.f - x);
    case Ease::InOutFlash:
      return x < 0.5f ? 2.f * x * x : 1.f - 2.f * (1.f - x) * (1.f - x);
    default:
      return x;
  }
}

// N steps, rising on odd steps and falling on even ones; the power P weights the step heights
// (P < 0: later steps higher, P > 0: later steps lower plus the remainder of a fractional N).
float FlashCurve(Ease ease, float t, FlashParams params) {
  const float n_flashes = params.flashes > 0.f ? params.flashes : 1.f;
  const float power = std::clamp(params.power, -1.f, 1.f);
  const float tn = t * n_flashes;
  // Steps count from 1. A t exactly on a boundary belongs to the step that ends there: with N = 2
  // and t = 1, k = 2 and u = 1, so the falling step finishes at 0. The max puts t = 0 in step 1.
  const int k = std::max(1, static_cast<int>(std::ceil(tn)));
  const float u = tn - static_cast<float>(k - 1);
  const bool rising = k % 2 == 1;
  const float r = FlashShape(ease, rising ? u : 1.f - u);
  if (power == 0.f) return std::min(r, 1.f);

  const int n = static_cast<int>(std::floor(n_flashes));
  const bool n_odd = n % 2 == 1;
  // j is the step number used as weight. With an even N a rising step takes the number of the fall
  // after it, so both share one peak: for N = 4 and P = -1, steps 1 and 2 peak at 2/4 and steps 3
  // and 4 at 4/4.
  const int j = ((rising && !n_odd) || (!rising && n_odd)) ? k + 1 : k;
  const float jf = static_cast<float>(j);
  float y;
  if (power < 0.f) {
    y = r + -power * (r * jf / n_flashes - r);
  } else {
    // phi is 0 for a whole even N and 1 for a whole odd N; in between, N = 2.5 gives 0.5 and N =
    // 3.25 gives 0.75.
    float phi = n_flashes - static_cast<float>(n);
    if (n_odd) phi = 1.f - phi;
    y = r + power * (r * (n_flashes - jf) / n_flashes - r) + phi * jf / n_flashes;
  }
  // A fractional N can push the weight above 1: OutFlash with N = 2.5 and P = -1 has r = 0.75 and
  // j = 4 at t = 1, which makes 1.2 before this cap.
  return std::min(y, 1.f);
}

// The powers of t: Quad, Cubic, Quart and Quint (0 < t < 1).
float PowerCurve(Ease ease, float t) {
  switch (ease) {
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.f);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.f;
      // u is negative here, so an odd power is added to 1, while the even power of OutQuart is
      // subtracted from it.
      return u * u * u + 1.f;
    }
    case Ease::InOutCubic: {
      // The factor 4 makes this half end at 0.5, where the other half begins; Quart and Quint need
      // 8 and 16 for the same join.
      if (t < 0.5f) return 4.f * t * t * t;
      const float u = 2.f - 2.f * t;
      return 1.f - u * u * u / 2.f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.f;
      return 1.f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.f * t * t * t * t;
      const float u = 2.f - 2.f * t;
      return 1.f - u * u * u * u / 2.f;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.f;
      return u * u * u * u * u + 1.f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.f * t * t * t * t * t;
      const float u = 2.f - 2.f * t;
      return 1.f - u * u * u * u * u / 2.f;
    }
    default:
      return t;
  }
}

// The curves of a function: Sine, Expo and Circ (0 < t < 1).
float FunctionCurve(Ease ease, float t) {
  switch (ease) {
    case Ease::InSine:
      return 1.f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.f);
    case Ease::InExpo:
      return std::exp2(10.f * (t - 1.f));
    case Ease::OutExpo:
      return 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo:
      // Both halves give 0.5 at t = 0.5, where the exponents are 0.
      return t < 0.5f ? 0.5f * std::exp2(20.f * t - 10.f)
                      : 0.5f * (2.f - std::exp2(-20.f * t + 10.f));
    case Ease::InCirc:
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.f;
      return std::sqrt(1.f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) return (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f;
      const float u = 2.f * t - 2.f;
      return (std::sqrt(1.f - u * u) + 1.f) / 2.f;
    }
    default:
      return t;
  }
}

// The curves that go beyond their ends: Elastic, Back and Bounce (0 < t < 1).
float OvershootCurve(Ease ease, float t) {
  switch (ease) {
    case Ease::InElastic:
      return InElastic(t, kElasticPeriod);
    case Ease::OutElastic:
      return OutElastic(t, kElasticPeriod);
    case Ease::InOutElastic:
      return t < 0.5f ? 0.5f * InElastic(2.f * t, kInOutElasticPeriod)
                      : 0.5f * OutElastic(2.f * t - 1.f, kInOutElasticPeriod) + 0.5f;
    case Ease::InBack: {
      constexpr float s = kBackOvershoot;
      // Negative while t < s / (s + 1), about 0.63; the lowest point is about -0.1, near t = 0.42.
      return t * t * ((s + 1.f) * t - s);
    }
    case Ease::OutBack: {
      constexpr float s = kBackOvershoot;
      const float u = t - 1.f;
      return u * u * ((s + 1.f) * u + s) + 1.f;
    }
    case Ease::InOutBack: {
      // The halves are scaled by 0.5, which would also halve the overshoot; the larger s keeps it
      // at about 0.1.
      constexpr float s = kBackOvershoot * 1.525f;
      if (t < 0.5f) {
        const float u = 2.f * t;
        return 0.5f * (u * u * ((s + 1.f) * u - s));
      }
      const float u = 2.f * t - 2.f;
      return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
    }
    case Ease::InBounce:
      // The In form is the Out form turned about the centre; InOutBounce joins a half-size copy of
      // each at 0.5.
      return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.f - OutBounce(1.f - 2.f * t))
                      : 0.5f * OutBounce(2.f * t - 1.f) + 0.5f;
    default:
      return t;
  }
}

// The curve between the fixed end points (0 < t < 1).
float Inner(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
    case Ease::INTERNAL_Custom:
      return t;
    case Ease::Unset:
      return PowerCurve(Ease::OutQuad, t);
    case Ease::InQuad:
    case Ease::OutQuad:
    case Ease::InOutQuad:
    case Ease::InCubic:
    case Ease::OutCubic:
    case Ease::InOutCubic:
    case Ease::InQuart:
    case Ease::OutQuart:
    case Ease::InOutQuart:
    case Ease::InQuint:
    case Ease::OutQuint:
    case Ease::InOutQuint:
      return PowerCurve(ease, t);
    case Ease::InSine:
    case Ease::OutSine:
    case Ease::InOutSine:
    case Ease::InExpo:
    case Ease::OutExpo:
    case Ease::InOutExpo:
    case Ease::InCirc:
    case Ease::OutCirc:
    case Ease::InOutCirc:
      return FunctionCurve(ease, t);
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
    case Ease::InBounce:
    case Ease::OutBounce:
    case Ease::InOutBounce:
      return OvershootCurve(ease, t);
    case Ease::INTERNAL_Zero:
      return 1.f;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return FlashCurve(ease, t, {});
  }
  // Reached only by a value that is not an entry of Ease, which then behaves as Linear.
  return t;
}

bool IsFlash(Ease ease) {
  return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash ||
         ease == Ease::InOutFlash;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  return Evaluate(ease, t, FlashParams{});
}

float Evaluate(Ease ease, float t, FlashParams flash) {
  // Comes before the end-point checks because this curve is 1 even at t = 0.
  if (ease == Ease::INTERNAL_Zero) return 1.f;
  // NaN counts as the start, so a broken duration never spreads NaN into a transform.
  if (!(t > 0.f)) t = 0.f;
  if (t > 1.f) t = 1.f;
  // Flash curves skip the fixed end points below, since their parameters decide where they end:
  // two flashes at power 0 finish at 0, not 1.
  if (IsFlash(ease)) return FlashCurve(ease, t, flash);
  // Some formulas only come close at the ends: InExpo would give 2^-10 at t = 0 and OutExpo 1 -
  // 2^-10 at t = 1. Returning the ends directly lets a tween land exactly on its target.
  if (t == 0.f) return 0.f;
  if (t == 1.f) return 1.f;
  return Inner(ease, t);
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<int>(ease);
  // An Ease cast from a stored number can hold any int, so both bounds are checked before
  // indexing.
  if (i < 0 || i >= kEaseCount) return "";
  return kNames[static_cast<std::size_t>(i)];
}

std::optional<Ease> EaseFromName(std::string_view name) {
  // The table index is the enum value, so kNames must stay in the order of Ease for names to
  // convert back to the same entry.
  for (int i = 0; i < kEaseCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace engine
