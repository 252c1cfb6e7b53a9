// The web page's entry: once this tab may play the store (one tab at a time: one_tab.js), the
// persistent folder is loaded from the browser's storage, then the game starts and the
// browser's animation frames step it. When the game quits, the page says goodbye (the shell's
// farewell) and the frames stop; when another tab takes it over, it stops the same way and
// the tab says it was moved.
#include <filesystem>
#include <memory>

#include <emscripten.h>

#include "app/web/page.h"
#include "app/web/page_hooks.h"
#include "app/web/persistent_folder.h"
#include "engine/os/os_driver.h"

namespace {

// The data folder of the web driver, which the browser keeps.
std::filesystem::path g_folder;
std::unique_ptr<vorlix::web::WebPage> g_page;

// clang-format off
EM_JS(void, ShowFarewell, (), {
  if (Module.onGameQuit) Module.onGameQuit();
});
// `start` (a void() function in the module's table) runs once this tab holds the store at
// `store`.
EM_JS(void, AwaitOnlyTab, (const char* store, void* start), {
  Module.vorlixOneTab('vorlix:' + UTF8ToString(store), function() { getWasmTableEntry(start)(); });
});
// The game's first picture is on the canvas: the loading screen may go.
EM_JS(void, ShowFirstFrame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

void EndGame() {
  emscripten_cancel_main_loop();
  vorlix::web::SetHookedPage(nullptr);
  g_page.reset();
}

void StepFrame() {
  if (g_page && g_page->Frame(emscripten_get_now())) {
    static bool shown = false;
    if (!shown && g_page->frames() > 0) {
      shown = true;
      ShowFirstFrame();
    }
    return;
  }
  EndGame();
  ShowFarewell();
}

void StartGame() {
  g_page = std::make_unique<vorlix::web::WebPage>(g_folder);
  vorlix::web::SetHookedPage(g_page.get());
  // 0 frames a second: the browser's animation frames, at the display's rate.
  emscripten_set_main_loop(StepFrame, 0, 0);
}

void LoadAndStart() {
  vorlix::web::MountPersistentFolder(g_folder, StartGame);
}

}  // namespace

extern "C" {

/// Another tab takes the game over: 1 when a game was playing here and is stopped (its last
/// changes stored when `store` is 1), 0 when there was none.
EMSCRIPTEN_KEEPALIVE int vorlix_move_away(int store) {
  if (!g_page) return 0;
  g_page->MoveAway(store != 0);
  EndGame();
  return 1;
}

}  // extern "C"

int main() {
  g_folder = engine::Os().userDataFolder("Quorvel", "Vorlix");
  AwaitOnlyTab((g_folder / "prefs.json").c_str(), reinterpret_cast<void*>(LoadAndStart));
  return 0;
}
