#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

/// Writes `bytes` as the whole content of `path` (created, or truncated), checking every step:
/// each write, the flush to the disk (for a regular file) and the close. A full disk is an
/// error here, not a short file.
///
/// On failure a regular file that this call made or truncated is removed, so that no partial
/// file is left behind, and a failure comes back with the reason. What the
/// name is stays what it is: a device is written to, never replaced; a FIFO without a reader
/// is refused at once rather than waited for. Folders are not created. Through the driver of the
/// process (os_driver.h).
Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace engine
