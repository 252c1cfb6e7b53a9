/*
 * Converts ad fill modes to their option words and back; both functions must use the same
 * spellings for a name to survive the round trip.
 */
#include "engine/platform/ad_fill.h"

namespace engine {

std::optional<AdFill> AdFillFromName(std::string_view name) {
  if (name == "on") return AdFill::On;
  if (name == "off") return AdFill::Off;
  if (name == "fail") return AdFill::Fail;
  if (name == "slow") return AdFill::Slow;
  // Matching is exact and case-sensitive: "On" gives nullopt.
  return std::nullopt;
}

const char* AdFillName(AdFill fill) {
  switch (fill) {
    case AdFill::On:
      return "on";
    case AdFill::Off:
      return "off";
    case AdFill::Fail:
      return "fail";
    case AdFill::Slow:
      return "slow";
  }
  return "?";
}

}  // namespace engine
