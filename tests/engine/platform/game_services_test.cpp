/*
 * Runs the offline game services inside a headless engine: sign-in, achievements, scores, their
 * screens and the profile file behind them. A request is made in one frame and its handler runs in
 * a later one, so the tests call the service, advance with Step and then compare the journal that
 * the handlers and the game's events write to. Expected dates come from a clock the fixture owns,
 * and saved state is checked by loading a second ServicesProfile from the same file.
 */
#include <unistd.h>

#include <ctime>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/local_game_services.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "standin_fixture.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

const ServicesCatalogue& kCatalogue = ServicesCatalogue::Vorlix();

// The services with their profile in a fresh temporary folder and a clock the test sets.
class GameServicesTest : public StandInFixture {
 protected:
  GameServicesTest() {
    file = dir / ServicesProfile::kFileName;
    services().SetProfile(ServicesProfile(file));
    // The lambda reads the member at each call, so a test moves time forward just by adding to
    // clock.
    services().SetClock([this] { return clock; });
  }

  LocalGameServices& services() { return localServices(); }

  /// A handler that writes its answer into the journal under `what`.
  ServicesResult Note(std::string what) {
    // The text is captured by value because the handler runs in a later frame, after the argument
    // of Note is gone.
    return [this, what](bool ok) { recorder->Note(what + (ok ? " true" : " false")); };
  }
  // One Step delivers the answer, and clearing the journal keeps the sign-in out of the events a
  // test compares. PlayerName has to be set before this call if scores are to be filed under it.
  void SignIn() {
    services().Authenticate(Note("sign-in"));
    Step();
    journal.clear();
  }
  std::string Read() const {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
  }
  /// The texts of the labels under the object named `name`.
  std::vector<std::string> TextsUnder(std::string_view name) {
    std::vector<Text*> texts;
    // An object that does not exist gives an empty list, so a missing row shows up as a failed
    // comparison and not as a null access.
    if (SceneObject* o = engine.Find(name)) o->GetComponentsInChildren(texts);
    std::vector<std::string> out;
    for (Text* t : texts) out.push_back(t->text());
    return out;
  }

  /// Noon of a local day, so that the dates read the same in every time zone.
  static std::chrono::system_clock::time_point LocalNoon(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies on that day; a
    // fixed value could shift the hour.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
  }

  // Must stay declared before dir, which takes its path: members are initialised in the order of
  // their declaration.
  vorlix_test::TempFolder temp;
  const fs::path dir = temp.path();
  fs::path file;
  std::chrono::system_clock::time_point clock = LocalNoon(2024, 6, 11);
};

TEST_F(GameServicesTest, SignInNamesTheLocalPlayerAFrameLaterUnlessTheServicesAreOff) {
  struct Case {
    const char* storedName;  // nullptr: none
    bool enabled;
    const char* result;
    const char* player;
  };
  const Case cases[] = {{"ABC", true, "sign-in true", "ABC"},
                        {nullptr, true, "sign-in true", "Player"},
                        {"ABC", false, "sign-in false", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result + std::string(" ") + c.player);
    // The cases share one engine, so the previous player, events and stored name are cleared
    // first; otherwise ABC from the first case would still be there for the case that expects
    // Player.
    services().SignOut();
    journal.clear();
    engine.prefs().DeleteAll();
    if (c.storedName) engine.prefs().SetString("PlayerName", c.storedName);
    services().settings().enabled = c.enabled;
    services().Authenticate(Note("sign-in"));
    EXPECT_FALSE(services().authenticated()) << "the answer is not in yet";
    EXPECT_TRUE(journal.empty());
    Step();
    EXPECT_EQ(Events(), Journal{c.result});
    EXPECT_EQ(services().authenticated(), c.enabled);
    EXPECT_EQ(services().userName(), c.player);
  }
}

TEST_F(GameServicesTest, AnAchievementReportedTwiceIsStoredOnceWithTheTimeItWasFirstReached) {
  const std::string id = kCatalogue.achievements[2].id;
  services().ReportProgress(id, 100.0, Note("first"));
  // Noon plus 30 hours is 18:00 on 12 June, a different day, so a second report that overwrote the
  // time would show in the date.
  clock += std::chrono::hours(30);
  services().ReportProgress(id, 100.0, Note("again"));
  services().ReportProgress("", 100.0, Note("empty"));
  services().ReportProgress("vorlix.achieve.n99", 100.0, Note("unknown"));
  Step();
  EXPECT_EQ(Events(), (Journal{"first true", "again true", "empty false", "unknown false"}));
  ASSERT_EQ(services().profile().achievements().size(), 1u);
  const std::string reached = services().profile().achievements().at(id).reached;
  EXPECT_EQ(reached.substr(0, 10), "2024-06-11") << "the first report's day, not the second's";
  EXPECT_EQ(ServicesProfile(file).achievements().at(id).reached, reached) << "saved";
}

