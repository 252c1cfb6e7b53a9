// The services profile is a file the game keeps as it keeps its store: read only when it is a
// regular file of a sane size, held when it cannot be read, set aside when its content is bad,
// written atomically with a failure said once, and never lost to what a player typed.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/services_profile.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "standin_fixture.h"
#include "support/ordinary_user.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vorlix_test::TempFolder;

const std::string kGood =
    R"({"format": 1, "achievements": {}, "leaderboards": {"vorlix.board.level": )"
    R"({"ABC": {"score": 37, "date": "2024-06-11"}}}})";

int Said(const Log::Capture& log, std::string_view part) {
  int n = 0;
  for (const std::string& line : log.lines()) n += line.find(part) != std::string::npos;
  return n;
}

// No FIFO is waited on, no device read without end, no oversize file read; each is one line,
// and the name is left exactly as it was.
TEST(ServicesProfileTest, OnlyARegularFileOfASaneSizeIsRead) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zero.json");
  std::string big = R"({"format": 1, "achievements": {}, "leaderboards": {"b": {)";
  for (int i = 0; i < 80000; ++i)
    big += fmt::format("\"p{}\": {{\"score\": 1, \"date\": \"\"}},", i);
  big += R"("last": {"score": 1, "date": ""}}}})";
  dir.Write("big.json", big);
  struct Case {
    const char* name;
    const char* said;
  } cases[] = {
      {"fifo.json", "a FIFO"}, {"zero.json", "a character device"}, {"big.json", "larger than"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = dir.Listing();
    Log::Capture log;
    // A blocking open or a read without end would never come back.
    ServicesProfile profile(dir / c.name);
    EXPECT_TRUE(profile.leaderboards().empty());
    EXPECT_EQ(Said(log, c.said), 1) << ::testing::PrintToString(log.lines());
    if (std::string(c.name) != "big.json") {
      EXPECT_EQ(dir.Listing(), before) << "left as it is";
      EXPECT_FALSE(profile.Save()) << "never replaced";
      EXPECT_EQ(dir.Listing(), before);
    }
  }
}

// A profile that cannot be read is held as the store is: never written over, said once.
TEST(ServicesProfileTest, AnUnreadableProfileIsNeverWrittenOver) {
  TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const fs::path file = dir.Write("services.json", kGood);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  EXPECT_TRUE(vorlix_test::AsAnOrdinaryUser([&] {
    Log::Capture log;
    ServicesProfile profile(file);
    profile.leaderboards()["vorlix.board.level"]["ZZZ"] = {1, "2024-06-12"};
    EXPECT_FALSE(profile.Save());
    EXPECT_FALSE(profile.Save());
    EXPECT_EQ(Said(log, "services.json"), 1) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(profile.held());
  }));
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(TempFolder::Read(file), kGood) << "the leaderboard is kept";
}

// Numbers out of range are bad content, set aside: never wrapped into another score.
TEST(ServicesProfileTest, NumbersOutOfRangeAreSetAsideNotWrapped) {
  const char* cases[] = {
      R"({"format": 1, "achievements": {}, "leaderboards": {"b": {"A": {"score": 18446744073709551615, "date": ""}}}})",
      R"({"format": 1, "achievements": {}, "leaderboards": {"b": {"A": {"score": 9223372036854775808, "date": ""}}}})",
      R"({"format": 1, "achievements": {"a": {"percent": 1e300, "reached": ""}}, "leaderboards": {}})",
      R"({"format": 1, "achievements": {"a": {"percent": -1, "reached": ""}}, "leaderboards": {}})",
      R"({"format": 18446744073709551617, "achievements": {}, "leaderboards": {}})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    TempFolder dir;
    const fs::path file = dir.Write("services.json", text);
    Log::Capture log;
    ServicesProfile profile(file);
    EXPECT_TRUE(profile.leaderboards().empty());
    EXPECT_TRUE(profile.achievements().empty());
    EXPECT_FALSE(profile.setAsidePath().empty()) << "set aside";
    EXPECT_EQ(TempFolder::Read(profile.setAsidePath()), text);
  }
  TempFolder dir;
  const fs::path file = dir.Write(
      "services.json",
      R"({"format": 1, "achievements": {}, "leaderboards": {"b": {"A": {"score": 9223372036854775807, "date": ""}}}})");
  EXPECT_EQ(ServicesProfile(file).leaderboards().at("b").at("A").score, INT64_MAX);
}

// Temporaries of processes killed mid-save are removed when the profile is opened; those of
// living processes, and other names, stay.
TEST(ServicesProfileTest, TemporariesOfDeadProcessesAreRemovedAtTheStart) {
  TempFolder dir;
  const fs::path file = dir.Write("services.json", kGood);
  const pid_t dead = 999999;  // above any pid_max of a test machine
  const std::string alive = std::to_string(::getppid());
  dir.Write("services.json.tmp-" + std::to_string(dead), "half");
  dir.Write("services.json.tmp-" + alive, "busy");
  dir.Write("services.json.tmp-x1", "not ours");
  Log::Capture log;
  ServicesProfile profile(file);
  EXPECT_FALSE(fs::exists(dir / ("services.json.tmp-" + std::to_string(dead))));
  EXPECT_TRUE(fs::exists(dir / ("services.json.tmp-" + alive)));
  EXPECT_TRUE(fs::exists(dir / "services.json.tmp-x1"));
  EXPECT_EQ(profile.leaderboards().size(), 1u);
}

