// The page's functions for the phone's screen (exported by name; shell.html's phone script
// and the browser tests call them): the sideways pause, the wake lock's state, and the boxes
// of the buttons that take input. Before the game has started and after it has quit they
// answer as for an empty page.
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "app/web/page_hooks.h"
#include "engine/backend/presentation.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"

namespace {
// The text last handed to the script: it copies it before the next call.
std::string g_boxes;
}  // namespace

using vorlix::web::HookedPage;

extern "C" {

/// The phone is held sideways (1) or upright again (0).
EMSCRIPTEN_KEEPALIVE void vorlix_page_sideways(int sideways) {
  if (HookedPage()) HookedPage()->SetSideways(sideways != 0);
}

/// 1 while the page keeps the screen on (a level in play).
EMSCRIPTEN_KEEPALIVE int vorlix_screen_kept_on() {
  return HookedPage() && HookedPage()->screen().keepingOn() ? 1 : 0;
}

/// The buttons that take input now, as a JSON object: the drawable's size ("width",
/// "height", in the canvas's pixels) and "buttons", each {name, x, y, w, h} in those pixels
/// from the top left.
EMSCRIPTEN_KEEPALIVE const char* vorlix_buttons() {
  nlohmann::json out = {{"width", 0}, {"height", 0}, {"buttons", nlohmann::json::array()}};
  if (HookedPage()) {
    engine::Engine& e = HookedPage()->engine();
    auto* presentation = e.GetSystem<engine::PresentationSystem>();
    auto* ui = e.GetSystem<engine::UIEventSystem>();
    if (presentation && ui && presentation->window()) {
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(presentation->window(), &w, &h);
      out["width"] = w;
      out["height"] = h;
      const engine::GameRect& area = presentation->gameArea();
      for (const auto& b : ui->ButtonsTakingInput(e)) {
        out["buttons"].push_back({{"name", b.button->object().name()},
                                  {"x", area.x + b.min.x},
                                  {"y", area.y + (area.height - b.max.y)},
                                  {"w", b.max.x - b.min.x},
                                  {"h", b.max.y - b.min.y}});
      }
    }
  }
  g_boxes = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return g_boxes.c_str();
}

}  // extern "C"
