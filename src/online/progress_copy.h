#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/result.h"

namespace engine {
class PrefStore;
}  // namespace engine

namespace vorlix::online {

/// The cloud copy of the game's progress: the store's progress keys as one JSON object, as the
/// board keeps it (server/README.md, the cloud copy): the level reached ("LEVEL") and played
/// ("LEVEL_PLAYED"), the level count ("LevelCount"), lives ("Life"), the achievement marks
/// ("Achievement1" ... "Achievement10") and the player's name ("PlayerName"). The window,
/// sound, first-run and ad keys stay on the device. A key the store lacks, or holds out of the
/// board's range (a level of 0, a mark of 7, a name of more than 64 bytes), is not in the copy,
/// so that a copy is always one the board takes.
namespace progress_copy {

/// A copy's version: a whole number from 1 to 2^53 - 1 (exact in the board's numbers).
inline constexpr std::int64_t kVersionMost = (std::int64_t{1} << 53) - 1;
bool IsVersion(const nlohmann::json& n);

/// The copy of `store`'s progress.
nlohmann::json Of(const engine::PrefStore& store);
/// Whether `store` holds no progress of its own yet: none of the level keys and no mark (a
/// fresh store, or one that was set aside as damaged). Lives and the name do not count: the
/// first run makes the lives, and a name alone is no progress.
bool Fresh(const engine::PrefStore& store);
/// The level a copy takes the player to ("LEVEL"), 1 when it has none.
int LevelOf(const nlohmann::json& copy);
/// Done when `copy` is a copy the board would take (an object of the keys above, each in its
/// range); a failure with the reason when it is not.
engine::Result<void> Valid(const nlohmann::json& copy);
/// The higher progress of the two for each key: the higher level, count and lives, the union
/// of the marks; the name is `preferred`'s when it has one, else the other's.
nlohmann::json Merge(const nlohmann::json& preferred, const nlohmann::json& other);
/// Writes every key of `copy` into `store` (keys the copy lacks are left as they are).
void Write(engine::PrefStore& store, const nlohmann::json& copy);

}  // namespace progress_copy
}  // namespace vorlix::online
