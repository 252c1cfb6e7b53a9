#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "support/null_device.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefStoreTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) { std::ofstream(file) << text; }
  std::string Read() {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
  }
  vorlix_test::TempFolder temp;
  const fs::path dir = temp.path();
  const fs::path file = dir / "prefs.json";
};

TEST_F(PrefStoreTest, RoundTripInTheDocumentedFormat) {
  PrefStore s(file);
  s.SetInt("LEVEL", 3);
  s.SetString("PlayerName", "ABC");
  s.SetInt("Life", -1);
  ASSERT_TRUE(s.Save());
  auto doc = nlohmann::json::parse(Read());
  EXPECT_EQ(doc["format"], 1);
  EXPECT_EQ(doc["values"]["LEVEL"], 3);
  EXPECT_EQ(doc["values"]["PlayerName"], "ABC");

  PrefStore again(file);
  EXPECT_EQ(again.GetInt("LEVEL"), 3);
  EXPECT_EQ(again.GetInt("Life", 9), -1);
  EXPECT_EQ(again.GetString("PlayerName"), "ABC");
  EXPECT_FALSE(again.HasKey("SOUND_ON"));
  EXPECT_EQ(again.GetInt("SOUND_ON", 1), 1);
}

TEST_F(PrefStoreTest, TypeMismatchReadsTheFallback) {
  PrefStore s;
  s.SetString("LEVEL", "three");
  s.SetInt("PlayerName", 4);
  EXPECT_EQ(s.GetInt("LEVEL", 1), 1);
  EXPECT_EQ(s.GetString("PlayerName", "none"), "none");
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("LEVEL"));
}

// The count a page saves by: every write that changes a value counts once, a write of what
// the key already holds (of the same type) never does.
TEST_F(PrefStoreTest, OnlyWritesThatChangeAValueCountAsChanges) {
  struct Step {
    const char* what;
    std::function<void(PrefStore&)> write;
    bool changes;
  };
  const std::vector<Step> steps = {
      {"a new int", [](PrefStore& s) { s.SetInt("LEVEL", 2); }, true},
      {"the same int", [](PrefStore& s) { s.SetInt("LEVEL", 2); }, false},
      {"another int", [](PrefStore& s) { s.SetInt("LEVEL", 3); }, true},
      {"a string over the int", [](PrefStore& s) { s.SetString("LEVEL", "3"); }, true},
      {"the same string", [](PrefStore& s) { s.SetString("LEVEL", "3"); }, false},
      {"an int over the string", [](PrefStore& s) { s.SetInt("LEVEL", 3); }, true},
      {"a new string", [](PrefStore& s) { s.SetString("PlayerName", "ZOE"); }, true},
      {"another string", [](PrefStore& s) { s.SetString("PlayerName", "ZOÉ"); }, true},
      {"a delete", [](PrefStore& s) { s.DeleteKey("PlayerName"); }, true},
      {"a delete of an absent key", [](PrefStore& s) { s.DeleteKey("PlayerName"); }, false},
      {"a save", [](PrefStore& s) { s.Save(); }, false},
      {"delete all", [](PrefStore& s) { s.DeleteAll(); }, true},
      {"delete all of nothing", [](PrefStore& s) { s.DeleteAll(); }, false},
  };
  PrefStore s(file);
  EXPECT_EQ(s.changes(), 0u);
  for (const Step& step : steps) {
    const auto before = s.changes();
    step.write(s);
    EXPECT_EQ(s.changes() - before, step.changes ? 1u : 0u) << step.what;
  }
  EXPECT_EQ(PrefStore(file).changes(), 0u) << "a store read from its file has no changes yet";
}

