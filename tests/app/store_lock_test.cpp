// One running game per store however the store is named (the same file under another name, a
// hard link in any folder, a linked folder, a bind mount, also after a save made a new file),
// and a lock file that is damage or a trap refused with one line, touching nothing.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "engine/prefs/store_lock.h"
#include "support/cli_run.h"
#include "support/private_mounts.h"
#include "support/temp_folder.h"

namespace vorlix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vorlix_test::CountOf;
using vorlix_test::TempFolder;

constexpr const char* kStored = R"({"format": 1, "values": {"LEVEL": 7}})";

vorlix_test::CliResult SecondGame(const fs::path& store) {
  return vorlix_test::Cli(
      {"--headless", "--scene", "Empty", "--frames", "3", "--prefs", store.string()});
}

struct Case {
  const char* what;
  // Makes the folder's files; returns the store the second game is given. `first` is the
  // store a running game holds (empty: none runs).
  std::function<fs::path(const TempFolder&, fs::path& first)> make;
  int status;
  const char* says;  // a part of the one line the second game says; "" for a run that plays
};

TEST(StoreLockTest, OneGamePerStoreFileAndNoLockFileThatIsDamageOrATrap) {
  const std::string inUse = "in use by another running game (process " + std::to_string(::getpid());
  const Case cases[] = {
      {"the same name",
       [](const TempFolder& d, fs::path& first) { return first = d.Write("prefs.json", kStored); },
       2, inUse.c_str()},
      {"a hard link beside it",
       [](const TempFolder& d, fs::path& first) {
         first = d.Write("prefs.json", kStored);
         fs::create_hard_link(first, d / "other.json");
         return d / "other.json";
       },
       2, "which has that file under another name"},
      {"a hard link in another folder",
       [](const TempFolder& d, fs::path& first) {
         fs::create_directories(d / "a");
         fs::create_directories(d / "b");
         first = d.Write("a/prefs.json", kStored);
         fs::create_hard_link(first, d / "b" / "prefs.json");
         return d / "b" / "prefs.json";
       },
       2, "which has that file under another name"},
      {"a linked folder",
       [](const TempFolder& d, fs::path& first) {
         fs::create_directories(d / "real");
         first = d.Write("real/prefs.json", kStored);
         fs::create_directory_symlink(d / "real", d / "link");
         return d / "link" / "prefs.json";
       },
       2, inUse.c_str()},
      {"a stale lock of a game that ended",
       [](const TempFolder& d, fs::path&) {
         d.Write(".prefs.json.lock", "999999999\n");
         return d.Write("prefs.json", kStored);
       },
       0, ""},
      {"a lock that is a folder",
       [](const TempFolder& d, fs::path&) {
         fs::create_directory(d / ".prefs.json.lock");
         return d.Write("prefs.json", kStored);
       },
       2, "is a folder"},
      {"a lock that is a link to a file elsewhere",
       [](const TempFolder& d, fs::path&) {
         d.Write("elsewhere", "the player's own text\n");
         fs::create_symlink(d / "elsewhere", d / ".prefs.json.lock");
         return d.Write("prefs.json", kStored);
       },
       2, "is a symbolic link"},
      {"a lock that is a link to nothing yet",
       [](const TempFolder& d, fs::path&) {
         fs::create_symlink(d / "made-by-no-one", d / ".prefs.json.lock");
         return d.Write("prefs.json", kStored);
       },
       2, "is a symbolic link"},
      {"a lock that is a hard link of another file",
       [](const TempFolder& d, fs::path&) {
         d.Write("victim", "the player's own text\n");
         fs::create_hard_link(d / "victim", d / ".prefs.json.lock");
         return d.Write("prefs.json", kStored);
       },
       2, "has other names"},
      {"a lock that is a FIFO",
       [](const TempFolder& d, fs::path&) {
         ::mkfifo((d / ".prefs.json.lock").c_str(), 0600);
         return d.Write("prefs.json", kStored);
       },
       2, "is a FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    fs::path first;
    const fs::path second = c.make(dir, first);
    std::optional<engine::StoreLock> running;
    if (!first.empty()) {
      auto taken = engine::StoreLock::Take(first);
      ASSERT_TRUE(taken) << taken.error();
      running = std::move(*taken);
    }
    const auto before = dir.Listing();
    const vorlix_test::CliResult r = SecondGame(second);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 2) {
      EXPECT_THAT(r.err, HasSubstr(c.says));
      EXPECT_EQ(CountOf(r.err, "\n"), 1) << r.err;
      EXPECT_EQ(dir.Listing(), before) << "nothing touched";
    }
    for (const char* untouched : {"elsewhere", "victim"}) {
      if (fs::exists(dir / untouched)) {
        EXPECT_EQ(TempFolder::Read(dir / untouched), "the player's own text\n");
      }
    }
    EXPECT_FALSE(fs::exists(dir / "made-by-no-one"));
  }
}

