#pragma once

#include <filesystem>

namespace engine {

/// Removes what processes that are gone left beside `file` (the temporaries of a save they were
/// killed in, the probe of a start-up check; the driver's removeLeftTemporaries, os_driver.h),
/// with a log line each. Those of living processes are left alone.
void RemoveStaleTemporaries(const std::filesystem::path& file);

}  // namespace engine