TEST_F(PrefStoreTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  const char* bad[] = {
      "{not json",
      "[1, 2]",
      R"({"format": 2, "values": {}})",
      R"({"format": 1, "values": {"LEVEL": 1.5}})",
      R"({"format": 1, "values": {"LEVEL": 99999999999}})",
      R"({"format": 1, "values": {"Life": 18446744073709551615}})",
      R"({"format": 1, "values": {"Life": 2147483648}})",
      R"({"format": 1, "values": {"Life": -2147483649}})",
      R"({"format": 18446744073709551617, "values": {}})",
      R"({"values": {"LEVEL": 1}})",
  };
  for (const char* text : bad) {
    Write(text);
    Log::Capture capture;
    PrefStore s(file);
    EXPECT_TRUE(s.values().empty()) << text;
    ASSERT_FALSE(s.setAsidePath().empty()) << text;
    EXPECT_TRUE(fs::exists(s.setAsidePath())) << "kept, not deleted: " << text;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(capture.Contains(s.setAsidePath().string())) << "the log says where it went";
    fs::remove(s.setAsidePath());
  }
}

TEST_F(PrefStoreTest, TheEndsOfThe32BitRangeLoadExactly) {
  Write(R"({"format": 1, "values": {"Life": -2147483648, "LEVEL": 2147483647}})");
  PrefStore s(file);
  EXPECT_EQ(s.GetInt("Life"), INT_MIN);
  EXPECT_EQ(s.GetInt("LEVEL"), INT_MAX);
  EXPECT_TRUE(s.setAsidePath().empty());
}

TEST_F(PrefStoreTest, EachUnreadableFileIsKeptEvenWhenTwoAreSetAsideAtOnce) {
  Write("{first");
  PrefStore first(file);
  Write("{second");
  PrefStore second(file);
  ASSERT_FALSE(first.setAsidePath().empty());
  ASSERT_FALSE(second.setAsidePath().empty());
  EXPECT_NE(first.setAsidePath(), second.setAsidePath());
  std::stringstream a, b;
  a << std::ifstream(first.setAsidePath()).rdbuf();
  b << std::ifstream(second.setAsidePath()).rdbuf();
  EXPECT_EQ(a.str(), "{first");
  EXPECT_EQ(b.str(), "{second");
}

TEST_F(PrefStoreTest, MissingFolderIsCreatedAtSave) {
  PrefStore s(dir / "a" / "b" / "prefs.json");
  s.SetInt("LEVEL", 2);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(PrefStore(dir / "a" / "b" / "prefs.json").GetInt("LEVEL"), 2);
}

TEST_F(PrefStoreTest, UnwritableFolderLogsAndKeepsValuesInMemory) {
  if (::geteuid() == 0) {
    // Root writes anywhere; a file in place of the folder fails for everyone.
    Write("x");
    PrefStore s(file / "prefs.json");
    s.SetInt("LEVEL", 5);
    Log::Capture capture;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(capture.Contains("not saved"));
    EXPECT_EQ(s.GetInt("LEVEL"), 5);
    return;
  }
  ::chmod(dir.c_str(), 0500);
  PrefStore s(file);
  s.SetInt("LEVEL", 5);
  Log::Capture capture;
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(capture.Contains("not saved"));
  EXPECT_EQ(s.GetInt("LEVEL"), 5);
}

