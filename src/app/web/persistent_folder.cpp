/*
 * Bridges C++ to Emscripten's IDBFS: mounting fills the in-memory folder from IndexedDB, and each
 * later sync copies it the other way. Failures only reach the console.
 */
#include "app/web/persistent_folder.h"

#include <emscripten.h>

namespace vorlix::web {

namespace {

// clang-format off
// `loaded` is the address of a void() function in the module's table.
EM_JS(void, MountIdbfs, (const char* folder, void* loaded), {
  const path = UTF8ToString(folder);
  const done = function(err) {
    if (err) console.warn('vorlix: the stored progress could not be read (' + err + ')');
    // Runs after an error too, so the game still starts when nothing could be read.
    getWasmTableEntry(loaded)();
  };
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, done);
  } catch (err) {
    done(err);
  }
});

EM_JS(void, SyncIdbfs, (), {
  const state = Module.vorlixStore || (Module.vorlixStore = {busy: false, again: false});
  if (state.busy) {
    // A flag, not a count: three calls during a running sync cause one more sync.
    state.again = true;
    return;
  }
  state.busy = true;
  const done = function(err) {
    if (err) console.warn('vorlix: the progress could not be stored (' + err + ')');
    if (state.again) {
      state.again = false;
      // busy stays true through this rerun, so calls made meanwhile set again rather than start a
      // second sync.
      FS.syncfs(false, done);
    } else {
      state.busy = false;
    }
  };
  FS.syncfs(false, done);
});
// clang-format on

}  // namespace

void MountPersistentFolder(const std::filesystem::path& folder, void (*loaded)()) {
  MountIdbfs(folder.c_str(), reinterpret_cast<void*>(loaded));
}

void SyncPersistentFolder() {
  SyncIdbfs();
}

}  // namespace vorlix::web
