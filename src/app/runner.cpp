#include "app/runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>

#include <SDL.h>

#include "app/auto_player.h"
#include "app/engine_setup.h"
#include "core/pref_keys.h"
#include "engine/backend/presentation.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_script.h"
#include "engine/prefs/pref_writer.h"
#include "scenes/scene_list.h"

namespace vorlix {

namespace {

// Process-wide because signals are: the handler can reach nothing else. The frame loop turns
// it into the engine's quit notice.
std::atomic<bool> g_stopRequested{false};

void OnStopSignal(int) {
  g_stopRequested = true;
}

std::filesystem::path DefaultPrefsFile() {
  char* base = SDL_GetPrefPath("Quorvel", "Vorlix");
  if (!base) return {};
  std::filesystem::path p = std::filesystem::path(base) / "prefs.json";
  SDL_free(base);
  return p;
}

/// Writes each requested screenshot at the end of the first frame at or after its time, before
/// the frame is shown, so the picture is the frame of that moment.
class ScreenshotTaker : public engine::EngineSystem {
 public:
  explicit ScreenshotTaker(std::vector<ScreenshotRequest> shots) : shots_(std::move(shots)) {
    std::sort(shots_.begin(), shots_.end(),
              [](const auto& a, const auto& b) { return a.at < b.at; });
  }
  void EndOfFrame(engine::Engine& e) override {
    while (next_ < shots_.size() && shots_[next_].at <= e.time().realtimeSinceStartup + 1e-9) {
      const ScreenshotRequest& shot = shots_[next_++];
      std::string error;
      if (engine::SaveScreenshot(e, shot.file, &error))
        engine::Log::Info("screenshot of {:.3f} s written to '{}'", shot.at, shot.file.string());
      else
        engine::Log::Info("screenshot '{}' not written: {}", shot.file.string(), error);
    }
  }

 private:
  std::vector<ScreenshotRequest> shots_;
  std::size_t next_ = 0;
};

// A first run starts with three lives. The splash scene, which does this when it opens, does
// not exist yet; until it does, a run that opens the game scene does it first, the same way.
void PrepareFirstRun(engine::PrefStore& prefs) {
  namespace keys = Quorvel::ABC::PrefKeys;
  if (prefs.GetInt(keys::kIsFirstTime) > 0) return;
  prefs.SetInt(keys::kLife, 3);
  prefs.SetInt(keys::kVideoCount, 0);
  prefs.SetInt(keys::kBackMain, 0);
}

bool RunIsOver(const engine::Engine& e, const RunOptions& o) {
  if (o.frames && e.time().frameCount >= *o.frames) return true;
  if (o.seconds && e.time().realtimeSinceStartup >= *o.seconds - 1e-9) return true;
  return false;
}

}  // namespace

int RunGame(const RunOptions& options) {
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);

  engine::Engine engine;
  if (options.seed)
    engine.random().Seed(*options.seed);
  else if (options.headless)
    engine.random().Seed(1);
  else
    engine.random().SeedFromClock();

  std::filesystem::path prefsFile =
      options.prefsFile.empty() ? DefaultPrefsFile() : options.prefsFile;
  if (prefsFile.empty())
    engine::Log::Info("no preference folder is available; preferences live in memory only");
  else
    engine.SetPrefs(engine::PrefStore(prefsFile));
  // Saves (at every level start) are written beside the game, so a slow disk never holds up
  // a frame; the engine's shutdown waits for them.
  engine.prefs().WriteInBackground(std::make_shared<engine::PrefWriter>());

  InstallEngineSystems(engine, options.headless, options.width, options.height);
  if (!options.inputEvents.empty())
    engine.AddSystem(
        std::make_unique<engine::InputScriptPlayer>(options.inputEvents, engine::LocateUIObject));

  if (options.autoplay) engine.AddSystem(std::make_unique<AutoPlayer>());
  if (!options.screenshots.empty())
    engine.AddSystem(std::make_unique<ScreenshotTaker>(options.screenshots));

  RegisterScenes(engine);
  const std::string first = options.scene.empty() ? FirstScene(engine) : options.scene;
  if (first == "GamePlay") PrepareFirstRun(engine.prefs());
  engine.LoadScene(first);
  engine.time().targetFrameRate = options.fps;

  const double step = 1.0 / options.fps;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    if (g_stopRequested.exchange(false)) engine.app().Post(engine::Application::Notice::Quit);
    if (options.headless) {
      engine.Frame(step);
    } else {
      // The presentation paces the frame (vsync, or its pacer when vsync is missing).
      auto now = std::chrono::steady_clock::now();
      engine.Frame(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    if (engine.app().quitRequested() || RunIsOver(engine, options)) break;
  }
  engine.Shutdown();
  return 0;
}

}  // namespace vorlix