// The writer keeps to the reader's limit: what a save writes, the next start reads. A store
// whose indented text would pass the limit is written on one line; one that would pass it
// even so is not written at all: the last good file stays, and the failure is said once and
// counted as any failed write is.
TEST_F(PrefStoreTest, NoSaveWritesWhatTheNextStartWouldRefuse) {
  {
    PrefStore s(file);
    for (int i = 0; i < 80000; ++i) s.SetInt(fmt::format("k{:05}", i), 1);
    ASSERT_GT(PrefStore::Serialize(s.values()).size(), PrefStore::kMaxFileBytes);
    EXPECT_TRUE(s.Save());
    EXPECT_LE(fs::file_size(file), PrefStore::kMaxFileBytes);
  }
  Log::Capture capture;
  PrefStore again(file);
  EXPECT_EQ(again.values().size(), 80000u) << "read back whole, nothing set aside";
  EXPECT_TRUE(again.setAsidePath().empty());

  again.DeleteAll();
  again.SetString("PlayerName", "ABC");
  ASSERT_TRUE(again.Save());
  const std::string good = Read();
  again.SetString("PlayerName", std::string(1200000, 'A'));  // a paste into a name
  EXPECT_FALSE(again.Save());
  EXPECT_FALSE(again.Save());
  EXPECT_TRUE(again.saveFailed());
  EXPECT_EQ(Read(), good) << "the last good file stays";
  int said = 0;
  for (const std::string& line : capture.lines())
    if (line.find("not saved") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
  EXPECT_EQ(PrefStore(file).GetString("PlayerName"), "ABC");
}

TEST_F(PrefStoreTest, UsabilityCheckNamesTheProblem) {
  Write(R"({"format": 1, "values": {}})");
  std::ofstream(dir / "big.json") << std::string(PrefStore::kMaxFileBytes + 1, ' ');
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zero-link");
  const bool haveDevice = vorlix_test::MakeNullDevice(dir / "null");
  struct Case {
    fs::path path;
    const char* problem;  // nullptr: usable
  } cases[] = {
      {file, nullptr},
      {dir / "new.json", nullptr},
      {dir / "a" / "b" / "new.json", "does not exist"},  // folders are never made
      {"", "no file name"},
      {dir.string() + "/", "names a folder, not a file"},
      {(dir / "sub").string() + "/", "names a folder, not a file"},
      {dir, "is a folder, not a file"},
      {dir / "fifo", "is a FIFO, not a regular file"},
      {dir / "zero-link", "is a character device, not a regular file"},
      {"/dev/null", "is a character device, not a regular file"},
      {dir / "big.json", "more than the 1048576 bytes a store may have"},
      {file / "inner.json", "is a file, not a folder"},
      {dir / std::string(250, 'n'), "longer than the 240 characters"},
  };
  for (const Case& c : cases) {
    auto usable = PrefStore::CheckUsable(c.path);
    if (!c.problem) {
      EXPECT_TRUE(usable.ok()) << c.path << ": " << (usable ? "" : usable.error());
      continue;
    }
    ASSERT_FALSE(usable.ok()) << c.path;
    EXPECT_THAT(usable.error(), ::testing::HasSubstr(c.problem)) << c.path;
  }
  if (haveDevice) {
    auto usable = PrefStore::CheckUsable(dir / "null");
    ASSERT_FALSE(usable.ok());
    EXPECT_THAT(usable.error(), ::testing::HasSubstr("character device"));
  }
}

unsigned KindOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A store's file that is not a regular file is neither read (a FIFO would block, /dev/zero
// never ends) nor moved aside nor replaced by a save (as root, /dev/null would be).
TEST_F(PrefStoreTest, NonRegularFilesAreNeitherReadNorReplaced) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zero-link");
  fs::create_symlink(dir / "fifo", dir / "fifo-link");
  std::vector<fs::path> paths = {dir / "fifo", dir / "zero-link", dir / "fifo-link"};
  if (vorlix_test::MakeNullDevice(dir / "null"))
    paths.push_back(dir / "null");
  else
    std::cout << "[ note ] no device nodes can be made here: the null-device case is skipped\n";
  for (const fs::path& path : paths) {
    const unsigned kind = KindOf(path);
    const auto before = vorlix_test::TempFolder::Listing(dir);
    Log::Capture capture;
    PrefStore s(path);
    s.SetInt("LEVEL", 7);
    EXPECT_FALSE(s.Save()) << path;
    EXPECT_FALSE(s.Save()) << path;
    EXPECT_TRUE(s.held()) << path;
    EXPECT_EQ(s.GetInt("LEVEL"), 7) << "the values live on in memory";
    EXPECT_EQ(KindOf(path), kind) << path;
    EXPECT_EQ(vorlix_test::TempFolder::Listing(dir), before) << "nothing made, moved or replaced";
    EXPECT_EQ(capture.lines().size(), 1u) << "said once: " << path;
    EXPECT_TRUE(capture.Contains("left as they are")) << path;
  }
}

