#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "online/board_account.h"
#include "online/progress_protocol.h"

namespace engine {
class PrefStore;
class ServicesProfile;
}  // namespace engine

namespace vorlix::online {

/// Moving a player to another device with a transfer code (server/README.md): the sending
/// device makes a code for its registration, and the device that takes the code becomes that
/// player. What both the command line (`vorlix transfer`) and the leaderboard screen use.
namespace device_transfer {

/// What a device's store and profile become when a code was taken (TakeOver).
struct TakenOver {
  int level = 1;              // the level the merged progress reaches
  std::string playerName;     // the player this device is now
  std::string setAsideKey;    // the profile's key of the former registration; empty: there was none
  std::string setAsideStore;  // the former store's copy; empty: the store had no file
};

/// The device becomes the player of `taken`:
/// - its own registration on `board` (if it had one) moves in the profile to the key
///   "<board> set aside <time>", and its store's values are saved as they were to
///   "<store>.before-transfer-<time>" (nothing is lost; one log line says where);
/// - the store takes the higher progress of the two for each key (the level reached, the
///   marks' union, progress_copy.h), the player's name as the board holds it, and is saved;
/// - the profile's entry for `board` is the player's registration, with the board's copy as
///   confirmed and the merged copy queued when it holds more, and is saved.
/// `stamp` is the time for the set-aside names ("2027-01-03T17-20-05Z").
TakenOver TakeOver(engine::PrefStore& store, engine::ServicesProfile& profile,
                   const std::string& board, const progress_protocol::Taken& taken,
                   const std::string& stamp);

/// The account of a device that took `taken`, with the board's copy as confirmed.
BoardAccount AccountOf(const progress_protocol::Taken& taken);

/// The time now, as set-aside names carry it.
std::string Stamp();

}  // namespace device_transfer
}  // namespace vorlix::online
