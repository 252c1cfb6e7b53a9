#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// How the house ad network answers loads (`--ads on|off|fail|slow`).
enum class AdFill {
  On,    // fills after HouseAdNetwork::Settings::loadDelay
  Off,   // every load fails at once (next frame) with "ads disabled"
  Fail,  // every load fails after HouseAdNetwork::Settings::loadDelay with "no fill"
  Slow   // fills after HouseAdNetwork::Settings::slowLoadDelay
};

/// Parses "on", "off", "fail", "slow"; nothing for anything else.
std::optional<AdFill> AdFillFromName(std::string_view name);
const char* AdFillName(AdFill fill);

}  // namespace engine
