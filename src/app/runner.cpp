#include "app/runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>

#include "app/auto_player.h"
#include "app/engine_setup.h"
#include "engine/backend/presentation.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_script.h"
#include "engine/os/os_driver.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/pref_writer.h"
#include "scenes/scene_list.h"

namespace vorlix {

namespace {

// Process-wide because signals are: the handler can reach nothing else. The frame loop turns
// it into the engine's quit notice, and the run's exit status into 128 + the signal's number.
std::atomic<int> g_stopSignal{0};

void OnStopSignal(int signal) {
  g_stopSignal = signal;
}

std::filesystem::path DefaultPrefsFile() {
  const std::filesystem::path folder = engine::Os().userDataFolder("Quorvel", "Vorlix");
  return folder.empty() ? folder : folder / "prefs.json";
}

/// Writes each requested screenshot at the end of the first frame at or after its time, before
/// the frame is shown, so the picture is the frame of that moment. A screenshot that could not
/// be written, or whose moment the run never reached, is said once as an error (it fails the
/// run).
class ScreenshotTaker : public engine::EngineSystem {
 public:
  explicit ScreenshotTaker(std::vector<ScreenshotRequest> shots) : shots_(std::move(shots)) {
    std::stable_sort(shots_.begin(), shots_.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
  }
  void EndOfFrame(engine::Engine& e) override {
    while (next_ < shots_.size() && shots_[next_].at <= e.time().realtimeSinceStartup + 1e-9) {
      const ScreenshotRequest& shot = shots_[next_++];
      if (engine::Result<void> saved = engine::SaveScreenshot(e, shot.file); saved)
        engine::Log::Info("screenshot of {:.3f} s written to '{}'", shot.at, shot.file.string());
      else
        engine::Log::Error("screenshot '{}' not written: {}", shot.file.string(), saved.error());
    }
  }
  /// Says which screenshots were never taken.
  void Finish(const engine::Engine& e) {
    for (; next_ < shots_.size(); ++next_) {
      engine::Log::Error("screenshot '{}' not written: the run ended at {:.3f} s, before {:.3f} s",
                         shots_[next_].file.string(), e.time().realtimeSinceStartup,
                         shots_[next_].at);
    }
  }

 private:
  std::vector<ScreenshotRequest> shots_;
  std::size_t next_ = 0;
};

/// Calls a function at the end of every frame (RunGame's watcher).
class FrameWatcher : public engine::EngineSystem {
 public:
  explicit FrameWatcher(std::function<void(engine::Engine&)> f) : f_(std::move(f)) {}
  void EndOfFrame(engine::Engine& e) override { f_(e); }

