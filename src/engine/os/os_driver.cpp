#include "engine/os/os_driver.h"

#include "engine/os/atomic_file.h"
#include "engine/os/cache_folder.h"
#include "engine/os/write_file.h"
#ifdef __EMSCRIPTEN__
#include "engine/os/web_os.h"
#else
#include "engine/os/posix_os.h"
#endif

namespace engine {

// One row per build: the page's driver in a page, the POSIX one on the desktop. A port adds its
// row here (and builds its file only where it compiles: CMakeLists.txt's engine_os).
const OsDriver& Os() {
#ifdef __EMSCRIPTEN__
  return web::kWebOs;
#else
  return posix::kPosixOs;
#endif
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  return Os().readRegularFile(path, limit);
}

Result<void> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  return Os().writeWholeFile(path, bytes);
}

Result<void> WriteFileAtomically(const std::filesystem::path& file, std::string_view data,
                                 LinkAtFile atLink) {
  return Os().writeFileAtomically(file, data, atLink);
}

std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& file) {
  return Os().finalTarget(file);
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
  return Os().moveAside(file);
}

Result<void> CheckCacheFolder(const std::filesystem::path& folder) {
  return Os().checkCacheFolder(folder);
}

Result<void> OpenCacheFolder(const std::filesystem::path& folder, bool own) {
  return Os().openCacheFolder(folder, own);
}

}  // namespace engine
