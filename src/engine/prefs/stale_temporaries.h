#pragma once

#include <sys/types.h>
#include <filesystem>
#include <string_view>

namespace engine {

/// The process id in the name of a temporary file that a save of the file named `name` leaves
/// while it runs (`NAME.tmp-PID`) or that the start-up check of a store makes
/// (`.NAME.check-PID`); 0 when `entry` is neither.
pid_t TemporaryOwner(std::string_view entry, std::string_view name);

/// Removes the temporary files of `file` (see TemporaryOwner) that processes which are gone
/// left behind (killed mid-save), with a log line each. Those of living processes, and
/// anything that is not a regular file, are left alone.
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace engine
