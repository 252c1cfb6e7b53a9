#include "engine/os/os_driver.h"

#include <cstdio>
#include <cstdlib>

#include "engine/os/atomic_file.h"
#include "engine/os/cache_folder.h"
#include "engine/os/write_file.h"
#ifdef __EMSCRIPTEN__
#include "engine/os/web_os.h"
#else
#include "engine/os/posix_os.h"
#endif

namespace engine {

namespace {

// The drivers, in the order they are tried: the first available one runs the process. A port
// adds its row (and builds its file only where it compiles: CMakeLists.txt's engine_os).
const OsDriver* const kDrivers[] = {
#ifdef __EMSCRIPTEN__
    &web::kWebOs,
#else
    &posix::kPosixOs,
#endif
};

const OsDriver& Choose() {
  for (const OsDriver* d : kDrivers)
    if (d->available()) return *d;
  // Nothing below the engine can run without one; the log itself writes through it.
  std::fprintf(stderr, "vorlix: no operating-system driver can run here\n");
  std::abort();
}

}  // namespace

const OsDriver& Os() {
  static const OsDriver& chosen = Choose();
  return chosen;
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  return Os().readRegularFile(path, limit);
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  return Os().writeWholeFile(path, bytes, error);
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view data, std::string* why,
                         LinkAtFile atLink) {
  return Os().writeFileAtomically(file, data, why, atLink);
}

std::optional<std::filesystem::path> FinalTarget(const std::filesystem::path& file) {
  return Os().finalTarget(file);
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string* why) {
  return Os().moveAside(file, why);
}

std::optional<std::string> CheckCacheFolder(const std::filesystem::path& folder) {
  return Os().checkCacheFolder(folder);
}

bool OpenCacheFolder(const std::filesystem::path& folder, bool own, std::string* why) {
  return Os().openCacheFolder(folder, own, why);
}

}  // namespace engine
