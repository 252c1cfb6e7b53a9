#include "app/web/page.h"

#include <algorithm>
#include <optional>
#include <string>

#include <SDL.h>
#include <emscripten.h>
#include <fmt/format.h>

#include "app/engine_setup.h"
#include "app/web/persistent_folder.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/os/web_os.h"
#include "engine/platform/application.h"
#include "engine/platform/services_profile.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/ui_event_system.h"
#include "online/board_url.h"
#include "save/pref_keys.h"
#include "scenes/scene_list.h"

namespace vorlix::web {

namespace {

// clang-format off
// A coarse pointer is a finger: the phone build's rule for touches holds there.
EM_JS(int, CoarsePointer, (), {
  return window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});
EM_JS(void, SetTextEntry, (int on), {
  if (Module.setTextEntry) Module.setTextEntry(on !== 0);
});
// folder_store.js: asks the browser to keep the site's storage (once a visit).
EM_JS(void, KeepStorage, (const char* why), {
  if (Module.vorlixKeepStorage) Module.vorlixKeepStorage(UTF8ToString(why));
});
// A parameter of the page's address as UTF-8 in `into` (when it has room): its length, or -1
// when the address has none.
EM_JS(int, AddressParameter, (const char* name, char* into, int room), {
  let value = null;
  try {
    value = new URLSearchParams(location.search).get(UTF8ToString(name));
  } catch (err) {
    value = null;
  }
  if (value === null) return -1;
  const bytes = new TextEncoder().encode(value);
  if (bytes.length <= room) HEAPU8.set(bytes, into);
  return bytes.length;
});
// clang-format on

constexpr int kLongestParameter = 2048;

// The page's `board` parameter (`?board=http://127.0.0.1:8787`), the desktop's `--board`: an
// online board for the game services, checked by the same rule. A bad one is logged and the
// game services are the local profile, since a page has no command line to refuse.
engine::StandInOptions PlatformOptions() {
  engine::StandInOptions options;
  std::string value(kLongestParameter, '\0');
  const int length = AddressParameter("board", value.data(), kLongestParameter);
  if (length < 0) return options;
  engine::Result<std::string> url = engine::Fail("it is longer than {} bytes", kLongestParameter);
  if (length <= kLongestParameter) {
    value.resize(static_cast<std::size_t>(length));
    url = online::CheckBoardUrl(value);
  }
  if (url) {
    options.board = *url;
  } else {
    // Only what the rule found, not the text: the address is anyone's to write.
    engine::Log::Warn(
        "page: the board in the page's address is not a board address ({}); the "
        "game services are the local profile",
        url.error());
  }
  return options;
}

// The longest frame the game is told about: a tab coming back after minutes asleep resumes
// where it was instead of stepping the whole absence at once.
constexpr double kLongestFrameSeconds = 0.25;

}  // namespace

WebPage::WebPage(const std::filesystem::path& folder)
    : prefsFile_(folder / "prefs.json"),
      servicesFile_(engine::ServicesFileBeside(prefsFile_)),
      mirror_(prefsFile_, servicesFile_) {
  // Before the store is read: the mirror's copy replaces the folder's when it is newer.
  const bool restored = mirror_.Restore();
  // The page is the display: named, so that the presentation does not look for a desktop
  // session.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
  engine_.random().SeedFromClock();
  engine_.SetPrefs(engine::PrefStore(folder / "prefs.json"));
  InstallEngineSystems(engine_, /*headless=*/false, 540, 960, /*draw=*/true, PlatformOptions(),
                       std::nullopt);
  engine_.input().SetMobilePlatform(CoarsePointer() != 0);
  RegisterScenes(engine_);
  engine_.LoadScene(FirstScene(engine_));
  // What the start wrote (a store moved aside, say) is stored after the first frame.
  savedChanges_ = engine_.prefs().changes();
  if (restored) SyncPersistentFolder();
  AskToKeepOnceWon();
}

void WebPage::SaveChangedStore() {
  engine::PrefStore& prefs = engine_.prefs();
  if (prefs.changes() == savedChanges_) return;
  savedChanges_ = prefs.changes();
  prefs.Save();
}

void WebPage::StoreChanges() {
  if (engine::web::FileChanges() == fileChanges_) return;
  mirror_.Record();
  // The generation file the mirror just wrote goes with this store: counted as seen, or every
  // store would bring on the next.
  fileChanges_ = engine::web::FileChanges();
  SyncPersistentFolder();
  AskToKeepOnceWon();
}

void WebPage::AskToKeepOnceWon() {
  // Worth keeping from the first level won on: a browser short of room may otherwise clear
  // the site's storage (some do after days without a visit).
  if (keepAsked_ || engine_.prefs().GetInt(Quorvel::ABC::PrefKeys::kLevel, 1) <= 1) return;
  keepAsked_ = true;
  KeepStorage("a level won");
}

bool WebPage::Frame(double nowMs) {
  if (over_) return false;
  // A hidden page is paused: its time stands still (a browser may still give it frames).
  if (paused()) return true;
  if (!gate_.Step(nowMs, engine_.time().targetFrameRate)) return true;
  const double delta =
      lastMs_ < 0 ? 0.0 : std::min((nowMs - lastMs_) / 1000.0, kLongestFrameSeconds);
  lastMs_ = nowMs;
  const double start = emscripten_get_now();
  engine_.Frame(delta);
  frameMs_ += emscripten_get_now() - start;
  ++frames_;
  FollowTextFocus();
  screen_.Follow(engine_, paused());
  SaveChangedStore();
  if (engine_.app().quitRequested()) {
    engine_.Shutdown();
    over_ = true;
  }
  StoreChanges();
  return !over_;
}

void WebPage::MoveAway(bool store) {
  if (over_) return;
  engine_.Shutdown();
  over_ = true;
  if (store) StoreChanges();
}

void WebPage::FollowTextFocus() {
  const auto* ui = engine_.GetSystem<engine::UIEventSystem>();
  const bool focus = ui && ui->focusedField() != nullptr;
  if (focus == textFocus_) return;
  textFocus_ = focus;
  SetTextEntry(focus ? 1 : 0);
}

void WebPage::SetHidden(bool hidden) {
  // pagehide follows visibilitychange when a tab closes: the game hears each change once.
  if (over_ || hidden == hidden_) return;
  const bool was = paused();
  hidden_ = hidden;
  PauseFollows(was);
  if (hidden) {
    engine_.prefs().Save();
    engine_.prefs().Flush();
    savedChanges_ = engine_.prefs().changes();
    StoreChanges();
  }
}

void WebPage::SetSideways(bool sideways) {
  if (over_ || sideways == sideways_) return;
  const bool was = paused();
  sideways_ = sideways;
  PauseFollows(was);
}

void WebPage::PauseFollows(bool was) {
  if (paused() == was) return;
  // Delivered at once, not posted: a paused page gets no frame to deliver it in.
  engine_.NotifyPause(paused());
  // The first frame after the return steps no time: the absence is not played.
  if (!paused()) lastMs_ = -1;
  screen_.Follow(engine_, paused());
}

void WebPage::Back() {
  if (over_) return;
  // The stand-ins' screens stand for other apps on top: Back closes them, as on a phone.
  for (const char* close : {"shareCloseButton", "servicesCloseButton", "adCloseButton"}) {
    if (const auto at = engine::LocateUIObject(engine_, close)) {
      engine_.input().InjectTap(*at);
      return;
    }
  }
  // Down and up at once: the release waits for the next frame, so the key is held for one.
  engine_.input().InjectKey(engine::Key::Escape, true);
  engine_.input().InjectKey(engine::Key::Escape, false);
}

}  // namespace vorlix::web
