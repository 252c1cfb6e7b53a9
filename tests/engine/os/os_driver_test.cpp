#include "engine/os/os_driver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using vorlix_test::ScopedEnv;
using vorlix_test::TempFolder;

// A driver with an entry left out would crash the first caller of that entry, somewhere in a
// player's run: the build's one has them all.
TEST(OsDriverTest, TheBuildsDriverFillsEveryEntryAndStaysTheSame) {
  const OsDriver& os = Os();
  EXPECT_STREQ(os.name, "posix");
  EXPECT_EQ(&Os(), &os) << "one driver for the process";
  const void* entries[] = {
      reinterpret_cast<const void*>(os.userDataFolder),
      reinterpret_cast<const void*>(os.userDataFolderName),
      reinterpret_cast<const void*>(os.cacheFolder),
      reinterpret_cast<const void*>(os.checkCacheFolder),
      reinterpret_cast<const void*>(os.openCacheFolder),
      reinterpret_cast<const void*>(os.networkUp),
      reinterpret_cast<const void*>(os.openUrl),
      reinterpret_cast<const void*>(os.endedLinkFailures),
      reinterpret_cast<const void*>(os.defaultFonts),
      reinterpret_cast<const void*>(os.readRegularFile),
      reinterpret_cast<const void*>(os.writeWholeFile),
      reinterpret_cast<const void*>(os.writeFileAtomically),
      reinterpret_cast<const void*>(os.finalTarget),
      reinterpret_cast<const void*>(os.moveAside),
      reinterpret_cast<const void*>(os.removeLeftTemporaries),
      reinterpret_cast<const void*>(os.longestReplaceableName),
      reinterpret_cast<const void*>(os.checkReplaceableFile),
      reinterpret_cast<const void*>(os.lockFile),
      reinterpret_cast<const void*>(os.lockExistingFile),
      reinterpret_cast<const void*>(os.unlockFile),
      reinterpret_cast<const void*>(os.openAppendFile),
      reinterpret_cast<const void*>(os.setStderrAside),
      reinterpret_cast<const void*>(os.restoreStderr),
      reinterpret_cast<const void*>(os.watchStopSignals),
      reinterpret_cast<const void*>(os.ignoreClosedPipes),
  };
  for (std::size_t i = 0; i < std::size(entries); ++i) EXPECT_NE(entries[i], nullptr) << i;
}

// The player's store lives in the data folder: it follows the desktop's setting, is made when
// missing, and ends in the organisation and the game.
// A link goes to the system's launcher as one argument; a launcher that is missing fails at
// once, one that gives up on the link is heard of once it has ended, one that opens it is not.
TEST(OsDriverTest, ALinkLaunchThatFailsIsHeardOf) {
  TempFolder dir;
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  const struct {
    const char* launcher;  // the script's body, or nullptr for none on the PATH
    bool tried;
    const char* why;  // the failure heard of, or "" for none
  } cases[] = {
      {nullptr, false, ""},
      {"exit 0", true, ""},
      {"exit 4", true, "xdg-open ended with status 4"},
      {"kill -TERM $$", true, "xdg-open ended by signal 15"},
  };
  const std::string url = "https://example.invalid/a b;$(touch nope)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.launcher ? c.launcher : "no launcher");
    fs::remove(bin / "xdg-open");
    if (c.launcher) {
      std::ofstream(bin / "xdg-open")
          << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir / "got").string() << "\"\n"
          << c.launcher << "\n";
      fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    }
    fs::remove(dir / "got");
    ScopedEnv path("PATH", bin.string());  // the script needs only the shell's own commands
    ASSERT_EQ(Os().openUrl(url.c_str()), c.tried);
    std::vector<FailedLink> failed;
    int running = c.tried ? 1 : 0;
    for (int i = 0; i < 500 && running > 0; ++i) {
      for (FailedLink& f : Os().endedLinkFailures(&running)) failed.push_back(f);
      if (running > 0) ::usleep(10000);
    }
    EXPECT_EQ(running, 0) << "the launcher never ended";
    if (*c.why) {
      ASSERT_EQ(failed.size(), 1u);
      EXPECT_EQ(failed[0].url, url);
      EXPECT_EQ(failed[0].why, c.why);
    } else {
      EXPECT_TRUE(failed.empty());
    }
    if (c.tried) {
      std::ifstream got(dir / "got");
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), url)
          << "the link arrives whole, as one argument";
    }
    EXPECT_FALSE(fs::exists("nope"));
  }
}

