#include "app/cli.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/kept_file_names.h"
#include "app/levels_command.h"
#include "app/number_args.h"
#include "app/run_options.h"
#include "app/runner.h"
#include "app/transfer_command.h"
#include "app/verify_levels.h"
#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/log_escape.h"
#include "engine/core/result.h"
#include "engine/input/input_script.h"
#include "engine/os/cache_folder.h"
#include "engine/os/os_driver.h"
#include "engine/os/read_file.h"
#include "engine/platform/ad_fill.h"
#include "engine/platform/stand_ins.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/store_lock.h"
#include "online/board_url.h"
#include "scenes/scene_list.h"

namespace vorlix {

namespace {

constexpr int kBadInput = 2;

// What the manual page (vorlix.6) says beside the options, for --help.
constexpr const char* kHelpFooter = R"(Playing:
  Click, tap, Space or Enter      fire the next pin
  Escape                          back: the exit panel on the menu; closes an ad, the
                                  leaderboard or the share panel
  F11 or Alt+Enter                full screen on and off (kept for the next run)
  Left, Right, Up, Down           move the focus to the nearest button that way
  Tab, Shift+Tab                  the next button, the one before (the banner last)
  Space or Enter                  press the focused button
  A game controller that SDL knows: the d-pad moves the focus, A fires or presses the
  focused button, B and Back are the back key.

Exit status:
  0 the run ended as asked; 1 a write failed (or a level was lost in verify-levels);
  2 bad input (nothing touched); 129, 130, 143 ended by SIGHUP, SIGINT, SIGTERM (saved).

Files:
  $XDG_DATA_HOME/Quorvel/Vorlix/prefs.json  the store of windowed runs (default
      ~/.local/share/...), with prefs.window.json (the window's place), services.json (the
      game services' profile) and .prefs.json.lock (one game per store) beside it
  $XDG_CACHE_HOME/vorlix/shared img.png     the last picture shared (or in --cache)

See vorlix(6).)";

// The number options as typed (nothing: not given); read by ParseNumbers.
struct NumberTexts {
  // An empty optional means the flag was absent, so the matching default in RunOptions stands; an
  // empty string was typed and is judged like other text.
  std::optional<std::string> seed, fps, frames, seconds;
};

// Prints the message and hands back the exit status, so that a caller can refuse and leave RunCli
// in one return statement.
int BadInput(const std::string& message) {
  // The message names what was typed: escaped, it stays one line and drives no terminal.
  std::cerr << "vorlix: " << engine::EscapeForLog(message) << "\n";
  return kBadInput;
}

// Reads "540x960" as w = 540 and h = 960. The width is written before the height is checked, so
// after a false result w may already have changed; the caller gives up the run in that case.
bool ParseSize(const std::string& text, int& w, int& h) {
  // The first 'x' splits the text. In "540x960x2" the height part is "960x2", which is not a whole
  // number, so the size is refused.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto num = [](std::string_view s, int& out) {
    // The upper bound of 16384 also guarantees that the cast to int below loses nothing.
    auto n = ParseWholeNumber(s, 1, 16384);
    if (n) out = static_cast<int>(*n);
    return n.has_value();
  };
  return num(std::string_view(text).substr(0, x), w) &&
         num(std::string_view(text).substr(x + 1), h);
}

engine::Result<void> ParseScreenshot(const std::string& text, ScreenshotRequest& out) {
  const std::string usage =
      fmt::format("--screenshot '{}' is not SECONDS:FILE (for example 12:shot.png)", text);
  auto colon = text.find(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return engine::Fail(usage);
  auto at = ParseFiniteNumber(std::string_view(text).substr(0, colon), 0, kLongestRunSeconds);
  if (!at)
    return engine::Fail("--screenshot '{}': the time must be a number of seconds from 0 to {:.0f}",
                        text, kLongestRunSeconds);
  out.at = *at;
  out.file = text.substr(colon + 1);
  if (!out.file.has_filename())
    return engine::Fail("--screenshot '{}' names a folder, not a file", text);
  // Folders are not made for screenshots: a missing one is a typing mistake, found now.
  const std::filesystem::path folder =
      out.file.has_parent_path() ? out.file.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return engine::Fail("--screenshot '{}': there is no folder '{}'", text, folder.string());
  return engine::Ok();
}

// The number options, read strictly: the whole word, in range, or a message naming the flag.
engine::Result<void> ParseNumbers(RunOptions& o, const NumberTexts& t) {
  if (t.seed) {
    o.seed = ParseWholeNumber(*t.seed, 0, std::numeric_limits<std::uint64_t>::max());
    if (!o.seed)
      return engine::Fail("--seed '{}' is not a whole number from 0 to {}", *t.seed,
                          std::numeric_limits<std::uint64_t>::max());
  }
  if (t.fps) {
    auto fps = ParseWholeNumber(*t.fps, 1, 1000);
    if (!fps) return engine::Fail("--fps '{}' is not a whole number from 1 to 1000", *t.fps);
    o.fps = static_cast<int>(*fps);
  }
  if (t.frames) {
    auto frames = ParseWholeNumber(*t.frames, 1, kMostFrames);
    if (!frames)
      return engine::Fail("--frames '{}' is not a whole number from 1 to {}", *t.frames,
                          kMostFrames);
    o.frames = static_cast<long long>(*frames);
  }
  if (t.seconds) {
    o.seconds = ParseFiniteNumber(*t.seconds, 0, kLongestRunSeconds);
    if (!o.seconds || *o.seconds <= 0)
      return engine::Fail("--seconds '{}' is not a number of seconds above 0 and at most {:.0f}",
                          *t.seconds, kLongestRunSeconds);
  }
  return engine::Ok();
}

// The per-user store's name, without making its folder.
std::filesystem::path DefaultStoreName() {
  const std::filesystem::path folder = engine::Os().userDataFolderName("Quorvel", "Vorlix");
  // An empty folder name is passed on as it is. Appending to it would give a bare "prefs.json", a
  // file in the working directory.
  return folder.empty() ? folder : folder / "prefs.json";
}

// A run of the game as typed: the options read straight into RunOptions, the texts that are
// checked before they are read, and which options were given at all (an empty value is then
// a mistake, not the default).
struct GameFlags {
  RunOptions o;
  NumberTexts numbers;
  std::string size, logFile, board;
  std::vector<std::string> shots;
  bool trace = false;
  struct {
    CLI::Option *scene = nullptr, *prefs = nullptr, *log = nullptr, *size = nullptr,
                *input = nullptr, *board = nullptr, *cache = nullptr;
  } flag;
};

bool Given(const CLI::Option* flag) {
  return flag->count() > 0;
}

// The options of a run of the game, in the order --help lists them.
void AddGameOptions(CLI::App& app, GameFlags& f) {
  RunOptions& o = f.o;
  f.flag.scene = app.add_option("--scene", o.scene, "Start in this scene");
  f.flag.prefs = app.add_option("--prefs", o.prefsFile,
                                "Preference store file (default: the per-user folder)");
  app.add_option("--seed", f.numbers.seed, "Seed of the random generator (0 to 2^64-1)");
  f.flag.log = app.add_option("--log", f.logFile, "Also write the debug log to this file");
  app.add_flag("--trace", f.trace, "Log scene loads, event raises and store saves");
  app.add_flag("--headless", o.headless, "No window and no sound: frames on a simulated clock");
  f.flag.size = app.add_option("--size", f.size,
                               "Game area for headless runs, WIDTHxHEIGHT (default 540x960)");
  app.add_option("--fps", f.numbers.fps, "Frames per second of the simulated clock (default 60)");
  auto* frames = app.add_option("--frames", f.numbers.frames, "Stop after this many frames");
  app.add_option("--seconds", f.numbers.seconds, "Stop after this many seconds")->excludes(frames);
  f.flag.input =
      app.add_option("--input", o.inputScript, "Input script: lines of 'at SECONDS EVENT'");
  app.add_option("--screenshot", f.shots,
                 "PNG of the frame at SECONDS, as SECONDS:FILE (repeatable)");
  app.add_flag("--autoplay", o.autoplay, "The bot plays");
  // The platform stand-ins.
  app.add_option_function<std::string>(
         "--ads", [&o](const std::string& v) { o.platform.ads = *engine::AdFillFromName(v); },
         "House ads: on (fill after 1 s), off (every load fails), fail (no fill after 1 s), "
         "slow (fill after 12 s); default on")
      ->check(CLI::IsMember({"on", "off", "fail", "slow"}));
  app.add_option_function<std::string>(
         "--services", [&o](const std::string& v) { o.platform.services = v == "on"; },
         "Game services: on, or off (sign-in and scores fail); default on")
      ->check(CLI::IsMember({"on", "off"}));
  f.flag.board = app.add_option(
      "--board", f.board,
      "Online board address (http or https, e.g. http://127.0.0.1:8080): its leaderboard and "
      "achievements instead of the local profile");
  f.flag.cache = app.add_option("--cache", o.platform.cacheFolder,
                                "Cache folder for shared screenshots, made when its parent exists "
                                "(default $XDG_CACHE_HOME/vorlix, else ~/.cache/vorlix, else "
                                "$XDG_RUNTIME_DIR/vorlix)");
  app.add_flag("--offline", o.offline, "The platform reports the internet as out of reach");
}

// `levels` and `verify-levels`: a subcommand over an optional FROM [TO].
struct LevelRange {
  CLI::App* command = nullptr;
  std::vector<int> range;

  std::optional<int> from() const {
    return range.empty() ? std::nullopt : std::optional<int>(range[0]);
  }
  std::optional<int> to() const {
    return range.size() > 1 ? std::optional<int>(range[1]) : std::nullopt;
  }
};

void AddLevelRangeCommand(CLI::App& app, LevelRange& r, const std::string& name,
                          const std::string& description) {
  r.command = app.add_subcommand(name, description);
  r.command->add_option("range", r.range, "FROM [TO] (default 1 1200)")->expected(0, 2);
}

struct TransferFlags {
  CLI::App* command = nullptr;
  TransferOptions options;
  std::string code;
  CLI::Option* codeFlag = nullptr;
};

void AddTransferCommand(CLI::App& app, TransferFlags& t) {
  t.command = app.add_subcommand(
      "transfer", "Move the player to another device: print a code, or take one with --code");
  t.command->add_option("--board", t.options.board, "Online board address")->required();
  t.command->add_option("--prefs", t.options.prefs,
                        "Preference store file (default: the per-user file)");
  t.codeFlag = t.command->add_option("--code", t.code, "A code from the other device, XXXX-XXXX");
}

int RunTransfer(TransferFlags& t) {
  if (Given(t.codeFlag)) t.options.code = t.code;
  return RunTransferCommand(t.options, std::cout, std::cerr);
}

// The numbers, the size and the screenshots' times and files, read strictly.
engine::Result<void> ReadShapeOfRun(GameFlags& f) {
  RunOptions& o = f.o;
  if (auto checked = ParseNumbers(o, f.numbers); !checked) return checked;
  if (!f.size.empty() && !ParseSize(f.size, o.width, o.height))
    return engine::Fail(
        "--size '{}' is not WIDTHxHEIGHT, each from 1 to 16384 (for example 540x960)", f.size);
  // A headless run of a known length never reaches a moment after its end.
  std::optional<double> end;
  if (o.headless && o.seconds) end = *o.seconds;
  if (o.headless && o.frames) end = static_cast<double>(*o.frames) / o.fps;
  for (const std::string& s : f.shots) {
    ScreenshotRequest r;
    if (auto checked = ParseScreenshot(s, r); !checked) return checked;
    if (end && r.at > *end + 1e-9)
      return engine::Fail("--screenshot '{}' is after the end of the run at {:.3f} s", s, *end);
    o.screenshots.push_back(r);
  }
  return engine::Ok();
}

engine::Result<void> CheckScene(const std::string& scene) {
  engine::Engine probe;
  RegisterScenes(probe);
  if (scene.empty() || probe.HasScene(scene)) return engine::Ok();
  std::string known;
  for (auto& n : probe.sceneNames()) known += (known.empty() ? "" : ", ") + n;
  return engine::Fail("unknown scene '{}'; the scenes are: {}", scene, known);
}

// The store, the cache folder and the files the run writes, only examined.
engine::Result<void> CheckFiles(const GameFlags& f) {
  const RunOptions& o = f.o;
  // An empty --prefs is a mistake, not a request for the per-user store.
  if (Given(f.flag.prefs)) {
    if (auto usable = engine::PrefStore::CheckUsable(o.prefsFile); !usable)
      return engine::Fail("--prefs cannot be used: {}", usable.error());
    // A profile goes beside its store under its own name: one file cannot be both.
    if (engine::NamedAsServicesFile(o.prefsFile))
      return engine::Fail("--prefs '{}' names a services profile, which is kept beside its store",
                          o.prefsFile.string());
  }
  // What the run writes never lands on what it keeps (a windowed run without --prefs keeps
  // the per-user store, whose name is only looked up here, not made).
  const std::filesystem::path store =
      o.prefsFile.empty() && !o.headless ? DefaultStoreName() : o.prefsFile;
  for (const ScreenshotRequest& shot : o.screenshots)
    if (auto kept = KeptFileNamed(shot.file, store))
      return engine::Fail("--screenshot '{}' would write over {}", shot.file.string(), *kept);
  if (auto kept = KeptFileNamed(f.logFile, store))
    return engine::Fail("--log '{}' would write over {}", f.logFile, *kept);
  if (Given(f.flag.cache))
    if (auto usable = engine::CheckCacheFolder(o.platform.cacheFolder); !usable)
      return engine::Fail("--cache cannot be used: {}", usable.error());
  return engine::Ok();
}

// The --input script, read and parsed into the run's events.
engine::Result<void> ReadInputScript(GameFlags& f) {
  RunOptions& o = f.o;
  if (!Given(f.flag.input)) return engine::Ok();
  if (o.inputScript.empty()) return engine::Fail("--input needs a file name");
  engine::FileRead read = engine::ReadRegularFile(o.inputScript, engine::kMaxScriptBytes);
  if (read.status != engine::FileRead::Status::Ok)
    return engine::Fail("--input cannot be used: {}", read.problem);
  auto events = engine::ParseInputScript(read.text);
  if (!events)
    return engine::Fail("input script '{}', {}", o.inputScript.string(),
                        events.failure().ToString());
  o.inputEvents = std::move(*events);
  return engine::Ok();
}

// A headless run has no window to close: something must end it.
engine::Result<void> CheckHeadlessEnd(const RunOptions& o) {
  if (!o.headless || o.frames || o.seconds) return engine::Ok();
  if (std::any_of(o.inputEvents.begin(), o.inputEvents.end(),
                  [](const auto& e) { return e.kind == engine::ScriptEvent::Kind::Quit; }))
    return engine::Ok();
  if (o.inputScript.empty())
    return engine::Fail("a headless run needs --frames, --seconds or an --input script that quits");
  return engine::Fail(
      "input script '{}' has no 'quit', and a headless run needs --frames, --seconds or a "
      "script that quits",
      o.inputScript.string());
}

// Checks everything a run needs before it starts, so that bad input never reaches the game
// and nothing is touched: every file is only examined here.
engine::Result<void> CheckGameFlags(GameFlags& f) {
  RunOptions& o = f.o;
  // An empty value is a mistake (a variable that was not set), never a request for the default.
  if (Given(f.flag.scene) && o.scene.empty()) return engine::Fail("--scene needs a scene's name");
  if (Given(f.flag.size) && f.size.empty())
    return engine::Fail("--size needs WIDTHxHEIGHT (for example 540x960)");
  if (auto checked = ReadShapeOfRun(f); !checked) return checked;
  if (auto checked = CheckScene(o.scene); !checked) return checked;
  if (auto checked = CheckFiles(f); !checked) return checked;
  if (auto checked = ReadInputScript(f); !checked) return checked;
  if (auto checked = CheckHeadlessEnd(o); !checked) return checked;
  if (Given(f.flag.board)) {
    auto url = online::CheckBoardUrl(f.board);
    if (!url) return engine::Fail("--board '{}' is not a board address: {}", f.board, url.error());
    o.platform.board = *url;
  }
  if (Given(f.flag.log) && f.logFile.empty()) return engine::Fail("--log needs a file name");
  return engine::Ok();
}

// One running game per store: a second would put its progress over the first one's.
engine::Result<void> TakeStoreLock(RunOptions& o, std::optional<engine::StoreLock>& lock) {
  const std::filesystem::path store = StoreFileOf(o);
  if (store.empty()) return engine::Ok();
  engine::Result<engine::StoreLock> taken = engine::StoreLock::Take(store);
  if (!taken) return engine::Fail(taken.error());
  lock = std::move(*taken);
  // A save writes a new file: the lock goes with it.
  o.afterStoreSave = [&lock] { lock->Follow(); };
  return engine::Ok();
}

int PlayGame(GameFlags& f) {
  RunOptions& o = f.o;
  if (auto checked = CheckGameFlags(f); !checked) return BadInput(checked.error());
  // Decided before any file is touched: no store moved aside, no log made, for a run that
  // cannot show its window.
  if (!o.headless)
    if (auto shows = engine::CheckDisplay(); !shows) {
      std::cerr << "vorlix: " << shows.error() << "\n";
      return kBadInput;
    }
  std::optional<engine::StoreLock> lock;
  if (auto taken = TakeStoreLock(o, lock); !taken) return BadInput(taken.error());
  if (!f.logFile.empty()) {
    if (auto opened = engine::Log::OpenFile(f.logFile); !opened) {
      if (lock) lock->Undo();
      return BadInput(fmt::format("--log '{}' cannot be written: {}", f.logFile, opened.error()));
    }
  }
  engine::Log::SetTracing(f.trace);
  int status = RunGame(o);
  // A log file that lost lines said so on stderr when it happened; the run is a failure.
  if (!engine::Log::CloseFile() && status == 0) status = 1;
  return status;
}

}  // namespace

int RunCli(int argc, char** argv) {
  CLI::App app{"Vorlix: tap to fire each pin into the turning circle; never let two touch."};
  app.set_version_flag("--version", "vorlix " VORLIX_VERSION);
  app.footer(kHelpFooter);
  GameFlags game;
  AddGameOptions(app, game);
  LevelRange levels, verify;
  AddLevelRangeCommand(app, levels, "levels", "Print the record of every level, one per line");
  AddLevelRangeCommand(app, verify, "verify-levels",
                       "The bot plays each level headless; fails on any level lost");
  TransferFlags transfer;
  AddTransferCommand(app, transfer);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return BadInput(e.what());
  }

  if (*levels.command) return RunLevelsCommand(levels.from(), levels.to(), std::cout, std::cerr);
  if (*transfer.command) return RunTransfer(transfer);
  if (*verify.command)
    return RunVerifyLevelsCommand(verify.from(), verify.to(), std::cout, std::cerr);
  return PlayGame(game);
}

}  // namespace vorlix