 private:
  std::function<void(engine::Engine&)> f_;
};

bool RunIsOver(const engine::Engine& e, const RunOptions& o) {
  if (o.frames && e.time().frameCount >= *o.frames) return true;
  if (o.seconds && e.time().realtimeSinceStartup >= *o.seconds - 1e-9) return true;
  return false;
}

void SeedRandom(engine::Engine& engine, const RunOptions& options) {
  if (options.seed)
    engine.random().Seed(*options.seed);
  else if (options.headless)
    engine.random().Seed(1);
  else
    engine.random().SeedFromClock();
}

// Only a player's run (a window) defaults to the per-user store; a headless run without
// --prefs (a test, a benchmark, the bot) must never touch the player's progress. The store
// file it opened; empty when the store lives in memory.
std::filesystem::path OpenStore(engine::Engine& engine, const RunOptions& options) {
  std::filesystem::path prefsFile = options.prefsFile;
  if (prefsFile.empty() && options.headless)
    engine::Log::Info("headless run without --prefs: preferences live in memory and are not saved");
  else if (prefsFile.empty() && (prefsFile = DefaultPrefsFile()).empty())
    engine::Log::Warn("no preference folder is available; preferences live in memory only");
  if (!prefsFile.empty()) engine.SetPrefs(engine::PrefStore(prefsFile));
  if (options.afterStoreSave) engine.prefs().AfterEachWrite(options.afterStoreSave);
  // Saves (at every level start) are written beside the game, so a slow disk never holds up
  // a frame; the engine's shutdown waits for them.
  engine.prefs().WriteInBackground(std::make_shared<engine::PrefWriter>());
  return prefsFile;
}

// A window that cannot open ends the run before it starts: said on stderr, status 2.
std::optional<int> RefuseWithoutWindow(const engine::PresentationSystem& presentation) {
  if (presentation.ok()) return std::nullopt;
  if (presentation.noDisplay())
    std::cerr << "vorlix: no display: set DISPLAY or WAYLAND_DISPLAY, or run with --headless\n";
  else
    std::cerr << "vorlix: no window (" << presentation.error() << "); run with --headless\n";
  return 2;
}

// The systems a run adds over the engine's own: scripted input, the bot, the screenshots, the
// watcher of every frame.
ScreenshotTaker& AddRunSystems(engine::Engine& engine, const RunOptions& options,
                               const std::function<void(engine::Engine&)>& atEndOfFrame) {
  if (options.offline) engine.app().SetReachability(engine::Reachability::NotReachable);
  if (!options.inputEvents.empty())
    engine.AddSystem(
        std::make_unique<engine::InputScriptPlayer>(options.inputEvents, engine::LocateUIObject));
  if (options.autoplay) engine.AddSystem(std::make_unique<AutoPlayer>());
  ScreenshotTaker& shots = engine.AddSystem(std::make_unique<ScreenshotTaker>(options.screenshots));
  if (atEndOfFrame) engine.AddSystem(std::make_unique<FrameWatcher>(atEndOfFrame));
  return shots;
}

// Frames until the application quits or the run is over; a stop signal becomes the
// engine's quit notice.
void RunFrames(engine::Engine& engine, const RunOptions& options) {
  const double step = 1.0 / options.fps;
  auto last = std::chrono::steady_clock::now();
  bool stopPosted = false;
  for (;;) {
    if (g_stopSignal != 0 && !stopPosted) {
      engine.app().Post(engine::Application::Notice::Quit);
      stopPosted = true;
    }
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
}

}  // namespace

std::filesystem::path StoreFileOf(const RunOptions& options) {
  if (!options.prefsFile.empty() || options.headless) return options.prefsFile;
  return DefaultPrefsFile();
}

int RunGame(const RunOptions& options, const std::function<void(engine::Engine&)>& atEndOfFrame) {
  g_stopSignal = 0;
  // A closed terminal ends the run as a stop asked for does: saved, 128 + the number.
  engine::Os().watchStopSignals(OnStopSignal);
  // A write to a stderr whose reader is gone fails instead of ending the game.
  engine::Os().ignoreClosedPipes();
  // Every failure that fails the run is an error line, said once when it happened (a store,
  // profile, window file, screenshot or shared picture not written; a file kept in memory).
  const engine::Log::ErrorTally errors;

  engine::Engine engine;
  SeedRandom(engine, options);
  const std::filesystem::path prefsFile = OpenStore(engine, options);

  // The window's place and size are kept beside the store, not in it: the restart of all
  // progress wipes the store, and must not move the window.
  const std::filesystem::path placementFile = options.headless || prefsFile.empty()
                                                  ? std::filesystem::path()
                                                  : engine::WindowPlacementFile(prefsFile);
  engine::KeptFile windowFile =
      placementFile.empty() ? engine::KeptFile() : engine::KeptWindowFile(placementFile);
  InstallEngineSystems(
      engine, options.headless, options.width, options.height, /*draw=*/true, options.platform,
      placementFile.empty() ? std::nullopt : engine::LoadWindowPlacement(windowFile));
  auto* presentation = engine.GetSystem<engine::PresentationSystem>();
  if (!options.headless)
    if (std::optional<int> refused = RefuseWithoutWindow(*presentation)) return *refused;
  ScreenshotTaker& shots = AddRunSystems(engine, options, atEndOfFrame);

  RegisterScenes(engine);
  engine.LoadScene(options.scene.empty() ? FirstScene(engine) : options.scene);
  engine.time().targetFrameRate = options.fps;
  RunFrames(engine, options);

  engine.Shutdown();
  if (!placementFile.empty())
    if (auto at = presentation->placement()) engine::SaveWindowPlacement(windowFile, *at);
  shots.Finish(engine);

  // Everything has stopped (the writers too): the status is decided from what was said.
  if (const int signal = g_stopSignal.load(); signal != 0) return 128 + signal;
  return errors.errors() > 0 ? 1 : 0;
}

}  // namespace vorlix