TEST(OsDriverTest, TheUserDataFolderFollowsXdgDataHomeAndIsMade) {
  TempFolder base;
  ScopedEnv env("XDG_DATA_HOME", base.path().string());
  const fs::path folder = Os().userDataFolder("Quorvel", "Vorlix");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::weakly_canonical(folder), fs::weakly_canonical(base / "Quorvel" / "Vorlix"));
  EXPECT_TRUE(fs::is_directory(folder));
}

// The name alone, for the checks before a run, is the folder's name and makes nothing.
TEST(OsDriverTest, TheUserDataFolderNameIsTheFoldersAndMakesNothing) {
  TempFolder base;
  ScopedEnv env("XDG_DATA_HOME", (base / "data").string());
  const fs::path name = Os().userDataFolderName("Quorvel", "Vorlix");
  EXPECT_EQ(name, base / "data" / "Quorvel" / "Vorlix");
  EXPECT_FALSE(fs::exists(base / "data"));
  EXPECT_EQ(fs::weakly_canonical(Os().userDataFolder("Quorvel", "Vorlix")),
            fs::weakly_canonical(name));
}

TEST(OsDriverTest, TheCacheFolderFallsBackFromXdgToHome) {
  TempFolder home;
  ScopedEnv homeEnv("HOME", home.path().string());
  {
    ScopedEnv xdg("XDG_CACHE_HOME", (home / "xdg").string());
    EXPECT_EQ(Os().cacheFolder("vorlix"), home / "xdg" / "vorlix");
  }
  ScopedEnv empty("XDG_CACHE_HOME", "");
  EXPECT_EQ(Os().cacheFolder("vorlix"), home.path() / ".cache" / "vorlix");
  EXPECT_FALSE(fs::exists(home / ".cache")) << "the caller makes it";
}

// Without a home the cache goes to the user's runtime folder, and never to a fixed name in a
// folder every user shares, where another user could have made it first.
TEST(OsDriverTest, WithoutAHomeTheCacheFolderIsTheRuntimeFoldersOrNone) {
  TempFolder runtime;
  ScopedEnv xdg("XDG_CACHE_HOME", "");
  ScopedEnv home("HOME", "");
  {
    ScopedEnv run("XDG_RUNTIME_DIR", runtime.path().string());
    EXPECT_EQ(Os().cacheFolder("vorlix"), runtime / "vorlix");
  }
  ScopedEnv none("XDG_RUNTIME_DIR", "");
  EXPECT_TRUE(Os().cacheFolder("vorlix").empty());
}

std::atomic<int> g_request{0};
void Record(int request) {
  g_request = request;
}

// A stop request reaches the handler with its number (the runner's status is 128 + it), and
// the process goes on.
TEST(OsDriverTest, AStopRequestCallsTheHandlerWithItsNumber) {
  for (int request : {SIGTERM, SIGINT, SIGHUP}) {
    g_request = 0;
    Os().watchStopSignals(Record);
    ASSERT_EQ(::raise(request), 0);
    EXPECT_EQ(g_request.load(), request);
  }
  for (int request : {SIGTERM, SIGINT, SIGHUP}) std::signal(request, SIG_DFL);
}

