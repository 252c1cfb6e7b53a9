// The files a run keeps beside its store (the services profile, the window file, the lock) and
// the ones it writes elsewhere (the shared picture in the cache folder): none is waited on or
// read without end, none is written through a link or over another, one game per store, and
// every failure is said once and ends the run with status 1.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/runner.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "support/cli_run.h"
#include "support/ordinary_user.h"
#include "support/png_file.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace vorlix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using vorlix_test::CountOf;
using vorlix_test::ScopedEnv;
using vorlix_test::TempFolder;

struct ChildRun {
  bool ended = false;  // by itself within the time
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended it
  std::string err;
};

// `vorlix ARGS` in a child process (a run that hangs or crashes must not take the tests with
// it), killed after `seconds`.
ChildRun RunInChild(const std::vector<std::string>& args, double seconds = 60) {
  TempFolder out;
  const fs::path errFile = out / "stderr";
  const pid_t child = ::fork();
  if (child == 0) {
    vorlix_test::CliResult r = vorlix_test::Cli(args);
    std::ofstream(errFile, std::ios::binary) << r.err;
    ::_exit(r.status);
  }
  ChildRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.ended = true;
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  run.err = TempFolder::Read(errFile);
  return run;
}

// The first session (tests/scripts/first_session.input) with the name `name` typed: its menu
// visits and its level won report to the services, which save their profile with the name.
fs::path NameScript(const TempFolder& dir, const std::string& name) {
  std::string script =
      TempFolder::Read(fs::path(VORLIX_TESTS_DIR) / "scripts" / "first_session.input");
  const std::string typed = "at 6.40 text ";
  const std::size_t at = script.find(typed);
  if (at == std::string::npos) return {};
  script.replace(at + typed.size(), script.find('\n', at) - at - typed.size(), name);
  return dir.Write("name.input", script);
}

// A profile or window file that is a FIFO or a link to a device is neither waited on nor read:
// the run goes on, says so once, leaves the name as it is and ends with status 1.
TEST(KeptFilesTest, AProfileOrWindowFileThatIsNoRegularFileIsNeitherReadNorReplaced) {
  ScopedEnv env{{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  struct Case {
    const char* name;
    bool fifo;
    bool window;
  } cases[] = {{"services.json", true, false},
               {"services.json", false, false},
               {"prefs.window.json", true, true},
               {"prefs.window.json", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fifo ? " as a FIFO" : " as a link to /dev/zero"));
    TempFolder dir;
    const fs::path kept = dir / c.name;
    if (c.fifo)
      ASSERT_EQ(::mkfifo(kept.c_str(), 0644), 0);
    else
      fs::create_symlink("/dev/zero", kept);
    std::vector<std::string> args = {"--prefs", (dir / "prefs.json").string(), "--frames", "3"};
    if (!c.window) args.insert(args.end(), {"--headless", "--scene", "Empty"});
    const ChildRun run = RunInChild(args, 30);
    ASSERT_TRUE(run.ended) << "blocked or read without end";
    EXPECT_TRUE(run.exited && run.status == 1) << run.status << "\n" << run.err;
    EXPECT_EQ(CountOf(run.err, "left as it is"), 1) << run.err;
    struct stat st {};
    ASSERT_EQ(::lstat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.fifo ? S_IFIFO : S_IFLNK) << "left as it was";
  }
}

// A name typed with bytes that are not UTF-8 runs without a crash: the field leaves them out,
// and the store and the profile hold the rest of the name, nothing in their place.
TEST(KeptFilesTest, ANameThatIsNotUtf8IsSavedWithoutACrash) {
  TempFolder dir;
  const fs::path script = NameScript(dir,
                                     "\xff\xfe\xfd"
                                     "abc");
  ASSERT_FALSE(script.empty());
  const ChildRun run = RunInChild({"--headless", "--input", script.string(), "--prefs",
                                   (dir / "prefs.json").string(), "--cache", dir.path().string()});
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.exited && run.status == 0) << run.status << "\n" << run.err;
  for (const char* file : {"services.json", "prefs.json"}) {
    EXPECT_THAT(TempFolder::Read(dir / file), HasSubstr("\"ABC\"")) << file;
    EXPECT_THAT(TempFolder::Read(dir / file), Not(HasSubstr("\xef\xbf\xbd"))) << file;
  }
}

