#include "engine/os/os_driver.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using vorlix_test::TempFolder;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A driver with an entry left out would crash the first caller of that entry, somewhere in a
// player's run: the chosen one has them all.
TEST(OsDriverTest, TheChosenDriverFillsEveryEntryAndStaysTheSame) {
  const OsDriver& os = Os();
  EXPECT_STREQ(os.name, "posix");
  EXPECT_EQ(&Os(), &os) << "chosen once for the process";
  const void* entries[] = {
      reinterpret_cast<const void*>(os.available),
      reinterpret_cast<const void*>(os.userDataFolder),
      reinterpret_cast<const void*>(os.cacheFolder),
      reinterpret_cast<const void*>(os.networkUp),
      reinterpret_cast<const void*>(os.openUrl),
      reinterpret_cast<const void*>(os.defaultFonts),
      reinterpret_cast<const void*>(os.readRegularFile),
      reinterpret_cast<const void*>(os.writeWholeFile),
      reinterpret_cast<const void*>(os.writeFileAtomically),
      reinterpret_cast<const void*>(os.moveAside),
      reinterpret_cast<const void*>(os.removeLeftTemporaries),
      reinterpret_cast<const void*>(os.longestReplaceableName),
      reinterpret_cast<const void*>(os.checkReplaceableFile),
      reinterpret_cast<const void*>(os.openAppendFile),
      reinterpret_cast<const void*>(os.setStderrAside),
      reinterpret_cast<const void*>(os.restoreStderr),
      reinterpret_cast<const void*>(os.watchStopSignals),
  };
  for (std::size_t i = 0; i < std::size(entries); ++i) EXPECT_NE(entries[i], nullptr) << i;
  EXPECT_TRUE(os.available());
}

// The player's store lives in the data folder: it follows the desktop's setting, is made when
// missing, and ends in the organisation and the game.
TEST(OsDriverTest, TheUserDataFolderFollowsXdgDataHomeAndIsMade) {
  TempFolder base;
  ScopedEnv env("XDG_DATA_HOME", base.path().string());
  const fs::path folder = Os().userDataFolder("Quorvel", "Vorlix");
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::weakly_canonical(folder), fs::weakly_canonical(base / "Quorvel" / "Vorlix"));
  EXPECT_TRUE(fs::is_directory(folder));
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

std::atomic<int> g_request{0};
void Record(int request) {
  g_request = request;
}

// A stop request reaches the handler with its number (the runner's status is 128 + it), and
// the process goes on.
TEST(OsDriverTest, AStopRequestCallsTheHandlerWithItsNumber) {
  for (int request : {SIGTERM, SIGINT}) {
    g_request = 0;
    Os().watchStopSignals(Record);
    ASSERT_EQ(::raise(request), 0);
    EXPECT_EQ(g_request.load(), request);
  }
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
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

  const auto removed = Os().removeLeftTemporaries(file);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].file, dir / goneName);
  EXPECT_EQ(removed[0].process, gone);
  EXPECT_FALSE(fs::exists(dir / goneName));
  for (const char* kept : {"prefs.json.tmp-1", "prefs.json.tmp-12x"})
    EXPECT_TRUE(fs::exists(dir / kept)) << kept;
  EXPECT_TRUE(fs::exists(dir / mine));
}

}  // namespace
}  // namespace engine
