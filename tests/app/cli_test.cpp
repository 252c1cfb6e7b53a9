#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "engine/backend/window_placement.h"
#include "engine/core/log.h"

namespace vorlix {
namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

struct CliResult {
  int status;
  std::string err;
};

// Runs the command line in this process, with stderr captured.
CliResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "vorlix");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream err;
  auto* old = std::cerr.rdbuf(err.rdbuf());
  int status = RunCli(static_cast<int>(argv.size()), argv.data());
  std::cerr.rdbuf(old);
  return {status, err.str()};
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vorlix-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }
  fs::path dir;
};

TEST_F(CliTest, BadInputGetsAMessageAndStatusTwo) {
  const std::string prefs = (dir / "prefs.json").string();
  const std::string script = Write("bad.txt", "# fine\nat 1 tap 10\n").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--frames", "3", "--scene", "Nope", "--prefs", prefs},
       "unknown scene 'Nope'; the scenes are: Empty, GamePlay, MainMenu, Splash"},
      {{"--headless", "--input", script, "--prefs", prefs}, "line 2: 'tap' needs two numbers"},
      {{"--headless", "--input", (dir / "missing.txt").string()}, "cannot be read"},
      {{"--headless", "--frames", "3", "--prefs", dir.string()}, "is a folder, not a file"},
      {{"--headless", "--frames", "3", "--prefs", "/proc/x.json"},
       "no file can be made in '/proc'"},
      {{"--headless", "--frames", "3", "--prefs", (dir / "missing" / "prefs.json").string()},
       "the folder '" + (dir / "missing").string() + "' does not exist"},
      {{"--headless", "--prefs", prefs}, "needs --frames, --seconds or an --input"},
      {{"--frames", "x"}, "--frames"},
      {{"--headless", "--frames", "3", "--size", "big"}, "WIDTHxHEIGHT"},
      {{"--headless", "--frames", "3", "--screenshot", "soon.png"}, "SECONDS:FILE"},
      {{"--headless", "--frames", "3", "--seconds", "2"}, "excludes"},
      {{"levels", "0"}, "level 0 does not exist"},
      {{"verify-levels", "5", "1201"}, "not within 1..1200"},
  };
  for (const Case& c : cases) {
    CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  EXPECT_FALSE(fs::exists(dir / "missing")) << "a folder was made for an unusable --prefs";
}

TEST_F(CliTest, HeadlessRunOfAFewFramesSucceedsAndSavesTheStore) {
  const fs::path prefs = dir / "prefs.json";
  CliResult r = Cli({"--headless", "--frames", "5", "--scene", "Empty", "--prefs", prefs.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(prefs)) << "the store is flushed at a normal end";
}

// Sets environment variables (nullptr: unsets them) for its lifetime.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (auto [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (auto& [name, old] : saved_) {
      if (old)
        ::setenv(name, old->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// What the process writes to file descriptor 2 while `run` runs.
template <class F>
std::string Stderr(F run) {
  char path[] = "/tmp/vorlix-stderr-XXXXXX";
  const int file = ::mkstemp(path);
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);
  run();
  std::cerr.flush();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(file);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(path);
  return text.str();
}

// With no display a windowed run says so in one line and stops with status 2: no library
// noise, no invisible game running flat out.
TEST_F(CliTest, WithoutADisplayAWindowedRunSaysSoAndStops) {
  ScopedEnv env{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  int status = -1;
  const std::string err = Stderr([&] {
    std::vector<std::string> args{"vorlix", "--prefs", (dir / "prefs.json").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    status = RunCli(static_cast<int>(argv.size()), argv.data());
  });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "vorlix: no display: set DISPLAY or WAYLAND_DISPLAY, or run with --headless\n");
}

// A windowed run (under the tests' dummy video driver) opens where the last one was left and
// remembers its place and size in a file beside the store, never in the store itself.
TEST_F(CliTest, AWindowedRunRemembersItsPlaceBesideTheStore) {
  ScopedEnv env{{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  const fs::path prefs = dir / "prefs.json";
  const fs::path placement = engine::WindowPlacementFile(prefs);
  CliResult first = Cli({"--prefs", prefs.string(), "--frames", "3"});
  ASSERT_EQ(first.status, 0) << first.err;
  std::optional<engine::WindowPlacement> saved = engine::LoadWindowPlacement(placement);
  ASSERT_TRUE(saved.has_value()) << "nothing remembered in " << placement;
  EXPECT_EQ(saved->width, 540);

  ASSERT_TRUE(engine::SaveWindowPlacement(placement, {40, 30, 400, 700}));
  CliResult second = Cli({"--prefs", prefs.string(), "--frames", "3"});
  ASSERT_EQ(second.status, 0) << second.err;
  saved = engine::LoadWindowPlacement(placement);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->x, 40);
  EXPECT_EQ(saved->y, 30);
  EXPECT_EQ(saved->width, 400);
  EXPECT_EQ(saved->height, 700);

  std::ifstream store(prefs);
  std::stringstream text;
  text << store.rdbuf();
  EXPECT_THAT(text.str(), ::testing::Not(HasSubstr("width"))) << text.str();
}

// Without --prefs a headless run (a benchmark, a test, the bot) keeps its store in memory:
// the player's own file is never read or written, and the log says so once.
TEST_F(CliTest, HeadlessWithoutPrefsLeavesThePlayersStoreAlone) {
  const fs::path home = dir / "home";
  fs::create_directories(home);
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string savedData = oldData ? oldData : "";
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  engine::Log::Capture log;
  CliResult r = Cli({"--headless", "--frames", "5"});
  if (oldData)
    ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(home)) << "something was written under the per-user folder";
  int said = 0;
  for (const std::string& line : log.lines())
    if (line.find("preferences live in memory") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace vorlix
