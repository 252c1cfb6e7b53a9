#include "app/cli.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/levels_command.h"
#include "app/run_options.h"
#include "app/runner.h"
#include "app/verify_levels.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/platform/ad_fill.h"
#include "engine/prefs/pref_store.h"
#include "scenes/scene_list.h"

namespace vorlix {

namespace {

constexpr int kBadInput = 2;

int BadInput(const std::string& message) {
  std::cerr << "vorlix: " << message << "\n";
  return kBadInput;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto num = [](std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out > 0 && out <= 16384;
  };
  return num(std::string_view(text).substr(0, x), w) &&
         num(std::string_view(text).substr(x + 1), h);
}

bool ParseScreenshot(const std::string& text, ScreenshotRequest& out) {
  auto colon = text.find(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  std::string_view t(text.data(), colon);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out.at);
  if (ec != std::errc() || p != t.data() + t.size() || out.at < 0) return false;
  out.file = text.substr(colon + 1);
  return true;
}

// Checks everything a run needs before it starts, so that bad input never reaches the game.
std::optional<std::string> Validate(RunOptions& o, const std::string& size,
                                    const std::vector<std::string>& shots) {
  if (!size.empty() && !ParseSize(size, o.width, o.height))
    return fmt::format("--size '{}' is not WIDTHxHEIGHT (for example 540x960)", size);
  for (const std::string& s : shots) {
    ScreenshotRequest r;
    if (!ParseScreenshot(s, r))
      return fmt::format("--screenshot '{}' is not SECONDS:FILE (for example 12:shot.png)", s);
    o.screenshots.push_back(r);
  }
  if (o.fps < 1 || o.fps > 1000) return fmt::format("--fps {} is outside 1..1000", o.fps);
  if (o.frames && *o.frames < 1) return "--frames must be at least 1";
  if (o.seconds && *o.seconds <= 0) return "--seconds must be above 0";
  if (o.headless && !o.frames && !o.seconds && o.inputScript.empty())
    return "a headless run needs --frames, --seconds or an --input script that quits";

  engine::Engine probe;
  RegisterScenes(probe);
  if (!o.scene.empty() && !probe.HasScene(o.scene)) {
    std::string known;
    for (auto& n : probe.sceneNames()) known += (known.empty() ? "" : ", ") + n;
    return fmt::format("unknown scene '{}'; the scenes are: {}", o.scene, known);
  }
  if (!o.prefsFile.empty()) {
    if (auto why = engine::PrefStore::CheckUsable(o.prefsFile))
      return fmt::format("--prefs cannot be used: {}", *why);
  }
  if (!o.inputScript.empty()) {
    std::ifstream in(o.inputScript);
    if (!in) return fmt::format("--input '{}' cannot be read", o.inputScript.string());
    std::stringstream text;
    text << in.rdbuf();
    engine::ScriptError error;
    auto events = engine::ParseInputScript(text.str(), &error);
    if (!events)
      return fmt::format("input script '{}', {}", o.inputScript.string(), error.ToString());
    o.inputEvents = std::move(*events);
  }
  return std::nullopt;
}

}  // namespace

int RunCli(int argc, char** argv) {
  CLI::App app{"Vorlix: tap to fire each pin into the turning circle; never let two touch."};
  app.set_version_flag("--version", "vorlix 0.1");

  RunOptions o;
  std::string size, logFile;
  std::vector<std::string> shots;
  bool trace = false;
  app.add_option("--scene", o.scene, "Start in this scene");
  app.add_option("--prefs", o.prefsFile, "Preference store file (default: the per-user folder)");
  app.add_option("--seed", o.seed, "Seed of the random generator");
  app.add_option("--log", logFile, "Also write the debug log to this file");
  app.add_flag("--trace", trace, "Log scene loads, event raises and store saves");
  app.add_flag("--headless", o.headless, "No window and no sound: frames on a simulated clock");
  app.add_option("--size", size, "Game area for headless runs, WIDTHxHEIGHT (default 540x960)");
  app.add_option("--fps", o.fps, "Frames per second of the simulated clock (default 60)");
  auto* frames = app.add_option("--frames", o.frames, "Stop after this many frames");
  app.add_option("--seconds", o.seconds, "Stop after this many seconds")->excludes(frames);
  app.add_option("--input", o.inputScript, "Input script: lines of 'at SECONDS EVENT'");
  app.add_option("--screenshot", shots,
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
  app.add_option("--cache", o.platform.cacheFolder,
                 "Cache folder for shared screenshots (default $XDG_CACHE_HOME/vorlix, else "
                 "~/.cache/vorlix)")
      ->check([](const std::string& dir) -> std::string {
        std::error_code ec;
        if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
          return fmt::format("'{}' is a file, not a folder", dir);
        return {};
      });

  std::vector<int> levelRange;
  auto* levels = app.add_subcommand("levels", "Print the record of every level, one per line");
  levels->add_option("range", levelRange, "FROM [TO] (default 1 1200)")->expected(0, 2);
  std::vector<int> verifyRange;
  auto* verify = app.add_subcommand("verify-levels",
                                    "The bot plays each level headless; fails on any level lost");
  verify->add_option("range", verifyRange, "FROM [TO] (default 1 1200)")->expected(0, 2);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return BadInput(e.what());
  }

  if (*levels) {
    std::optional<int> from, to;
    if (!levelRange.empty()) from = levelRange[0];
    if (levelRange.size() > 1) to = levelRange[1];
    return RunLevelsCommand(from, to, std::cout, std::cerr);
  }

  if (*verify) {
    std::optional<int> from, to;
    if (!verifyRange.empty()) from = verifyRange[0];
    if (verifyRange.size() > 1) to = verifyRange[1];
    return RunVerifyLevelsCommand(from, to, std::cout, std::cerr);
  }

  if (auto problem = Validate(o, size, shots)) return BadInput(*problem);
  if (!logFile.empty()) {
    std::string why;
    if (!engine::Log::OpenFile(logFile, &why))
      return BadInput(fmt::format("--log '{}' cannot be written: {}", logFile, why));
  }
  engine::Log::SetTracing(trace);
  int status = RunGame(o);
  engine::Log::CloseFile();
  return status;
}

}  // namespace vorlix
