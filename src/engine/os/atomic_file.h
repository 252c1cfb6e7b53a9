#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

/// The file a symbolic link at `file` leads to, through links to links (at most 40, the
/// system's own bound), whether or not that file exists yet; `file` itself when it is no link.
/// Nothing, with errno set, for a loop or an unreadable link. Through the driver of the
/// process (os_driver.h), as are WriteFileAtomically and MoveAside.
std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& file);

/// What a write does when the file's name is a symbolic link.
enum class LinkAtFile {
  Follow,   // the link's target is written and the link stays (a store the player linked)
  Replace,  // the link itself is replaced by the file (a name in a folder others could reach)
};

/// Writes `data` as the whole of `file`, atomically: a temporary file `FILE.tmp-PID` in the same
/// folder (created when missing; the kept files remove such files of dead processes when they
/// open), made afresh and private (mode 0600, never through a link or onto an existing file:
/// an earlier name is removed first), flushed, fsynced and closed, given the mode of the file
/// it replaces, renamed over the file, then the folder fsynced, so a crash leaves the old file
/// or the new one. A failure, with the failed step and its reason ("writing failed: No space
/// left on device"), when it could not.
Result<void> WriteFileAtomically(const std::filesystem::path& file, std::string_view data,
                                 LinkAtFile atLink = LinkAtFile::Follow);

/// Moves an unreadable `file` aside, to "FILE.unreadable-YYYYMMDD-HHMMSS" in UTC (with a counter,
/// up to 1000, when that exists: an earlier set-aside file is never replaced, not even by a rename
/// racing this one). The new path, or a failure with the reason.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file);

}  // namespace engine