// A stored name that holds a line break and terminal sequences is logged as one escaped line:
// it forges no line, renames no terminal, colours nothing, on stderr and in the log file.
TEST(KeptFilesTest, StoredTextIsLoggedAsOneEscapedLine) {
  TempFolder dir;
  const fs::path prefs = dir.Write(
      "prefs.json",
      R"({"format": 1, "values": {"PlayerName": "X\n[frame 9 t=0.150] forged\u001b]0;owned\u0007\u001b[31m\u202e"}})");
  const fs::path log = dir / "run.log";
  vorlix_test::CliResult r =
      vorlix_test::Cli({"--headless", "--scene", "MainMenu", "--frames", "30", "--prefs",
                        prefs.string(), "--log", log.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& text : {r.err, TempFolder::Read(log)}) {
    EXPECT_THAT(text, HasSubstr("X\\n[frame 9 t=0.150] forged\\e]0;owned\\x07\\e[31m\\u{202E}"));
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find("\n[frame 9 t=0.150] forged"), std::string::npos) << "no forged line";
  }
}

// The profile's saves that fail are said once and fail the run; the game plays on.
TEST(KeptFilesTest, FailingProfileSavesAreSaidOnceAndFailTheRun) {
  TempFolder dir;
  const fs::path script = NameScript(dir, "ABC");
  // The name every save of this process gives its temporary, taken by a folder.
  fs::create_directory(dir / ("services.json.tmp-" + std::to_string(::getpid())));
  engine::Log::Capture quiet;
  vorlix_test::CliResult r =
      vorlix_test::Cli({"--headless", "--input", script.string(), "--prefs",
                        (dir / "prefs.json").string(), "--cache", dir.path().string()});
  EXPECT_EQ(r.status, 1);
  int said = 0;
  for (const std::string& line : quiet.lines())
    said += line.find("profile not saved") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(engine::PrefStore::Parse(TempFolder::Read(dir / "prefs.json")).ok())
      << "the store is saved all the same";
}

// The shared picture goes to a folder of the user's own, through a private temporary: a link
// at its name is replaced, never written through; with no folder of the user's, sharing says
// so and the run fails; never a fixed name in a shared folder.
TEST(KeptFilesTest, TheSharedPictureIsWrittenAsTheStoreIs) {
  TempFolder dir;
  const fs::path prefs =
      dir.Write("prefs.json", R"({"format": 1, "values": {"PlayerName": "ABC"}})");
  const fs::path script = dir.Write("share.input", "at 1 press shareClick\nat 3 quit\n");
  const fs::path victim = dir.Write("victim", "precious");
  const fs::path cache = dir / "cache";
  fs::create_directory(cache);
  fs::create_symlink(victim, cache / "shared img.png");
  const std::vector<std::string> run = {"--headless",    "--scene", "MainMenu",    "--input",
                                        script.string(), "--prefs", prefs.string()};
  {
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--cache", cache.string()});
    engine::Log::Capture quiet;
    vorlix_test::CliResult r = vorlix_test::Cli(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(TempFolder::Read(victim), "precious");
    EXPECT_TRUE(vorlix_test::ReadRgbPng(cache / "shared img.png").has_value());
    EXPECT_FALSE(fs::is_symlink(cache / "shared img.png"));
  }
  {
    // The picture's name taken by a folder: not written, and the run says so with status 1.
    const fs::path taken = dir / "taken";
    fs::create_directories(taken / "shared img.png");
    std::vector<std::string> args = run;
    args.insert(args.end(), {"--cache", taken.string()});
    engine::Log::Capture log;
    EXPECT_EQ(vorlix_test::Cli(args).status, 1);
    EXPECT_TRUE(log.Contains("no screenshot written"));
  }
  {
    // Neither HOME nor XDG_CACHE_HOME: the user's runtime folder, made private; without that
    // either, no folder at all, and nothing under the system's temporary folder.
    const fs::path runtime = dir / "runtime", tmp = dir / "tmp";
    fs::create_directories(runtime);
    fs::create_directories(tmp);
    ScopedEnv env{{"HOME", nullptr},
                  {"XDG_CACHE_HOME", nullptr},
                  {"XDG_RUNTIME_DIR", runtime.c_str()},
                  {"TMPDIR", tmp.c_str()}};
    engine::Log::Capture log;
    EXPECT_EQ(vorlix_test::Cli(run).status, 0);
    struct stat st {};
    ASSERT_EQ(::stat((runtime / "vorlix").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(runtime / "vorlix" / "shared img.png"));
    ScopedEnv none{{"XDG_RUNTIME_DIR", nullptr}};
    EXPECT_EQ(vorlix_test::Cli(run).status, 1);
    EXPECT_TRUE(log.Contains("no cache folder"));
    EXPECT_TRUE(fs::is_empty(tmp)) << "nothing in the shared temporary folder";
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "vorlix" / "shared img.png"));
  }
}

