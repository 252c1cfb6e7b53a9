#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

namespace vorlix_test {

/// Makes `path` a character device like the null device (1, 3): a private stand-in for
/// /dev/null that a test may watch without touching the real one. False where nodes cannot be
/// made (no privilege).
inline bool MakeNullDevice(const std::filesystem::path& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

}  // namespace vorlix_test
