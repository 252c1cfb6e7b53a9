/*
 * Logs what the OS driver reports as removed beside a store file; finding and deleting happen in
 * the driver.
 */
#include "engine/prefs/stale_temporaries.h"

#include "engine/core/log.h"
#include "engine/os/os_driver.h"

namespace engine {

void RemoveStaleTemporaries(const std::filesystem::path& file) {
  for (const LeftTemporary& t : Os().removeLeftTemporaries(file))
    Log::Info("removed '{}', left by process {} that ended during a save", t.file.string(),
              t.process);
}

}  // namespace engine
