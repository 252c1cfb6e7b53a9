#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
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
       "unknown scene 'Nope'; the scenes are: Empty, GamePlay"},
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
    if (line.find("in memory") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace vorlix
