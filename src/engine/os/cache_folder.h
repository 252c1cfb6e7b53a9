#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/result.h"

namespace engine {

/// Done when `folder` can serve as a cache folder, else a failure saying why (the driver's
/// checkCacheFolder, os_driver.h).
Result<void> CheckCacheFolder(const std::filesystem::path& folder);

/// Makes `folder` ready for files, or a failure with the reason (the driver's openCacheFolder,
/// os_driver.h): a default folder (`own`) must be the user's own.
Result<void> OpenCacheFolder(const std::filesystem::path& folder, bool own);

}  // namespace engine
