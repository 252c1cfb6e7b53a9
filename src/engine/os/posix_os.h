#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/os/os_driver.h"
#include "engine/os/read_file.h"

/// The POSIX driver's pieces (Linux and the other desktops): the table of os_driver.h made of
/// them is `kPosixOs`. Their contracts are those of the driver's entries. The file pieces
/// (read_file.cpp, write_file.cpp, atomic_file.cpp, replaceable_file.cpp, append_file.cpp, and
/// the cache folder's checks in cache_folder.cpp) ask only for what the web page's file system
/// has too, and its driver (web_os.cpp) uses them; posix_os.cpp and posix_fonts.cpp are the
/// desktop's alone.
namespace engine::posix {

extern const OsDriver kPosixOs;

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);
Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
Result<void> WriteFileAtomically(const std::filesystem::path& file, std::string_view data,
                                 LinkAtFile atLink);
std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& file);
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file);
/// MoveAside's naming and counting, over the system's rename that never replaces:
/// `renameNoReplace` moves `from` to `to` only when nothing is at `to`, false with errno set
/// otherwise (EEXIST when something is). MoveAside is this over renameat2 (or a hard link).
Result<std::filesystem::path> MoveAsideBy(const std::filesystem::path& file,
                                          bool (*renameNoReplace)(const std::filesystem::path& from,
                                                                  const std::filesystem::path& to));

std::vector<LeftTemporary> RemoveLeftTemporaries(const std::filesystem::path& file);
std::size_t LongestReplaceableName();
Result<void> CheckReplaceableFile(const std::filesystem::path& file, std::size_t maxBytes,
                                  std::string_view what);
DefaultFonts FindDefaultFonts();

std::filesystem::path CacheFolder(const char* application);
Result<void> CheckCacheFolder(const std::filesystem::path& folder);
Result<void> OpenCacheFolder(const std::filesystem::path& folder, bool own);

FileLock LockFile(const std::filesystem::path& file);
FileLock LockExistingFile(const std::filesystem::path& file);
void UnlockFile(int token);

Result<std::FILE*> OpenAppendFile(const std::filesystem::path& path);

/// Writes all of `data` to `fd`, again after an interrupted write; false with errno set.
bool WriteAll(int fd, std::string_view data);
/// "a folder", "a FIFO", "a character device", ... for the `st_mode` of a stat.
const char* FileKindName(unsigned mode);

}  // namespace engine::posix