// What a run writes may not name what it keeps, and --prefs may not name the profile, nor may
// --cache be empty, a file, or a folder whose parent is missing: one line, status 2, and
// nothing touched.
TEST(KeptFilesTest, OutputsThatWouldOverwriteAKeptFileAreBadInput) {
  TempFolder dir;
  const std::string d = dir.path().string();
  const std::string prefs = d + "/prefs.json";
  dir.Write("prefs.json", R"({"format": 1, "values": {"LEVEL": 77}})");
  dir.Write("services.json", R"({"format": 1, "achievements": {}, "leaderboards": {}})");
  dir.Write("prefs.window.json", R"({"x": 1, "y": 2, "width": 300, "height": 400})");
  fs::create_symlink(dir / "services.json", dir / "link");
  const std::vector<std::string> base = {"--headless", "--scene", "Empty", "--frames",
                                         "3",          "--prefs", prefs};
  struct Case {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--screenshot", "0:" + d + "/services.json"}, "the services profile"},
      {{"--screenshot", "0:" + d + "/prefs.json"}, "the preference store"},
      {{"--screenshot", "0:" + d + "/../" + dir.path().filename().string() + "/prefs.json"},
       "the preference store"},
      {{"--screenshot", "0:" + d + "/link"}, "the services profile"},
      {{"--screenshot", "0:" + d + "/prefs.json.tmp-12"}, "the preference store"},
      {{"--log", d + "/prefs.window.json"}, "the window file"},
      {{"--log", d + "/services.json.tmp-7"}, "the services profile"},
      {{"--log", d + "/.prefs.json.lock"}, "lock"},
      {{"--log", d + "/prefs.json.unreadable-20240611-120000"}, "the preference store"},
      {{"--cache", ""}, "--cache cannot be used: no folder name"},
      {{"--cache", d + "/a/b/c"}, "does not exist"},
      {{"--cache", d + "/prefs.json"}, "is a file, not a folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto before = dir.Listing();
    vorlix_test::CliResult r = vorlix_test::Cli(args);
    EXPECT_EQ(r.status, 2) << c.said << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.said));
    EXPECT_EQ(CountOf(r.err, "\n"), 1) << r.err;
    EXPECT_EQ(dir.Listing(), before) << c.said;
  }
  const auto before = dir.Listing();
  vorlix_test::CliResult r = vorlix_test::Cli(
      {"--headless", "--scene", "Empty", "--frames", "3", "--prefs", d + "/services.json"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_THAT(r.err, HasSubstr("names a services profile"));
  EXPECT_EQ(dir.Listing(), before);
  // A cache folder that takes no files is refused at the start, not found out at the share.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  EXPECT_TRUE(vorlix_test::AsAnOrdinaryUser([&] {
    TempFolder own;
    const fs::path locked = own / "locked";
    fs::create_directory(locked);
    ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
    vorlix_test::CliResult r = vorlix_test::Cli(
        {"--headless", "--scene", "Empty", "--frames", "3", "--cache", locked.string()});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_THAT(r.err, HasSubstr("no file can be made in"));
  }));
  // The one last folder of a --cache is made.
  EXPECT_EQ(vorlix_test::Cli({"--headless", "--scene", "Empty", "--frames", "3", "--prefs", prefs,
                              "--cache", d + "/new"})
                .status,
            0);
}

