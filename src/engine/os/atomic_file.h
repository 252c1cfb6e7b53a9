#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Writes `data` as the whole of `file`, atomically: a temporary file `FILE.tmp-PID` in the same
/// folder (created when missing; the preference store removes such files of dead processes when
/// it opens), flushed, fsynced and closed, renamed over the file, then the folder fsynced,
/// so a crash leaves the old file or the new one. The file is readable and writable by its owner
/// only (0600). False, with the failed step and its reason in
/// `why` ("writing failed: No space left on device"), when it could not. Through the driver of
/// the process (os_driver.h), as is MoveAside.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view data,
                         std::string* why);

/// Moves an unreadable `file` aside, to "FILE.unreadable-YYYYMMDD-HHMMSS" (with a counter, up to
/// 1000, when that exists: an earlier set-aside file is never replaced, not even by a rename
/// racing this one). The new path, or nothing with the reason in `why`.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string* why);

}  // namespace engine
