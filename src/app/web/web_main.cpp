// The web page's entry: the persistent folder is loaded from the browser's storage, then the
// game starts and the browser's animation frames step it. When the game quits, the page says
// goodbye (the shell's farewell) and the frames stop.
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
// The game's first picture is on the canvas: the loading screen may go.
EM_JS(void, ShowFirstFrame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

void StepFrame() {
  if (g_page && g_page->Frame(emscripten_get_now())) {
    static bool shown = false;
    if (!shown && g_page->frames() > 0) {
      shown = true;
      ShowFirstFrame();
    }
    return;
  }
  emscripten_cancel_main_loop();
  vorlix::web::SetHookedPage(nullptr);
  g_page.reset();
  ShowFarewell();
}

void StartGame() {
  g_page = std::make_unique<vorlix::web::WebPage>(g_folder);
  vorlix::web::SetHookedPage(g_page.get());
  // 0 frames a second: the browser's animation frames, at the display's rate.
  emscripten_set_main_loop(StepFrame, 0, 0);
}

}  // namespace

int main() {
  g_folder = engine::Os().userDataFolder("Quorvel", "Vorlix");
  vorlix::web::MountPersistentFolder(g_folder, StartGame);
  return 0;
}
