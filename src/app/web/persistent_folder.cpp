#include "app/web/persistent_folder.h"

#include <emscripten.h>

namespace vorlix::web {

namespace {

// clang-format off
// `loaded` is the address of a void() function in the module's table.
EM_JS(void, MountIdbfs, (const char* folder, void* loaded), {
  const path = UTF8ToString(folder);
  Module.vorlixStore.folder = path;
  const done = function(err) {
    if (err) console.warn('vorlix: the stored progress could not be read (' + err + ')');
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

// The page's own store (folder_store.js), which says when the browser refuses.
EM_JS(void, SyncIdbfs, (), {
  Module.vorlixStoreFolder();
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