// The rule for every file that held the player's data: if it could not be set aside, it is
// never overwritten; the run keeps its values in memory and says so once.
TEST_F(PrefStoreTest, AStoreThatCannotBeSetAsideIsNeverOverwritten) {
  const std::string bad = "{\"format\": 1, \"values\": {\"LEVEL\": 1.5}}";
  // Set-aside names are taken for every second before this one; a load after it saw a free
  // name, and its case is prepared again.
  std::time_t takenUntil = 0;
  struct Case {
    const char* why;
    std::function<fs::path()> prepare;
    bool locked = false;   // made unreadable once its content is known
    bool clocked = false;  // holds only while the clock is before takenUntil
  } cases[] = {
      {"the set-aside name passes the file-name limit",
       [&] {
         fs::path p = dir / std::string(240, 's');
         std::ofstream(p) << bad;
         return p;
       }},
      {"1000 set-aside files exist for this second (and the next)",
       [&] {
         fs::path p = dir / "full.json";
         std::ofstream(p) << bad;
         for (std::time_t t = std::time(nullptr), end = t + 2; t < end; ++t) {
           std::tm tm{};
           gmtime_r(&t, &tm);
           char stamp[32];
           std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
           const std::string stem = p.string() + ".unreadable-" + stamp;
           std::ofstream(stem) << "earlier";
           for (int n = 2; n <= 1000; ++n)
             std::ofstream(stem + "-" + std::to_string(n)) << "earlier";
           takenUntil = end;
         }
         return p;
       },
       false, true},
      {"the file cannot be read",
       [&]() -> fs::path {
         if (::geteuid() == 0) return {};  // root reads everything
         fs::path p = dir / "locked.json";
         std::ofstream(p) << R"({"format": 1, "values": {"LEVEL": 9}})";
         return p;
       },
       true},
  };
  for (const Case& c : cases) {
    for (int attempt = 1;; ++attempt) {
      const fs::path path = c.prepare();
      if (path.empty()) break;
      const std::string content = vorlix_test::TempFolder::Read(path);
      if (c.locked) ::chmod(path.c_str(), 0);
      const std::size_t entries = vorlix_test::TempFolder::Listing(dir).size();
      Log::Capture capture;
      PrefStore s(path);
      s.SetInt("LEVEL", 3);
      const bool saved = s.Save();
      const bool savedAgain = s.Save();
      // A machine slow enough to reach a second with free names tries again.
      if (c.clocked && std::time(nullptr) >= takenUntil && attempt < 5) continue;
      EXPECT_FALSE(saved) << c.why;
      EXPECT_FALSE(savedAgain) << c.why;
      EXPECT_TRUE(s.held()) << c.why;
      ::chmod(path.c_str(), 0644);
      EXPECT_EQ(vorlix_test::TempFolder::Read(path), content) << "never overwritten: " << c.why;
      EXPECT_EQ(vorlix_test::TempFolder::Listing(dir).size(), entries) << c.why;
      ASSERT_EQ(capture.lines().size(), 1u) << "said once: " << c.why;
      EXPECT_THAT(capture.lines()[0], ::testing::HasSubstr("memory only")) << c.why;
      break;
    }
  }
}