TEST_F(GameServicesTest, AScoreIsRejectedWhileSignedOutAndTheBoardKeepsEachPlayersBest) {
  const std::string& board = kCatalogue.leaderboardId;
  services().ReportScore(37, board, Note("signed out"));
  Step();
  EXPECT_EQ(Events(), Journal{"signed out false"});
  EXPECT_TRUE(services().profile().leaderboards().empty());

  engine.prefs().SetString("PlayerName", "ABC");
  SignIn();
  services().ReportScore(37, board, Note("37"));
  // The second score comes two days later and is lower. It is answered with true, but neither its
  // 12 nor its date may replace the 37 of 11 June.
  clock += std::chrono::hours(48);
  services().ReportScore(12, board, Note("12"));
  services().ReportScore(40, "vorlix.board.other", Note("other board"));
  Step();
  EXPECT_EQ(Events(), (Journal{"37 true", "12 true", "other board false"}));
  const ServicesProfile::Score best = ServicesProfile(file).leaderboards().at(board).at("ABC");
  EXPECT_EQ(best.score, 37);
  EXPECT_EQ(best.date, "2024-06-11");
  // This value does not fit in 32 bits. It is read back without a Step, so the score is stored
  // during the call itself and only answers wait for a frame.
  services().ReportScore(std::int64_t{1} << 40, board);  // a 64-bit score
  EXPECT_EQ(services().profile().leaderboards().at(board).at("ABC").score, std::int64_t{1} << 40);
}

TEST_F(GameServicesTest, TheScreensOpenAndCloseWithFocusAndPauseAroundThem) {
  engine.prefs().SetString("PlayerName", "ABC");
  SignIn();
  services().ReportScore(37, kCatalogue.leaderboardId);
  services().ReportProgress(kCatalogue.achievements[0].id, 100.0);
  services().ShowLeaderboardUI(kCatalogue.leaderboardId);
  Step();
  EXPECT_TRUE(services().screenShowing());
  const std::vector<std::string> row = TextsUnder("Row1");
  EXPECT_EQ(row, (std::vector<std::string>{"#1", "ABC  (you)", "37", "2024-06-11"}));
  ASSERT_TRUE(Press("servicesCloseButton"));
  EXPECT_FALSE(services().screenShowing());

  services().ShowAchievementsUI();
  Step();
  // Counts Row1, Row2 and so on up to the first name not found. The result is right only if the
  // rows of the leaderboard closed above are gone.
  int rows = 0;
  while (engine.Find("Row" + std::to_string(rows + 1))) ++rows;
  EXPECT_EQ(rows, 10);
  EXPECT_EQ(TextsUnder("Row1").back(), "Reached\n2024-06-11");
  EXPECT_EQ(TextsUnder("Row2").back(), "Not yet");
  ASSERT_TRUE(Press("servicesCloseButton"));
  EXPECT_EQ(Events(), (Journal{"focus lost", "pause", "resume", "focus gained", "focus lost",
                               "pause", "resume", "focus gained"}));
  EXPECT_EQ(engine.Find("servicesPage"), nullptr);
}

TEST_F(GameServicesTest, AnUnreadableProfileIsMovedAsideAndTheServicesStartEmpty) {
  // Each pair is the file's text and a fragment the log must contain: broken syntax, a format
  // number other than 1, and an achievement whose value is no object.
  const std::pair<const char*, const char*> cases[] = {
      {"{ not json", "not valid JSON"},
      {R"({"format": 2, "achievements": {}, "leaderboards": {}})", "\"format\" is 2"},
      {R"({"format": 1, "achievements": {"x": 3}, "leaderboards": {}})", "achievement \"x\""}};
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    // Removes the previous case's good profile and its set-aside file, so that neither can satisfy
    // the checks of this case.
    for (auto& f : fs::directory_iterator(dir)) fs::remove(f.path());
    std::ofstream(file) << text;
    Log::Capture log;
    ServicesProfile profile(file);
    EXPECT_TRUE(profile.achievements().empty());
    ASSERT_FALSE(profile.setAsidePath().empty());
    EXPECT_EQ(std::ifstream(profile.setAsidePath()).rdbuf()->sgetc(), text[0]) << "kept aside";
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(log.Contains(why)) << "the log says why";
    EXPECT_TRUE(log.Contains("moved aside to"));

    services().SetProfile(std::move(profile));
    services().ReportProgress(kCatalogue.achievements[0].id, 100.0);
    // The first report after the move writes a new file at the original path, and that file loads
    // normally.
    EXPECT_EQ(ServicesProfile(file).achievements().size(), 1u) << "a good file again";
  }
  EXPECT_NE(Read().find("\"format\": 1"), std::string::npos);
}

TEST_F(GameServicesTest, AnAnswerForACallerThatIsGoneIsDropped) {
  SceneObject& caller = engine.CreateObject("caller");
  int heard = 0;
  services().Authenticate([&heard](bool) { ++heard; }, Ref<Object>(&caller));
  // The caller is destroyed between the request and the frame that would answer it. The Ref passed
  // along lets the services notice this and skip the handler.
  engine.Destroy(caller);
  Step();
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(services().authenticated()) << "the sign-in itself happened";
}

}  // namespace
}  // namespace engine::testing
