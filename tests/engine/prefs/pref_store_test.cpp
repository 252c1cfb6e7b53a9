#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vorlix-prefs-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
  }
  void TearDown() override {
    ::chmod(dir.c_str(), 0755);
    fs::remove_all(dir);
  }
  void Write(const std::string& text) { std::ofstream(file) << text; }
  std::string Read() {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
  }
  fs::path dir, file;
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

TEST_F(PrefStoreTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
  const char* bad[] = {
      "{not json",
      "[1, 2]",
      R"({"format": 2, "values": {}})",
      R"({"format": 1, "values": {"LEVEL": 1.5}})",
      R"({"format": 1, "values": {"LEVEL": 99999999999}})",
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

TEST_F(PrefStoreTest, UsabilityCheckNamesTheProblem) {
  EXPECT_FALSE(PrefStore::CheckUsable(file).has_value());
  EXPECT_TRUE(PrefStore::CheckUsable(dir).has_value());
  Write("x");
  EXPECT_TRUE(PrefStore::CheckUsable(file / "inner.json").has_value());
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
}

}  // namespace
}  // namespace engine