// A save killed between creating its temporary file and the rename leaves `FILE.tmp-PID`;
// the next open removes those of processes that are gone, never one of a live process.
TEST_F(PrefStoreTest, TemporaryFilesOfDeadProcessesAreRemovedAtOpen) {
  pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  pid_t alive = ::fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string deadTemp = "prefs.json.tmp-" + std::to_string(dead);
  const std::string liveTemp = "prefs.json.tmp-" + std::to_string(alive);
  // The start-up check's probe of a run killed at that moment goes the same way.
  const std::string deadProbe = ".prefs.json.check-" + std::to_string(dead);
  const std::string liveProbe = ".prefs.json.check-" + std::to_string(alive);
  const char* others[] = {"prefs.json.tmp-abc", "prefs.json.tmp-", "other.json.tmp-1",
                          ".prefs.json.check-", ".other.json.check-1"};
  for (const std::string& name : {deadTemp, liveTemp, deadProbe, liveProbe})
    std::ofstream(dir / name) << "{half";
  for (const char* name : others) std::ofstream(dir / name) << "{half";
  fs::create_directory(dir / ("prefs.json.tmp-" + std::to_string(dead) + "0"));

  Log::Capture capture;
  PrefStore s(file);
  EXPECT_FALSE(fs::exists(dir / deadTemp));
  EXPECT_FALSE(fs::exists(dir / deadProbe));
  EXPECT_TRUE(capture.Contains(deadTemp)) << "the log says what went";
  EXPECT_TRUE(fs::exists(dir / liveTemp)) << "a live process may be saving";
  EXPECT_TRUE(fs::exists(dir / liveProbe)) << "a live process may be checking";
  for (const char* name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
  ::kill(alive, SIGKILL);
  ::waitpid(alive, nullptr, 0);
}

TEST_F(PrefStoreTest, AKillDuringSaveLeavesTheOldFileOrTheNew) {
  {
    PrefStore s(file);
    for (int i = 0; i < 100; ++i) s.SetInt("key" + std::to_string(i), 0);
    ASSERT_TRUE(s.Save());
  }
  for (int round = 0; round < 20; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PrefStore s(file);
      for (int n = 1;; ++n) {
        for (int i = 0; i < 100; ++i) s.SetInt("key" + std::to_string(i), n);
        s.Save();
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 700));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    auto doc = nlohmann::json::parse(Read(), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round;
    ASSERT_EQ(doc["values"].size(), 100u);
    int first = doc["values"]["key0"];
    for (auto& [k, v] : doc["values"].items()) EXPECT_EQ(v, first) << "a file from one save only";
  }
  PrefStore reopened(file);
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
        << "left by a killed save: " << entry.path();
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A store the player linked elsewhere is saved where the link leads: the link stays a link,
// its target holds the progress. A link planted at the temporary's name is never written
// through.
TEST_F(PrefStoreTest, AStoreThatIsALinkIsSavedToItsTarget) {
  const fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path target = elsewhere / "real.json";
  std::ofstream(target) << R"({"format": 1, "values": {"LEVEL": 77}})";
  fs::create_symlink(target, file);
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, elsewhere / ("real.json.tmp-" + std::to_string(::getpid())));

  PrefStore s(file);
  EXPECT_EQ(s.GetInt("LEVEL"), 77);
  s.SetInt("LEVEL", 108);
  ASSERT_TRUE(s.Save());
  EXPECT_TRUE(fs::is_symlink(file)) << "the link stays";
  EXPECT_EQ(PrefStore(target).GetInt("LEVEL"), 108) << "the target holds the save";
  std::stringstream kept;
  kept << std::ifstream(victim).rdbuf();
  EXPECT_EQ(kept.str(), "precious");

  // A linked store that does not parse is set aside where it is; the link stays for the next.
  std::ofstream(target) << "{ corrupt";
  PrefStore bad(file);
  EXPECT_EQ(bad.setAsidePath().parent_path(), elsewhere);
  EXPECT_TRUE(fs::is_symlink(file));
  bad.SetInt("LEVEL", 1);
  ASSERT_TRUE(bad.Save());
  EXPECT_EQ(PrefStore(target).GetInt("LEVEL"), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Values that would make a file larger than a store may be are not saved: the file on disk
// stays as it was (the next open would otherwise set the larger one aside, and all progress
// with it); said once, and seen in saveFailed().
TEST_F(PrefStoreTest, ValuesBeyondTheSizeLimitAreNotSavedOverTheLastGoodFile) {
  PrefStore s(file);
  s.SetInt("LEVEL", 108);
  ASSERT_TRUE(s.Save());
  const std::string good = Read();
  Log::Capture log;
  s.SetString("Filler", std::string(PrefStore::kMaxFileBytes - 1000, 'N'));
  ASSERT_TRUE(s.Save()) << "near the limit: saved";
  s.SetString("More", std::string(2000, 'N'));
  EXPECT_FALSE(s.Save());
  EXPECT_FALSE(s.Save());
  EXPECT_TRUE(s.saveFailed());
  int said = 0;
  for (const std::string& line : log.lines()) said += line.find("not saved") != std::string::npos;
  EXPECT_EQ(said, 1);
  PrefStore again(file);
  EXPECT_EQ(again.GetInt("LEVEL"), 108) << "the last good file is read back";
  EXPECT_TRUE(again.setAsidePath().empty());
}

}  // namespace
}  // namespace engine
