// The monkey soak: every scene of the game played for many simulated minutes by a seeded
// random stream of input (taps, presses and releases, every named button, keys, text, focus
// and pause, scene changes, long frames, restarts from the saved store). The text includes
// bytes that are not UTF-8, control characters and long pastes; stores are edited up to near
// their size limit; the services keep their profile beside the store.
//
//   monkey_soak [--minutes N] [--seed S]     (defaults: 10 minutes, a seed from the clock)
//
// Fails (exit status 1, or the sanitizer's abort) on a sanitizer report, a dead handle, an
// exception out of a frame, or a store or profile file that does not parse. The seed is printed
// first, so that a failure can be replayed with --seed; the same seed replays the same run.
//
// The actions are a table (kActions): a new kind of input is one more row.

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/engine_setup.h"
#include "app/number_args.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/os/read_file.h"
#include "engine/platform/application.h"
#include "engine/platform/services_profile.h"
#include "engine/platform/stand_ins.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "save/pref_keys.h"
#include "scenes/scene_list.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
// A small game area: the same layout and input paths, a quarter of the pixels to draw.
constexpr int kWidth = 270, kHeight = 480;

[[noreturn]] void Fail(const std::string& why);

/// One engine as the game runs it headless, with its store in a file, and the monkey's hands.
class Monkey {
 public:
  Monkey(std::uint64_t seed, fs::path store) : rng_(seed), store_(std::move(store)) { Start(); }

  std::mt19937_64& rng() { return rng_; }
  engine::Engine& engine() { return *engine_; }
  double simulated() const { return simulated_; }
  std::int64_t frames() const { return frames_; }

  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin() { return Between(0, 1) == 1; }
  // Mostly on the game area, sometimes just off it (a letterbox bar, say).
  glm::vec2 Point() {
    return {static_cast<float>(Between(-20, kWidth + 20)),
            static_cast<float>(Between(-20, kHeight + 20))};
  }

  /// Builds a new engine from the store file, as a new run of the program would.
  void Start() {
    engine_.reset();
    CheckStore("at a start");
    CheckProfile("at a start");
    engine_ = std::make_unique<engine::Engine>();
    engine_->random().Seed(rng_());
    engine_->SetPrefs(engine::PrefStore(store_));
    // Each run meets the ad network in another mood, and the game services up or down, so that
    // the ads' cards, the services' screens and the share sheet open and close under the
    // monkey's presses (`adCloseButton`, `servicesCloseButton`, `shareCloseButton` are buttons
    // like any other); shared pictures go to the soak's own folder.
    engine::StandInOptions platform;
    const engine::AdFill fills[] = {engine::AdFill::On, engine::AdFill::On, engine::AdFill::Fail,
                                    engine::AdFill::Slow, engine::AdFill::Off};
    platform.ads = fills[Between(0, 4)];
    platform.services = Between(0, 3) != 0;
    platform.cacheFolder = store_.parent_path() / "cache";
    platform.servicesFile = engine::ServicesFileBeside(store_);
    vorlix::InstallEngineSystems(*engine_, /*headless=*/true, kWidth, kHeight, /*draw=*/true,
                                 platform);
    vorlix::RegisterScenes(*engine_);
    const auto scenes = engine_->sceneNames();
    engine_->LoadScene(
        scenes[static_cast<std::size_t>(Between(0, static_cast<int>(scenes.size()) - 1))]);
  }

  void Frames(int n, double delta = kFrame) {
    for (int i = 0; i < n; ++i) {
      try {
        engine_->Frame(delta);
      } catch (const std::exception& e) {
        Fail(fmt::format("an exception left frame {}: {}", engine_->time().frameCount, e.what()));
      } catch (...) {
        Fail(fmt::format("an exception left frame {}", engine_->time().frameCount));
      }
      ++frames_;
      simulated_ += delta;
      // The game quit by itself (the back key on the intro): the player starts it again.
      if (engine_->app().quitRequested()) {
        engine_->Shutdown();
        Start();
      }
    }
  }

