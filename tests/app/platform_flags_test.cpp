/*
 * Runs the command line inside the test process and checks how it handles the ads, services and
 * cache flags. A fixture helper turns a list of strings into an argv call and hands back the
 * status and stderr text. One test feeds it bad values, the other reads the log of a good run.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "support/temp_folder.h"

namespace vorlix {
namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

// The command line's flags for the platform stand-ins: --ads, --services, --cache.
class PlatformFlagsTest : public ::testing::Test {
 protected:
  // Runs the command line in this process, with stderr captured; the status.
  int Cli(std::vector<std::string> args, std::string* err = nullptr) {
    // Must come before the loop below: argv holds pointers into these strings, and a later insert
    // could move them.
    args.insert(args.begin(), "vorlix");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream captured;
    auto* old = std::cerr.rdbuf(captured.rdbuf());
    const int status = RunCli(static_cast<int>(argv.size()), argv.data());
    // Put back before `captured` is destroyed, or std::cerr would keep a dangling buffer.
    std::cerr.rdbuf(old);
    if (err) *err = captured.str();
    return status;
  }

  vorlix_test::TempFolder temp;
  // Declared after `temp` because members are initialised in declaration order.
  const fs::path dir = temp.path();
};

TEST_F(PlatformFlagsTest, BadValuesGetAMessageAndStatusTwo) {
  const fs::path file = dir / "a-file";
  std::ofstream(file) << "x";
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--ads", "sometimes"}, "--ads"},
      {{"--services", "maybe"}, "--services"},
      {{"--cache", file.string()}, "is a file, not a folder"},
  };
  for (const auto& [args, message] : cases) {
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--headless", "--frames", "2", "--prefs", (dir / "prefs.json").string()});
    std::string err;
    EXPECT_EQ(Cli(a, &err), 2) << message;
    EXPECT_THAT(err, HasSubstr(message));
  }
}

TEST_F(PlatformFlagsTest, ARunSetsTheStandInsAsToldAndKeepsTheProfileBesideTheStore) {
  const fs::path log = dir / "run.log", cache = dir / "cache";
  ASSERT_EQ(Cli({"--headless", "--frames", "2", "--prefs", (dir / "prefs.json").string(), "--ads",
                 "slow", "--services", "off", "--cache", cache.string(), "--log", log.string()}),
            0);
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  // The profile path follows from --prefs: <dir>/prefs.json gives <dir>/services.json, named here
  // even with services off.
  EXPECT_THAT(
      text.str(),
      HasSubstr("platform stand-ins: house ads slow, game services off (profile '" +
                (dir / "services.json").string() + "'), cache folder '" + cache.string() + "'"));
}

}  // namespace
}  // namespace vorlix
