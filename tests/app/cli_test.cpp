/*
 * Runs the command line inside the test's own process through `Cli`, and checks the exit status
 * and stderr text it returns against what is left on disk. Being in-process, a run shares the
 * test's environment, `std::cout` and log, so tests swap these before the call and restore them
 * afterwards. The statuses form a scale: 0 for a normal end, 1 for a game that ran to its end but
 * could not write something, 2 for a run refused at the start. Runs that need files are pointed
 * into the fixture's temporary folder, where a listing or a look at one file shows what was
 * touched.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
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
#include "support/cli_run.h"
#include "support/null_device.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace vorlix {
namespace {

using ::testing::HasSubstr;
using vorlix_test::Cli;
using vorlix_test::CliResult;
using vorlix_test::CountOf;
using vorlix_test::ScopedEnv;

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so no file carries over from one test to the
// next. Cases looped over within one test do share the folder.
class CliTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) { return dir.Write(name, text); }
  vorlix_test::TempFolder dir;
};

// Every bad input: one line naming what is wrong, exit status 2, and nothing touched: no file
// made, moved, replaced or resized, no device read, no FIFO waited on.
TEST_F(CliTest, BadInputGetsOneLineAndStatusTwoAndTouchesNothing) {
  // Named here but not created, so a refused run that made the store after all would show up as a
  // new entry in the listing.
  const std::string prefs = (dir / "prefs.json").string();
  const std::string folder = dir.path().string();
  const std::string bad = Write("bad.txt", "# fine\nat 1 tap 10\n").string();
  const std::string nanTime = Write("nan.txt", "at nan quit\n").string();
  const std::string infTime = Write("inf.txt", "at 1 tap 5 5\nat inf quit\n").string();
  const std::string nanPlace = Write("nanplace.txt", "at 1 tap nan 3\nat 2 quit\n").string();
  // One above the largest accepted time, 10000000.
  const std::string late = Write("late.txt", "at 10000001 quit\n").string();
  // This script and the next two have nothing wrong in any line; they are refused because they
  // lack a `quit`, and only when neither --frames nor --seconds ends the run.
  const std::string empty = Write("empty.txt", "").string();
  const std::string comments = Write("comments.txt", "# nothing\n\n# here\n").string();
  const std::string noQuit = Write("noquit.txt", "at 1 tap 10 10\nat 2 press x\n").string();
  const std::string fifo = (dir / "fifo").string();
  // Nothing ever opens the other end, so a plain blocking open of this FIFO would hang the test
  // instead of failing it. The runs must tell what it is without opening it that way.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A link to an endless device: the expected message speaks of a character device, so the check
  // has to follow the link to its target.
  const std::string zeroLink = (dir / "zero-link").string();
  fs::create_symlink("/dev/zero", zeroLink);
  const std::string nullCopy = (dir / "null").string();
  const bool haveDevice = vorlix_test::MakeNullDevice(nullCopy);
  // A complete, valid run on its own, so whatever a case appends is the sole reason for the
  // refusal.
  const std::vector<std::string> run = {"--headless", "--frames", "3", "--prefs", prefs};
  // Works on a copy, so cases do not build on each other. It can only append; cases that need
  // another --prefs, or no --frames, spell out their whole list.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = run;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // `message` is a part of the expected line, not all of it, so it can leave out the prefix and
  // the paths that vary.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Many values lie just past a limit: 18446744073709551616 is 2^64, one more than an unsigned
  // 64-bit seed can hold, 1000000001 is one frame too many, and level 1201 follows the last, 1200.
  // 1e400 is beyond the range of a double, so it must be refused like a written "inf".
  std::vector<Case> cases = {
      // Files given on the command line.
      {{"--headless", "--frames", "3", "--prefs", "/dev/zero"}, "is a character device"},
      {{"--headless", "--frames", "3", "--prefs", zeroLink}, "is a character device"},
      {{"--headless", "--frames", "3", "--prefs", fifo}, "is a FIFO, not a regular file"},
      {with({"--input", "/dev/zero"}), "'/dev/zero' is a character device"},
      {with({"--input", fifo}), "is a FIFO, not a regular file"},
      {{"--headless", "--frames", "3", "--prefs", folder + "/"}, "names a folder, not a file"},
      {{"--headless", "--frames", "3", "--prefs", ""}, "--prefs cannot be used: no file name"},
      {{"--headless", "--frames", "3", "--prefs", folder}, "is a folder, not a file"},
      {with({"--input", folder}), "is a folder, not a regular file"},
      {with({"--input", ""}), "--input needs a file name"},
      {with({"--input", (dir / "missing.txt").string()}), "No such file"},
      {with({"--log", ""}), "--log needs a file name"},
      {with({"--log", fifo}), "--log '" + fifo + "' cannot be written"},
      {with({"--log", folder}), "cannot be written: Is a directory"},
      {{"--headless", "--frames", "3", "--prefs", "/proc/x.json"},
       "no file can be made in '/proc'"},
      {{"--headless", "--frames", "3", "--prefs", (dir / "missing" / "prefs.json").string()},
       "the folder '" + (dir / "missing").string() + "' does not exist"},
      // Numbers and scripts.
      {with({"--input", bad}), "line 2: 'tap' needs two numbers"},
      {with({"--input", nanTime}), "line 1: 'nan' is not a time in seconds"},
      {with({"--input", infTime}), "line 2: 'inf' is not a time in seconds"},
      {with({"--input", nanPlace}), "line 1: 'tap' needs two numbers"},
      {with({"--input", late}), "line 1: '10000001' is not a time in seconds from 0 to 10000000"},
      {{"--headless", "--prefs", prefs, "--seconds", "nan"}, "--seconds 'nan'"},
      {{"--headless", "--prefs", prefs, "--seconds", "inf"}, "--seconds 'inf'"},
      {{"--headless", "--prefs", prefs, "--seconds", "0"}, "--seconds '0'"},
      {{"--headless", "--prefs", prefs, "--seconds", "-1"}, "--seconds '-1'"},
      {{"--headless", "--prefs", prefs, "--seconds", "1e400"}, "--seconds '1e400'"},
      {with({"--screenshot", "nan:x.png"}), "the time must be a number of seconds"},
      {with({"--screenshot", "inf:x.png"}), "the time must be a number of seconds"},
      {with({"--screenshot", "1:" + folder + "/nowhere/x.png"}), "there is no folder"},
      {with({"--screenshot", "1:" + folder + "/"}), "names a folder, not a file"},
      {with({"--screenshot", "2:" + folder + "/x.png"}), "after the end of the run"},
      {with({"--seed", "-1"}), "--seed '-1' is not a whole number"},
      {with({"--seed", "1e23"}), "--seed '1e23' is not a whole number"},
      {with({"--seed", "18446744073709551616"}), "--seed '18446744073709551616'"},
      // Board addresses.
      {with({"--board", "ftp://127.0.0.1:8080"}), "the scheme must be http or https"},
      {with({"--board", "127.0.0.1:8080"}), "the scheme must be http or https"},
      {with({"--board", ""}), "--board '' is not a board address: it is empty"},
      {with({"--board", "http://"}), "it names no host"},
      {with({"--board", "http://127.0.0.1:99999"}), "the port must be a number"},
      {with({"--board", "http://u:p@127.0.0.1"}), "no user or password"},
      {with({"--seed", "0x10"}), "--seed '0x10'"},
      {with({"--seed", ""}), "--seed '' is not a whole number"},
      // An empty value is never a request for the default.
      {with({"--scene", ""}), "--scene needs a scene's name"},
      {with({"--size", ""}), "--size needs WIDTHxHEIGHT"},
      {with({"--fps", ""}), "--fps '' is not a whole number"},
      {{"--headless", "--prefs", prefs, "--frames", ""}, "--frames '' is not a whole number"},
      {with({"--screenshot", ""}), "SECONDS:FILE"},
      {with({"--ads", ""}), "--ads"},
      {with({"--services", ""}), "--services"},
      {with({"--cache", ""}), "--cache cannot be used"},
      {{"--headless", "--prefs", prefs, "--frames", "99999999999999999999"}, "--frames '9999"},
      {{"--headless", "--prefs", prefs, "--frames", "0"}, "--frames '0'"},
      {{"--headless", "--prefs", prefs, "--frames", "1e3"}, "--frames '1e3'"},
      {{"--headless", "--prefs", prefs, "--frames", "1000000001"}, "from 1 to 1000000000"},
      {with({"--fps", "0"}), "--fps '0' is not a whole number from 1 to 1000"},
      {with({"--fps", "1e2"}), "--fps '1e2'"},
      {with({"--size", "540x99999"}), "WIDTHxHEIGHT, each from 1 to 16384"},
      // Headless runs that could never end.
      {{"--headless", "--prefs", prefs, "--input", empty}, "has no 'quit'"},
      {{"--headless", "--prefs", prefs, "--input", comments}, "has no 'quit'"},
      {{"--headless", "--prefs", prefs, "--input", noQuit}, "has no 'quit'"},
      {{"--headless", "--prefs", prefs}, "needs --frames, --seconds or an --input"},
      // The rest.
      {with({"--scene", "Nope"}),
       "unknown scene 'Nope'; the scenes are: Empty, GamePlay, MainMenu, Splash"},
      {{"--frames", "3", "--seconds", "2"}, "excludes"},
      {with({"--size", "big"}), "WIDTHxHEIGHT"},
      {with({"--screenshot", "soon.png"}), "SECONDS:FILE"},
      {{"levels", "0"}, "level 0 does not exist"},
      {{"verify-levels", "5", "1201"}, "not within 1..1200"},
  };
  // Making a device node usually needs root, so these two cases join the list only where it
  // worked. They must be added before the loop below reads the list.
  if (haveDevice) {
    cases.push_back({{"--headless", "--frames", "3", "--prefs", nullCopy}, "character device"});
    cases.push_back({with({"--input", nullCopy}), "is a character device"});
  } else {
    std::cout << "[ note ] no device nodes can be made here: the null-device cases are skipped\n";
  }
  for (const Case& c : cases) {
    // Taken anew for each case, so a change is blamed on the run that made it. The checks are
    // EXPECTs, which lets the remaining cases run after a failure.
    const auto before = dir.Listing();
    CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, 2) << c.message << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // Counts line ends, so a message without its newline fails just as a second line does.
    EXPECT_EQ(CountOf(r.err, "\n"), 1) << "one line: " << r.err;
    EXPECT_EQ(dir.Listing(), before) << "touched by: " << c.message;
  }
}

// The accepting side of the limits: 18446744073709551615 is 2^64 - 1, the largest seed, and 1000
// the highest --fps. A screenshot due at 0.01 s in a run of 0.01 s still counts as within the run.
TEST_F(CliTest, NumbersAtTheEndsOfTheirRangesAreTaken) {
  const std::string prefs = (dir / "prefs.json").string();
  // Used without --frames or --seconds: the `quit` at 0.05 s is what makes this headless run
  // finite.
  const std::string script = Write("quit.txt", "at 0 tap 0 0\nat 0.05 quit\n").string();
  const std::vector<std::vector<std::string>> runs = {
      {"--seed", "18446744073709551615", "--frames", "1"},
      {"--seed", "0", "--fps", "1000", "--frames", "1"},
      {"--seconds", "0.01", "--screenshot", "0.01:" + (dir / "a.png").string()},
      {"--input", script},
  };
  // Copied by value, because the common options are inserted into it.
  for (std::vector<std::string> args : runs) {
    // Five arguments go in front, so in the failure text below `args[5]` and `args[6]` are the
    // run's own first option and its value, such as "--seed" and "0".
    args.insert(args.begin(), {"--headless", "--scene", "Empty", "--prefs", prefs});
    CliResult r = Cli(args);
    EXPECT_EQ(r.status, 0) << args[5] << " " << args[6] << "\n" << r.err;
  }
}

// The store does not exist beforehand, so finding it afterwards proves that the run wrote it, even
// though only five frames of an empty scene were played.
TEST_F(CliTest, HeadlessRunOfAFewFramesSucceedsAndSavesTheStore) {
  const fs::path prefs = dir / "prefs.json";
  CliResult r = Cli({"--headless", "--frames", "5", "--scene", "Empty", "--prefs", prefs.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(prefs)) << "the store is flushed at a normal end";
}

// A write that fails at run time is said once on stderr and makes the exit status 1; the game
// itself runs to its end.
TEST_F(CliTest, AFailedWriteIsSaidOnceAndFailsTheRun) {
  const std::string prefs = (dir / "prefs.json").string();
  // Cut-off JSON under a 240-character name. Common Linux file systems allow 255 bytes, so there
  // is little room for a longer name made from this one. The run must fall back to memory and
  // leave the file alone.
  const std::string heldStore = Write(std::string(240, 's'), "{\"format\": 1").string();
  // /dev/full can be opened for writing, but writes to it fail with "No space left on device", so
  // the failure comes during the run and not at the start. The last case adds no options: its
  // store alone has to cause status 1.
  struct Case {
    std::vector<std::string> args;
    std::string said;
    std::string store;
  } cases[] = {
      {{"--screenshot", "0.1:/dev/full"}, "screenshot '/dev/full' not written", prefs},
      {{"--log", "/dev/full"}, "the log file '/dev/full' could not be written", prefs},
      {{"--screenshot", "0.1:/dev/full", "--log", "/dev/full", "--screenshot", "0.2:/dev/full"},
       "No space left on device",
       prefs},
      {{}, "this run keeps its preferences in memory only", heldStore},
  };
  for (const Case& c : cases) {
    const fs::path later = dir / "later.png";
    // The shot at 0.3 s comes after the failing ones at 0.1 and 0.2 s, so its file exists only if
    // the game kept going. Lowering the frame count could end the run before 0.3 s.
    std::vector<std::string> args = {"--headless", "--scene",      "Empty",
                                     "--frames",   "20",           "--prefs",
                                     c.store,      "--screenshot", "0.3:" + later.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CliResult r = Cli(args);
    EXPECT_EQ(r.status, 1) << c.said << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.said));
    EXPECT_TRUE(fs::exists(later)) << "the game went on after the failure: " << c.said;
    EXPECT_EQ(r.err.find("written to '/dev/full'"), std::string::npos) << "never a success";
    // Each case uses the same name; a file left by the previous one would satisfy the next case's
    // check.
    fs::remove(later);
  }
  // An exact count of 1 fails on silence as well as on repeats.
  EXPECT_EQ(CountOf(Cli({"--headless", "--scene", "Empty", "--frames", "20", "--trace", "--log",
                         "/dev/full", "--prefs", prefs})
                        .err,
                    "could not be written"),
            1)
      << "said once, not once a line";
  EXPECT_EQ(vorlix_test::TempFolder::Read(heldStore), "{\"format\": 1")
      << "the held store is kept as it was";
  struct stat st {};
  // Saving by renaming a finished file over the target would leave a regular file here, so the
  // device must still be a device after all the runs.
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// With no display a windowed run says so in one line and stops with status 2: no library
// noise, no invisible game running flat out.
TEST_F(CliTest, WithoutADisplayAWindowedRunSaysSoAndStops) {
  // All three go, since either display variable or a named driver could still give the run a way
  // to open a window.
  ScopedEnv env{{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};
  // Hints belong to the process, so one set by an earlier test could outlive it. Resetting falls
  // back to the environment variable, which is why this comes after the line that clears it.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  CliResult r = Cli({"--prefs", (dir / "prefs.json").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vorlix: no display: set DISPLAY or WAYLAND_DISPLAY, or run with --headless\n");

  // Decided before any file is touched: a corrupt store stays where it is, no log is made.
  Write("prefs.json", "{ corrupt");
  // Listed after the corrupt store is written, so the store has to be there still and run.log must
  // not appear.
  const auto before = dir.Listing();
  r = Cli({"--prefs", (dir / "prefs.json").string(), "--log", (dir / "run.log").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(CountOf(r.err, "\n"), 1) << r.err;
  EXPECT_EQ(dir.Listing(), before);
}

// A windowed run (under the tests' dummy video driver) opens where the last one was left and
// remembers its place and size in a file beside the store, never in the store itself.
TEST_F(CliTest, AWindowedRunRemembersItsPlaceBesideTheStore) {
  // SDL's dummy drivers need neither screen nor sound device, so the windowed path runs on a
  // machine without either.
  ScopedEnv env{{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  const fs::path prefs = dir / "prefs.json";
  const fs::path placement = engine::WindowPlacementFile(prefs);
  CliResult first = Cli({"--prefs", prefs.string(), "--frames", "3"});
  ASSERT_EQ(first.status, 0) << first.err;
  std::optional<engine::WindowPlacement> saved = engine::LoadWindowPlacement(placement);
  // An ASSERT, because reading through an empty optional below would be undefined behaviour.
  ASSERT_TRUE(saved.has_value()) << "nothing remembered in " << placement;
  EXPECT_EQ(saved->width, 540);

  // Differs from what the first run saved: a second run that ignored the file and opened at its
  // default would save a width of 540 where 400 is expected.
  ASSERT_TRUE(engine::SaveWindowPlacement(placement, {40, 30, 400, 700}));
  CliResult second = Cli({"--prefs", prefs.string(), "--frames", "3"});
  ASSERT_EQ(second.status, 0) << second.err;
  saved = engine::LoadWindowPlacement(placement);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->x, 40);
  EXPECT_EQ(saved->y, 30);
  EXPECT_EQ(saved->width, 400);
  EXPECT_EQ(saved->height, 700);

  // Read as raw text, so the word is found at any depth of the store.
  std::ifstream store(prefs);
  std::stringstream text;
  text << store.rdbuf();
  EXPECT_THAT(text.str(), ::testing::Not(HasSubstr("width"))) << text.str();
}

// Without --prefs a headless run (a benchmark, a test, the bot) keeps its store in memory:
// the player's own file is never read or written, and the log says so once.
TEST_F(CliTest, HeadlessWithoutPrefsLeavesThePlayersStoreAlone) {
  const fs::path home = dir / "home";
  // The folder must exist before the run, as `fs::is_empty` throws on a missing path.
  fs::create_directories(home);
  // Starts before the run, since the line looked for is logged while it goes on.
  engine::Log::Capture log;
  CliResult r;
  {
    // XDG_DATA_HOME is the standard base for per-user data. Pointed at the empty folder, it makes
    // any use of the default store show up there and keeps the real one out of the test. The inner
    // block limits the change to this one run.
    ScopedEnv data("XDG_DATA_HOME", home.string());
    r = Cli({"--headless", "--frames", "5"});
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(home)) << "something was written under the per-user folder";
  // Counted rather than merely looked for, so that a notice given twice fails too.
  int said = 0;
  for (const std::string& line : log.lines())
    if (line.find("preferences live in memory") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
}

// --version prints the project's version (the one the Debian package carries) as one line on
// stdout and starts nothing.
// --help and the manual page tell the same things: the options, the keys, the controller,
// the exit statuses and the files.
TEST_F(CliTest, HelpAndTheManualPageTellTheKeysStatusesAndFiles) {
  std::ostringstream out;
  // Help goes to `std::cout`, so its buffer is swapped for the length of the call. It must be put
  // back before `out` is destroyed, or later output would go through a dangling buffer; no check
  // that could return early stands in between.
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  CliResult r = Cli({"--help"});
  std::cout.rdbuf(saved);
  EXPECT_EQ(r.status, 0) << r.err;
  std::ifstream page(std::string(VORLIX_SOURCE_DIR) + "/packaging/vorlix.6.in");
  ASSERT_TRUE(page) << "no manual page source";
  // The page's roff escapes minus signs in options; read as a player sees it.
  std::string manual(std::istreambuf_iterator<char>(page), {});
  // Turns `\-\-board` into `--board`. Each replacement shortens the text by one character, so the
  // loop ends even though it searches from the start every time.
  for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
  // One list checked against both texts, so a key, status or file dropped from either the help or
  // the page fails here.
  for (const char* said :
       {"--board", "--offline", "F11", "Alt+Enter", "Shift+Tab", "controller", "129", "130", "143",
        "prefs.window.json", "services.json", ".prefs.json.lock", "shared img.png"}) {
    // Adds the word being looked for to any failure message, as both checks sit on the same lines
    // for the whole list.
    SCOPED_TRACE(said);
    EXPECT_THAT(out.str(), HasSubstr(said)) << "--help";
    EXPECT_THAT(manual, HasSubstr(said)) << "vorlix.6";
  }
}

// No --prefs is given, and none should be needed: the run has to answer and stop before it gets to
// a store or a window.
TEST_F(CliTest, VersionPrintsTheProjectVersionAndStartsNothing) {
  std::ostringstream out;
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  CliResult r = Cli({"--version"});
  std::cout.rdbuf(saved);
  EXPECT_EQ(r.status, 0) << r.err;
  // Compared whole, not searched, so any extra line on stdout fails. The version comes from the
  // build's own `VORLIX_VERSION`, so a new version needs no change here.
  EXPECT_EQ(out.str(), std::string("vorlix ") + VORLIX_VERSION + "\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace vorlix