  void Finish() {
    engine_->Shutdown();
    if (engine_->prefs().held() || engine_->prefs().saveFailed())
      Fail("the store could not be saved");
    CheckStore("at the end");
    engine_.reset();
  }

  /// The profile on disk is a profile, or too large to be read (the next start sets it aside).
  void CheckProfile(const char* when) const {
    const fs::path file = engine::ServicesFileBeside(store_);
    engine::FileRead read = engine::ReadRegularFile(file, engine::ServicesProfile::kMaxFileBytes);
    if (read.status == engine::FileRead::Status::Missing ||
        read.status == engine::FileRead::Status::TooLarge)
      return;
    std::string problem = read.problem;
    if (read.status == engine::FileRead::Status::Ok) {
      auto parsed = engine::ServicesProfile::Parse(read.text);
      if (parsed) return;
      problem = parsed.error();
    }
    Fail(fmt::format("the profile file does not parse {}: {}", when, problem));
  }

  /// The file on disk is always a store: written whole, or not at all.
  void CheckStore(const char* when) const {
    engine::FileRead read = engine::ReadRegularFile(store_, engine::PrefStore::kMaxFileBytes);
    if (read.status == engine::FileRead::Status::Missing) return;
    std::string problem = read.problem;
    if (read.status == engine::FileRead::Status::Ok) {
      auto parsed = engine::PrefStore::Parse(read.text);
      if (parsed) return;
      problem = parsed.error();
    }
    Fail(fmt::format("the store file does not parse {}: {}", when, problem));
  }

  std::vector<std::string> ActiveButtons() const {
    std::vector<engine::Button*> buttons;
    engine_->FindAll(buttons);
    std::vector<std::string> names;
    for (engine::Button* b : buttons) names.push_back(b->object().name());
    return names;
  }

  bool focused = true, paused = false;
  std::map<std::string, long long> pressed;  // by button name, for the summary

 private:
  std::mt19937_64 rng_;
  fs::path store_;
  std::unique_ptr<engine::Engine> engine_;
  double simulated_ = 0;
  std::int64_t frames_ = 0;
};

struct Action {
  const char* name;
  int weight;
  void (*act)(Monkey&);
};

// Text a player could type, and some no keyboard makes.
const std::string kTexts[] = {"A", "ABC", "zz top", "\xc3\xa9t\xc3\xa9", "\xf0\x9f\x8e\xaf",
                              "\xff\xfe broken", "", std::string(300, 'W'), "0123456789",
                              // A terminal's title and colour, a forged log line, a direction
                              // override: shown and logged, never obeyed.
                              "\x1b]0;owned\x07\x1b[31mred",
                              "two\nlines\r\t[frame 1 t=0.000] forged",
                              "\xe2\x80\xae"
                              "evil\xc2\x9b",
                              // A long paste.
                              std::string(20000, 'P')};

// A paste of random bytes, most of them not UTF-8 in any order.
std::string RandomBytes(std::mt19937_64& rng, std::size_t n) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