// A write to a pipe nobody reads any more fails with EPIPE; the process lives on (it would end
// at the first log line after a closed stderr otherwise).
TEST(OsDriverTest, AWriteToAClosedPipeFailsWithoutEndingTheProcess) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Os().ignoreClosedPipes();
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(2);
    ::close(ends[0]);
    const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
    ::_exit(failed ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// One process holds a file's lock at a time, without waiting; the lock goes with its holder,
// however the holder ends, and says who holds it.
TEST(OsDriverTest, AFileLockIsHeldByOneProcessAndGoesWithIt) {
  TempFolder dir;
  const fs::path file = dir / ".prefs.json.lock";
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const FileLock lock = Os().lockFile(file);
    const char said = lock.outcome == FileLock::Outcome::Held && lock.made ? 'y' : 'n';
    if (::write(ready[1], &said, 1) != 1) ::_exit(2);
    char go = 0;
    if (::read(done[0], &go, 1) < 0) ::_exit(3);
    ::_exit(0);  // the lock is never let go of: ending drops it
  }
  char said = 0;
  ASSERT_EQ(::read(ready[0], &said, 1), 1);
  ASSERT_EQ(said, 'y');
  const FileLock busy = Os().lockFile(file);
  EXPECT_EQ(busy.outcome, FileLock::Outcome::Busy);
  EXPECT_LT(busy.token, 0);
  EXPECT_EQ(busy.holder, holder) << "the system says who holds it";
  EXPECT_EQ(TempFolder::Read(file), std::to_string(holder) + "\n");

  ASSERT_EQ(::write(done[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, 0), holder);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  const FileLock mine = Os().lockFile(file);
  EXPECT_EQ(mine.outcome, FileLock::Outcome::Held);
  EXPECT_FALSE(mine.made) << "the file was there already";
  EXPECT_EQ(TempFolder::Read(file), std::to_string(::getpid()) + "\n");
  Os().unlockFile(mine.token);

  // A link put at the lock's name is never followed.
  const fs::path linked = dir / ".linked.lock";
  fs::create_symlink(dir / "elsewhere", linked);
  const FileLock refused = Os().lockFile(linked);
  EXPECT_EQ(refused.outcome, FileLock::Outcome::Refused);
  EXPECT_EQ(refused.problem, "is a symbolic link");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// What a process leaves beside a file when it ends in the middle of replacing it is removed;
// what this process or a living one is writing, and other names, stay.
TEST(OsDriverTest, OnlyTheTemporariesOfEndedProcessesAreRemoved) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  // A child that has ended and been waited for: its id names no process now.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  const std::string goneName = "prefs.json.tmp-" + std::to_string(gone);
  const std::string mine = "prefs.json.tmp-" + std::to_string(::getpid());
  dir.Write(goneName, "half");
  dir.Write(mine, "mine");
  dir.Write("prefs.json.tmp-1", "init lives");
  dir.Write("other.json.tmp-" + std::to_string(gone), "another file's");
  dir.Write("prefs.json.tmp-12x", "not a process id");
  // The probe of a start-up check that the ended process made, and one of a living process.
  const std::string goneProbe = ".prefs.json.check-" + std::to_string(gone);
  dir.Write(goneProbe, "");
  dir.Write(".prefs.json.check-1", "");

  auto removed = Os().removeLeftTemporaries(file);
  std::sort(removed.begin(), removed.end(),
            [](const LeftTemporary& a, const LeftTemporary& b) { return a.file < b.file; });
  ASSERT_EQ(removed.size(), 2u);
  EXPECT_EQ(removed[0].file, dir / goneProbe);
  EXPECT_EQ(removed[1].file, dir / goneName);
  for (const LeftTemporary& t : removed) EXPECT_EQ(t.process, gone);
  EXPECT_FALSE(fs::exists(dir / goneName));
  EXPECT_FALSE(fs::exists(dir / goneProbe));
  for (const char* kept : {"prefs.json.tmp-1", "prefs.json.tmp-12x", ".prefs.json.check-1"})
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
  EXPECT_TRUE(fs::exists(dir / mine));
}

}  // namespace
}  // namespace engine
