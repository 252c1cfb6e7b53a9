#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// The ease curves, numbered as stored in level records (the number is part of the saved and
/// printed form, so the order never changes).
enum class Ease {
  Unset,  // evaluated exactly as OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  INTERNAL_Zero,    // always the end value
  INTERNAL_Custom,  // linear here; a tween with a custom curve uses that curve instead
};

/// Number of entries of `Ease`.
inline constexpr int kEaseCount = 38;

/// Overshoot of the Back curves (InOutBack uses it times 1.525).
inline constexpr float kBackOvershoot = 1.70158f;

/// Parameters of the Flash family: `flashes` steps (N > 0) and `power` P in [-1, 1]. P = 0 keeps
/// every step full height; P < 0 makes the steps grow, P > 0 makes them shrink. The defaults give
/// one rise from 0 to 1.
struct FlashParams {
  float flashes = 1.f;
  float power = 0.f;
};

/// The eased progress of `t` in [0, 1] (t outside is clamped). Every curve gives exactly 0 at
/// t = 0 and exactly 1 at t = 1, except INTERNAL_Zero (always 1) and Flash curves whose
/// parameters end them elsewhere. Flash curves use the default FlashParams.
float Evaluate(Ease ease, float t);
/// As above, with the Flash family's parameters (ignored by the other curves).
float Evaluate(Ease ease, float t, FlashParams flash);

/// The entry's name as written in the table ("InOutBack"); "" for a value out of range.
std::string_view EaseName(Ease ease);
/// The entry of that exact name (case-sensitive), or nothing.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