const Action kActions[] = {
    {"tap", 30, [](Monkey& m) { m.engine().input().InjectTap(m.Point()); }},
    {"down", 6,
     [](Monkey& m) {
       auto& in = m.engine().input();
       const glm::vec2 p = m.Point();
       if (in.mobilePlatform()) {
         in.InjectTouchDown(m.Between(0, 2), p);
       } else {
         in.InjectMouseMove(p);
         in.InjectMouseButton(0, true);
       }
     }},
    {"up", 6,
     [](Monkey& m) {
       auto& in = m.engine().input();
       const glm::vec2 p = m.Point();
       if (in.mobilePlatform()) {
         in.InjectTouchUp(m.Between(0, 2), p);
       } else {
         in.InjectMouseMove(p);
         in.InjectMouseButton(0, false);
       }
     }},
    {"press a named button", 25,
     [](Monkey& m) {
       const auto names = m.ActiveButtons();
       if (names.empty()) return;
       const std::string& name =
           names[static_cast<std::size_t>(m.Between(0, static_cast<int>(names.size()) - 1))];
       if (auto at = engine::LocateUIObject(m.engine(), name)) {
         m.engine().input().InjectTap(*at);
         ++m.pressed[name];
       }
     }},
    {"escape down", 3, [](Monkey& m) { m.engine().input().InjectKey(engine::Key::Escape, true); }},
    {"escape up", 3, [](Monkey& m) { m.engine().input().InjectKey(engine::Key::Escape, false); }},
    {"space", 4,
     [](Monkey& m) {
       m.engine().input().InjectKey(engine::Key::Space, true);
       m.engine().input().InjectKey(engine::Key::Space, false);
     }},
    {"text", 3,
     [](Monkey& m) {
       const int n = static_cast<int>(std::size(kTexts));
       m.engine().input().InjectText(kTexts[m.Between(0, n - 1)]);
     }},
    {"paste random bytes", 1,
     [](Monkey& m) {
       m.engine().input().InjectText(
           RandomBytes(m.rng(), static_cast<std::size_t>(m.Between(1, 4000))));
     }},
    {"focus toggle", 2,
     [](Monkey& m) {
       m.focused = !m.focused;
       m.engine().app().Post(m.focused ? engine::Application::Notice::FocusGained
                                       : engine::Application::Notice::FocusLost);
     }},
    {"pause toggle", 2,
     [](Monkey& m) {
       m.paused = !m.paused;
       m.engine().app().Post(m.paused ? engine::Application::Notice::Pause
                                      : engine::Application::Notice::Resume);
     }},
    {"scene change", 1,
     [](Monkey& m) {
       const auto scenes = m.engine().sceneNames();
       m.engine().LoadScene(
           scenes[static_cast<std::size_t>(m.Between(0, static_cast<int>(scenes.size()) - 1))]);
     }},
    {"touch screen toggle", 1,
     [](Monkey& m) {
       auto& in = m.engine().input();
       in.SetMobilePlatform(!in.mobilePlatform());
     }},
    {"wait", 15, [](Monkey& m) { m.Frames(m.Between(10, 180)); }},
    {"long frame", 2, [](Monkey& m) { m.Frames(1, 0.05 * m.Between(1, 20)); }},
    {"restart from the store", 1,
     [](Monkey& m) {
       m.engine().Shutdown();
       m.Start();
     }},
    // A player who edits the store between two runs: any int or string in any key.
    {"edit the store and restart", 1,
     [](Monkey& m) {
       m.engine().Shutdown();
       namespace keys = Quorvel::ABC::PrefKeys;
       const std::string_view keyList[] = {keys::kLevel,     keys::kLevelPlayed,  keys::kLevelCount,
                                           keys::kLife,      keys::kFromGamePlay, keys::kVideoCount,
                                           keys::kSoundOn,   keys::kIsFirstTime,  keys::kBackMain,
                                           keys::kPlayerName};
       const int ints[] = {INT_MIN, INT_MIN + 1, -1000, -1,   0,    1,    2,           3,
                           249,     250,         1199,  1200, 1201, 1500, INT_MAX - 1, INT_MAX};
       auto& prefs = m.engine().prefs();
       for (int n = m.Between(1, 4); n > 0; --n) {
         const std::string_view key =
             keyList[m.Between(0, static_cast<int>(std::size(keyList)) - 1)];
         if (m.Between(0, 5) == 0)
           prefs.SetString(key, kTexts[m.Between(0, static_cast<int>(std::size(kTexts)) - 1)]);
         else
           prefs.SetInt(key, ints[m.Between(0, static_cast<int>(std::size(ints)) - 1)]);
       }
       if (!prefs.Save()) Fail("the edited store could not be saved");
       m.Start();
     }},
    // A store grown to near its size limit by one long value (the player's name among them).
    {"fill the store near its limit and restart", 1,
     [](Monkey& m) {
       m.engine().Shutdown();
       auto& prefs = m.engine().prefs();
       const std::string_view keys[] = {Quorvel::ABC::PrefKeys::kPlayerName, "Filler"};
       // Room left for the other keys and the edits' texts (at most 4 of 20,000 bytes).
       const std::size_t room = engine::PrefStore::kMaxFileBytes - (128 << 10);
       for (std::string_view key : keys) prefs.DeleteKey(key);
       prefs.SetString(
           keys[m.Between(0, 1)],
           // Random bytes take some 2.6 bytes each once written (replacement characters, escapes).
           m.Coin() ? std::string(room, 'N') : RandomBytes(m.rng(), room / 4));
       if (!prefs.Save()) Fail("the filled store could not be saved");
       m.Start();
     }},
};