// Another user's file at the lock's name is theirs: never opened, the game refuses to start.
TEST(StoreLockTest, ALockFileOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempFolder dir;
  const fs::path lock = dir.Write(".prefs.json.lock", "12\n");
  ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
  const fs::path store = dir.Write("prefs.json", kStored);
  const vorlix_test::CliResult r = SecondGame(store);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_THAT(r.err, HasSubstr("'" + lock.string() + "' belongs to another user"));
  EXPECT_EQ(TempFolder::Read(lock), "12\n");
}

// The lock file's text names the holder for the message, but anyone may write into it: only
// the process the system says holds the lock, or a number, is shown.
TEST(StoreLockTest, TheHolderIsNamedOnlyByTheSystemOrANumber) {
  TempFolder dir;
  const fs::path store = dir.Write("prefs.json", kStored);
  engine::Result<engine::StoreLock> taken = engine::StoreLock::Take(store);
  ASSERT_TRUE(taken) << taken.error();
  std::optional<engine::StoreLock> running = std::move(*taken);
  std::ofstream(dir / ".prefs.json.lock", std::ios::trunc) << "1; rm -rf ~\n";
  const vorlix_test::CliResult r = SecondGame(store);
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("(process " + std::to_string(::getpid()) + ")"));
  EXPECT_THAT(r.err, ::testing::Not(HasSubstr("rm -rf")));
  running.reset();

  // Where the system does not say (its list of locks hidden here by an empty file), the text
  // is shown only when it is a number.
  const fs::path nothing = dir.Write("no-locks", "");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!vorlix_test::EnterPrivateMounts() ||
        ::mount(nothing.c_str(), "/proc/locks", nullptr, MS_BIND, nullptr) != 0)
      ::_exit(77);
    int failures = 0;
    for (const auto& [text, shown] :
         {std::pair<const char*, const char*>{"4242\n", "(process 4242)"},
          {"1; rm -rf ~\n", "another running game\n"}}) {
      engine::Result<engine::StoreLock> held = engine::StoreLock::Take(store);
      if (!held) ::_exit(3);
      std::ofstream(dir / ".prefs.json.lock", std::ios::trunc) << text;
      const vorlix_test::CliResult second = SecondGame(store);
      if (second.status != 2 || second.err.find(shown) == std::string::npos) ++failures;
    }
    ::_exit(failures == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the system's list of locks cannot be hidden here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A save writes the store as a new file: a name made for that file afterwards meets the lock,
// and so does a name of the file the run started on.
TEST(StoreLockTest, TheLockFollowsTheFileASaveMakes) {
  TempFolder dir;
  const fs::path store = dir.Write("prefs.json", kStored);
  fs::create_hard_link(store, dir / "old-name.json");
  engine::Result<engine::StoreLock> taken = engine::StoreLock::Take(store);
  ASSERT_TRUE(taken) << taken.error();
  std::optional<engine::StoreLock> running = std::move(*taken);
  for (int save = 0; save < 3; ++save) {
    engine::PrefStore prefs(store);
    prefs.SetInt("LEVEL", save);
    prefs.AfterEachWrite([&] { running->Follow(); });
    ASSERT_TRUE(prefs.Save());
  }
  fs::create_hard_link(store, dir / "new-name.json");
  for (const char* name : {"new-name.json", "old-name.json"}) {
    const vorlix_test::CliResult r = SecondGame(dir / name);
    EXPECT_EQ(r.status, 2) << name << ": " << r.err;
  }
  running.reset();
  EXPECT_EQ(SecondGame(dir / "new-name.json").status, 0) << "free once the first game is gone";
}

// The same folder mounted at a second place: the same files, so the same lock.
TEST(StoreLockTest, ABindMountOfTheStoresFolderMeetsTheLock) {
  TempFolder dir;
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "mounted");
  const fs::path store = dir.Write("real/prefs.json", kStored);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!vorlix_test::EnterPrivateMounts() ||
        ::mount((dir / "real").c_str(), (dir / "mounted").c_str(), nullptr, MS_BIND, nullptr) != 0)
      ::_exit(77);
    engine::Result<engine::StoreLock> running = engine::StoreLock::Take(store);
    if (!running) ::_exit(3);
    const vorlix_test::CliResult r = SecondGame(dir / "mounted" / "prefs.json");
    ::_exit(r.status == 2 && r.err.find("in use by another running game") != std::string::npos ? 0
                                                                                               : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no bind mount can be made here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vorlix
