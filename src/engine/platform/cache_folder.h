#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The game's own cache folder when none was chosen: `$XDG_CACHE_HOME/vorlix`, else
/// `$HOME/.cache/vorlix`, else the user's runtime folder `$XDG_RUNTIME_DIR/vorlix`; empty when
/// none of these is set. Never a fixed name in a folder others share (such as /tmp), where
/// anyone could have made it first.
std::filesystem::path DefaultCacheFolder();

/// Why `folder` cannot serve as a cache folder, or nothing when it can: an empty name, a file,
/// a folder that takes no files, or (when missing) a parent that is not a folder. Only looks:
/// a missing last component is made later by OpenCacheFolder, never its parents.
std::optional<std::string> CheckCacheFolder(const std::filesystem::path& folder);

/// Makes `folder` ready for files: its last component made (mode 0700) when missing, never its
/// parents (but for a default folder's own parent, the cache home). A default folder
/// (`own`) must then be a real folder of this user's that no one else may write to. False, with
/// the reason in `why`, when it cannot serve.
bool OpenCacheFolder(const std::filesystem::path& folder, bool own, std::string* why);

}  // namespace engine
