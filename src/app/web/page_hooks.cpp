// The functions the page's script calls (exported by name; window.vorlix wraps them, see
// shell.html). Before the game has started and after it has quit they answer as for an empty
// page: no scene, no values, nothing shown, nothing pressed.
#include "app/web/page_hooks.h"

#include <string>
#include <vector>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "engine/backend/ui_locator.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_state.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"

namespace vorlix::web {

namespace {
WebPage* g_page = nullptr;
// The text last handed to the script: it copies it before the next call.
std::string g_answer;
}  // namespace

void SetHookedPage(WebPage* page) {
  g_page = page;
}

WebPage* HookedPage() {
  return g_page;
}

}  // namespace vorlix::web

using vorlix::web::g_answer;
using vorlix::web::HookedPage;

extern "C" {

/// The loaded scene's name ("" before the start).
EMSCRIPTEN_KEEPALIVE const char* vorlix_scene() {
  g_answer = HookedPage() ? HookedPage()->engine().sceneName() : std::string();
  return g_answer.c_str();
}

/// The store's values as a JSON object (numbers and strings).
EMSCRIPTEN_KEEPALIVE const char* vorlix_prefs() {
  nlohmann::json out = nlohmann::json::object();
  if (HookedPage())
    for (const auto& [key, value] : HookedPage()->engine().prefs().values())
      std::visit([&, &key = key](const auto& v) { out[key] = v; }, value);
  g_answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return g_answer.c_str();
}

/// 1 when an active UI object (or sprite) of that name is shown.
EMSCRIPTEN_KEEPALIVE int vorlix_active(const char* name) {
  if (!HookedPage() || !name) return 0;
  return engine::LocateUIObject(HookedPage()->engine(), name).has_value() ? 1 : 0;
}

/// A tap at the centre of the named active object, as an input script's `press`; 0 when
/// there is none.
EMSCRIPTEN_KEEPALIVE int vorlix_press(const char* name) {
  if (!HookedPage() || !name) return 0;
  engine::Engine& e = HookedPage()->engine();
  const auto at = engine::LocateUIObject(e, name);
  if (!at) return 0;
  e.input().InjectTap(*at);
  return 1;
}

/// The texts shown under the named object (an active one), in the order of the hierarchy, as
/// a JSON array of strings; empty when none of that name is active.
EMSCRIPTEN_KEEPALIVE const char* vorlix_texts(const char* name) {
  nlohmann::json out = nlohmann::json::array();
  engine::SceneObject* root = HookedPage() && name ? HookedPage()->engine().Find(name) : nullptr;
  if (root) {
    std::vector<engine::Text*> texts;
    root->GetComponentsInChildren(texts);
    for (const engine::Text* t : texts) out.push_back(t->text());
  }
  g_answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return g_answer.c_str();
}

/// Text typed into the page's text entry, given to the game as typed text (UTF-8).
EMSCRIPTEN_KEEPALIVE void vorlix_text(const char* utf8) {
  if (HookedPage() && utf8 && *utf8) HookedPage()->engine().input().InjectText(utf8);
}

/// The frames stepped and the milliseconds spent in them, as JSON (for the benchmark).
EMSCRIPTEN_KEEPALIVE const char* vorlix_frame_stats() {
  const vorlix::web::WebPage* page = HookedPage();
  g_answer =
      nlohmann::json{{"frames", page ? page->frames() : 0}, {"ms", page ? page->frameMs() : 0.0}}
          .dump();
  return g_answer.c_str();
}

/// The browser's back button or gesture.
EMSCRIPTEN_KEEPALIVE void vorlix_back() {
  if (HookedPage()) HookedPage()->Back();
}

/// 1 while the page is hidden and the game paused.
EMSCRIPTEN_KEEPALIVE int vorlix_paused() {
  return HookedPage() && HookedPage()->hidden() ? 1 : 0;
}

/// The page was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void vorlix_page_hidden(int hidden) {
  if (HookedPage()) HookedPage()->SetHidden(hidden != 0);
}

}  // extern "C"