// A save that fails says so once, however many saves fail, and once more when one succeeds.
TEST(ServicesProfileTest, AFailingSaveIsSaidOnce) {
  TempFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  EXPECT_TRUE(vorlix_test::AsAnOrdinaryUser([&] {
    const fs::path folder = dir / "d";
    fs::create_directories(folder);
    ServicesProfile profile(folder / "services.json");
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    Log::Capture log;
    for (int i = 0; i < 9; ++i) {
      profile.achievements()["a"].percent = i;
      EXPECT_FALSE(profile.Save());
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(Said(log, "not saved"), 1) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(Said(log, "saved to '"), 2) << "and again once it works";
    EXPECT_EQ(Said(log, "again"), 1);
    EXPECT_TRUE(profile.saveFailed());
  }));
}

class ServicesTextTest : public StandInFixture {
 protected:
  ServicesTextTest() {
    file = dir / ServicesProfile::kFileName;
    services().SetProfile(ServicesProfile(file));
  }
  LocalGameServices& services() { return localServices(); }
  void SignIn() {
    services().Authenticate([](bool) {});
    Step();
  }
  TempFolder dir;
  fs::path file;
};

// A name that is not UTF-8 reaches the profile's save without an exception: it is written with
// replacement characters and reads back.
TEST_F(ServicesTextTest, ANameThatIsNotUtf8IsSavedAndReadBack) {
  engine.prefs().SetString("PlayerName", "\xff\xfe\xfd");
  SignIn();
  EXPECT_NO_THROW(services().ReportScore(12, ServicesCatalogue::Vorlix().leaderboardId));
  ServicesProfile again(file);
  ASSERT_EQ(again.leaderboards().size(), 1u);
  EXPECT_EQ(again.leaderboards().begin()->second.begin()->first,
            "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

// What the services write (the profile, the log) is in UTC, the same bytes in every zone.
TEST_F(ServicesTextTest, TimesAreWrittenInUtcWhateverTheZone) {
  // 2024-06-11 02:38:00 UTC: the 10th in Honolulu, the 11th in Kiritimati at 16:38.
  const auto at = std::chrono::system_clock::from_time_t(1718073480);
  services().SetClock([at] { return at; });
  engine.prefs().SetString("PlayerName", "ABC");
  SignIn();
  std::string written[2];
  std::vector<std::string> said[2];
  const char* zones[] = {"UTC", "Pacific/Kiritimati"};
  for (int i = 0; i < 2; ++i) {
    vorlix_test::ScopedEnv zone{{"TZ", zones[i]}};
    ::tzset();
    fs::remove(file);
    services().SetProfile(ServicesProfile(file));
    Log::Capture log;
    services().ReportProgress(ServicesCatalogue::Vorlix().achievements[0].id, 100.0);
    services().ReportScore(37, ServicesCatalogue::Vorlix().leaderboardId);
    written[i] = TempFolder::Read(file);
    said[i] = log.lines();
  }
  ::tzset();  // the zone the tests started in
  EXPECT_EQ(written[0], written[1]);
  EXPECT_EQ(said[0], said[1]);
  EXPECT_THAT(written[0], HasSubstr("\"2024-06-11T02:38Z\""));
  EXPECT_THAT(written[0], HasSubstr("\"2024-06-11\""));
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A stored name of any length is shown cut, on the leaderboard and in its header, so that the
// screen draws in the same time whatever the profile holds.
TEST_F(ServicesTextTest, ALongNameIsShownCutOnTheLeaderboard) {
  const std::string name(300000, 'W');
  engine.prefs().SetString("PlayerName", name);
  SignIn();
  services().ReportScore(12, ServicesCatalogue::Vorlix().leaderboardId);
  services().profile().leaderboards()[ServicesCatalogue::Vorlix().leaderboardId]
                                     ["\xc3\xa9" + name] = {3, "2024-06-11"};
  services().ShowLeaderboardUI(ServicesCatalogue::Vorlix().leaderboardId);
  Step();
  std::vector<Text*> texts;
  engine.Find("servicesPage")->GetComponentsInChildren(texts);
  std::size_t longest = 0;
  for (Text* t : texts) longest = std::max(longest, t->text().size());
  EXPECT_LT(longest, 100u) << "a name is shown cut";
  std::vector<Text*> row;
  engine.Find("Row1")->GetComponentsInChildren(row);
  ASSERT_GE(row.size(), 2u);
  EXPECT_EQ(row[1]->text(), std::string(16, 'W') + "\xe2\x80\xa6  (you)");
}

}  // namespace
}  // namespace engine::testing