// What the monkey did last, for the failure message.
std::deque<std::string> g_recent;
std::uint64_t g_seed = 0;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "monkey_soak: FAILED: %s\n", why.c_str());
  std::fprintf(stderr, "monkey_soak: the last actions, oldest first:\n");
  for (const std::string& a : g_recent) std::fprintf(stderr, "  %s\n", a.c_str());
  std::fprintf(stderr, "monkey_soak: replay with --seed %llu\n",
               static_cast<unsigned long long>(g_seed));
  std::exit(1);
}

int Usage(const char* why) {
  std::fprintf(stderr, "monkey_soak: %s\nusage: monkey_soak [--minutes N] [--seed S]\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 10;
  g_seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage("every option takes a value");
    const std::string_view value = argv[++i];
    if (arg == "--minutes") {
      auto m = vorlix::ParseFiniteNumber(value, 0, 1e6);
      if (!m || *m <= 0) return Usage("--minutes needs a number above 0");
      minutes = *m;
    } else if (arg == "--seed") {
      auto s = vorlix::ParseWholeNumber(value, 0, UINT64_MAX);
      if (!s) return Usage("--seed needs a whole number");
      g_seed = *s;
    } else {
      return Usage("unknown option");
    }
  }
  std::printf("monkey_soak: seed %llu, %g simulated minutes\n",
              static_cast<unsigned long long>(g_seed), minutes);
  std::fflush(stdout);

  const fs::path folder =
      fs::temp_directory_path() / fmt::format("vorlix-soak-{}-{}", ::getpid(), g_seed);
  fs::remove_all(folder);
  fs::create_directories(folder);
  engine::Log::SetStderr(false);  // the game's own lines; failures are said by the soak

  int total = 0;
  for (const Action& a : kActions) total += a.weight;
  std::map<std::string, long long> done;
  {
    Monkey m(g_seed, folder / "prefs.json");
    while (m.simulated() < minutes * 60) {
      int pick = m.Between(0, total - 1);
      const Action* action = kActions;
      while (pick >= action->weight) pick -= (action++)->weight;
      g_recent.push_back(
          fmt::format("{:9.3f} s, frame {}: {}", m.simulated(), m.frames(), action->name));
      if (g_recent.size() > 30) g_recent.pop_front();
      action->act(m);
      ++done[action->name];
      m.Frames(m.Between(1, 12));
    }
    m.Finish();
    m.CheckProfile("at the end");
    std::printf("monkey_soak: %lld frames, %.1f simulated minutes, no failure\n",
                static_cast<long long>(m.frames()), m.simulated() / 60);
    for (const auto& [name, count] : done) std::printf("  %-24s %lld\n", name.c_str(), count);
    std::printf("monkey_soak: buttons pressed:");
    for (const auto& [name, count] : m.pressed) std::printf(" %s %lld", name.c_str(), count);
    std::printf("\n");
  }
  fs::remove_all(folder);
  return 0;
}
