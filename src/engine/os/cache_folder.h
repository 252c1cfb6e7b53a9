#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Why `folder` cannot serve as a cache folder, or nothing when it can (the driver's
/// checkCacheFolder, os_driver.h).
std::optional<std::string> CheckCacheFolder(const std::filesystem::path& folder);

/// Makes `folder` ready for files, or false with the reason in `why` (the driver's
/// openCacheFolder, os_driver.h): a default folder (`own`) must be the user's own.
bool OpenCacheFolder(const std::filesystem::path& folder, bool own, std::string* why);

}  // namespace engine