// Each store has its own services profile: two stores of one folder played at once keep every
// achievement and score of their own (they once shared one file, and the last save won).
TEST(KeptFilesTest, TwoStoresOfOneFolderPlayedAtOnceKeepTheirOwnProfiles) {
  TempFolder dir;
  struct Player {
    const char* store;
    const char* name;
    const char* profile;
    pid_t pid = -1;
  } players[] = {{"ann.json", "ann", "ann.services.json"},
                 {"bob.json", "bob", "bob.services.json"},
                 {"prefs.json", "cyd", "services.json"}};
  for (Player& p : players) {
    TempFolder own;  // each its own script
    const fs::path script = NameScript(dir, p.name);
    fs::rename(script, dir / (std::string(p.name) + ".input"));
    p.pid = ::fork();
    ASSERT_GE(p.pid, 0);
    if (p.pid == 0)
      ::_exit(vorlix_test::Cli({"--headless", "--input",
                                (dir / (std::string(p.name) + ".input")).string(), "--prefs",
                                (dir / p.store).string(), "--cache", dir.path().string()})
                  .status);
  }
  for (Player& p : players) {
    int status = 0;
    ASSERT_EQ(::waitpid(p.pid, &status, 0), p.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << p.store;
  }
  for (const Player& p : players) {
    SCOPED_TRACE(p.profile);
    const std::string profile = TempFolder::Read(dir / p.profile);
    EXPECT_THAT(profile, HasSubstr("\"vorlix.achieve.n01\""));
    std::string upper = p.name;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    EXPECT_THAT(profile, HasSubstr("\"" + upper + "\""));
    for (const Player& other : players)
      if (&other != &p) {
        EXPECT_THAT(profile, Not(HasSubstr("\"" + std::string(other.name) + "\"")));
      }
  }
}

// A store an earlier version played kept its achievements in the folder's one `services.json`:
// the store's own profile starts as a copy of it, which stays for the folder's other stores. A
// store new to the folder starts a profile of its own.
TEST(KeptFilesTest, AProfileAnEarlierVersionKeptForAStoreIsStillItsOwn) {
  TempFolder dir;
  const std::string shared =
      R"({"format": 1, "achievements": {"vorlix.achieve.n05": {"percent": 100.0, "reached": "2026-05-01T10:00Z"}}, "leaderboards": {}})";
  dir.Write("services.json", shared);
  dir.Write("old.json", R"({"format": 1, "values": {"LEVEL": 5}})");
  for (const char* store : {"old.json", "new.json"}) {
    const vorlix_test::CliResult r = vorlix_test::Cli(
        {"--headless", "--scene", "Empty", "--frames", "3", "--prefs", (dir / store).string()});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(TempFolder::Read(dir / "old.services.json"), shared);
  EXPECT_EQ(TempFolder::Read(dir / "services.json"), shared) << "left for the other stores";
  EXPECT_FALSE(fs::exists(dir / "new.services.json")) << "nothing taken up for a new store";
  // A store is never given a profile's name.
  const vorlix_test::CliResult r =
      vorlix_test::Cli({"--headless", "--scene", "Empty", "--frames", "3", "--prefs",
                        (dir / "old.services.json").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("names a services profile"));
}

// Two games on one store: the second says so in one line and stops with status 2, touching
// nothing; once the first is gone (however it went) the store is free again.
TEST(KeptFilesTest, OneRunningGamePerStore) {
  TempFolder dir;
  const fs::path prefs = dir / "prefs.json", log = dir / "first.log";
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0)
    ::_exit(vorlix_test::Cli({"--headless", "--scene", "GamePlay", "--frames", "1000000000",
                              "--prefs", prefs.string(), "--log", log.string(), "--trace"})
                .status);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (TempFolder::Read(log).find("scene GamePlay loaded") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const fs::path second = dir / "second.log";
  vorlix_test::CliResult r =
      vorlix_test::Cli({"--headless", "--scene", "GamePlay", "--frames", "3", "--prefs",
                        prefs.string(), "--log", second.string()});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_THAT(r.err,
              HasSubstr("in use by another running game (process " + std::to_string(first) + ")"));
  EXPECT_EQ(CountOf(r.err, "\n"), 1) << r.err;
  EXPECT_FALSE(fs::exists(second)) << "nothing touched";
  // Through a link to the same store: the same lock.
  fs::create_symlink(prefs, dir / "link.json");
  r = vorlix_test::Cli(
      {"--headless", "--scene", "Empty", "--frames", "3", "--prefs", (dir / "link.json").string()});
  EXPECT_EQ(r.status, 2) << r.err;
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  EXPECT_EQ(vorlix_test::Cli(
                {"--headless", "--scene", "Empty", "--frames", "3", "--prefs", prefs.string()})
                .status,
            0)
      << "a killed holder's lock is gone with it";
}

// The online services save their profile as they end, after the game's last frame: a save
// that fails there is said and makes the exit status 1, as any other failed write does.
TEST(KeptFilesTest, AProfileSaveThatFailsAsTheServicesEndMakesTheStatusOne) {
  ScopedEnv env{{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  TempFolder dir;
  const fs::path profileDir = dir / "profile";
  fs::create_directories(profileDir);
  vorlix::RunOptions options;
  options.headless = true;
  options.scene = "Empty";
  options.frames = 3;
  options.prefsFile = dir / "prefs.json";
  options.platform.board = "http://127.0.0.1:9";  // nobody answers there
  options.platform.servicesFile = profileDir / "services.json";
  engine::Log::Capture log;
  const int status = vorlix::RunGame(options, [&](engine::Engine&) {
    // Nothing writes the profile while the run lasts; when the services end, its folder is a
    // file.
    if (fs::is_directory(profileDir)) {
      fs::remove_all(profileDir);
      std::ofstream(profileDir) << "no folder";
    }
  });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(log.Contains("game services: profile")) << ::testing::PrintToString(log.lines());
}

}  // namespace
}  // namespace vorlix
