// The main menu: the one-life rule, the restart of all progress (and what a kill leaves of
// it), the no-internet panel, the back key and its interstitial requests, what each visit
// reports to the game services, the links, the share, and the name of every button.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/settings.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/platform/share_sheet.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "menu/main_menu_script.h"
#include "menu/menu_fixture.h"
#include "save/pref_keys.h"
#include "services/gpgs_ids.h"
#include "support/temp_folder.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

class MainMenuTest : public MenuFixture {
 protected:
  MainMenuScript& menu() { return *engine.FindFirst<MainMenuScript>(); }
  /// The keys of the store and their values, as text.
  std::map<std::string, std::string> Keys() {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : engine.prefs().values())
      out[k] = std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v))
                                              : std::get<std::string>(v);
    return out;
  }
  bool Reached(std::string_view id) {
    return services().profile().achievements().count(std::string(id)) > 0;
  }
};

TEST_F(MainMenuTest, PlayAppliesTheOneLifeRuleAfterHalfASecondThenOpensTheGame) {
  struct Case {
    std::optional<int> fromGamePlay;
    int lifeBefore;
    int life;                      // after the wait
    std::optional<int> fromAfter;  // nothing: still absent
  } cases[] = {
      {std::nullopt, 3, 3, std::nullopt}, {0, 3, 3, 0}, {1, 3, 1, 0}, {2, 0, 1, 0}, {3, 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromGamePlay ? std::to_string(*c.fromGamePlay) : "absent");
    prefs().DeleteAll();
    if (c.fromGamePlay) prefs().SetInt(keys::kFromGamePlay, *c.fromGamePlay);
    prefs().SetInt(keys::kLife, c.lifeBefore);
    OpenMenu();
    Press("OnPlayClick");
    StepSeconds(0.4);
    EXPECT_EQ(prefs().GetInt(keys::kLife), c.lifeBefore) << "nothing before the wait ends";
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    ASSERT_TRUE(StepUntil([&] { return engine.sceneName() == "GamePlay"; }, 12));
    EXPECT_EQ(prefs().GetInt(keys::kLife), c.life);
    EXPECT_EQ(prefs().HasKey(keys::kFromGamePlay), c.fromAfter.has_value());
    if (c.fromAfter) {
      EXPECT_EQ(prefs().GetInt(keys::kFromGamePlay), *c.fromAfter);
    }
  }
}

TEST_F(MainMenuTest, RestartLeavesTheThreeKeysAloneOnTheNextFrameAndKeepsTheMenu) {
  prefs().SetInt(keys::kLevel, 57);
  prefs().SetInt(keys::kLevelPlayed, 40);
  prefs().SetInt(keys::kLevelCount, 40);
  prefs().SetInt(keys::kSoundOn, 0);
  prefs().SetInt(keys::kFromGamePlay, 2);
  prefs().SetInt(keys::kLife, 0);
  prefs().SetInt(keys::AchievementKey(5), 1);
  OpenMenu();
  const int loads = engine.sceneLoadCount();
  auto* best = FindAny("textBest")->GetComponent<engine::Text>();
  EXPECT_EQ(best->text(), "Best\n 57");
  // Shown as two labels, each line centred on what it shows.
  auto* bestWord = FindAny("BestWord")->GetComponent<engine::Text>();
  auto* bestLevel = FindAny("BestLevel")->GetComponent<engine::Text>();
  EXPECT_EQ(bestWord->text(), "Best");
  EXPECT_EQ(bestLevel->text(), "57");
  EXPECT_EQ(best->color().a, 0.f) << "the written text itself is not drawn";

  Press("OnResartClick");
  const double pressed = engine.time().time;
  StepSeconds(0.4);
  EXPECT_FALSE(Shown("restartMenu")) << "shown after 0.5 s";
  StepSeconds(0.15);
  ASSERT_TRUE(Shown("restartMenu"));
  Press("OnRestartMenuYESClick");
  EXPECT_EQ(prefs().GetInt(keys::kLevel), 57) << "the routine resumes on a later frame";
  Step();
  EXPECT_EQ(Keys(), (std::map<std::string, std::string>{
                        {"Life", "3"}, {"videoCount", "0"}, {"backMain", "0"}}));
  EXPECT_EQ(prefs().GetInt(keys::kSoundOn, keys::kSoundOnDefault), 1) << "sound is on again";
  EXPECT_FALSE(Shown("restartMenu"));
  EXPECT_EQ(engine.sceneLoadCount(), loads) << "the menu stays";
  Step();
  EXPECT_EQ(best->text(), "Best\n 1");
  EXPECT_EQ(bestLevel->text(), "1") << "in the frame it changed";
  // The name went with the rest: the name entry is back at once, its field empty.
  EXPECT_TRUE(Shown("nameEntry"));
  EXPECT_EQ(field().text(), "");
  EXPECT_FALSE(Shown("nameDoneBtn"));

  // The restart button asked for an interstitial 2 s after it was pressed (the ads fail
  // here, so each request logs and loads again).
  const int before = Count("Interstitial Ad not loaded!");
  while (engine.time().time < pressed + 1.95) Step();
  EXPECT_EQ(Count("Interstitial Ad not loaded!"), before);
  StepSeconds(0.1);
  EXPECT_EQ(Count("Interstitial Ad not loaded!"), before + 1);
}

TEST_F(MainMenuTest, AKillDuringRestartsLeavesTheOldStoreOrTheNewOne) {
  // A child plays progress and restarts in a loop, the store saved after each (as the
  // platform does when the game goes to the background); it is killed at an arbitrary
  // moment. The file holds one whole state or the other, never the keys deleted without the
  // three written.
  TempFolder dir;
  const std::filesystem::path file = dir.path() / "prefs.json";
  const std::map<std::string, nlohmann::json> progress = {
      {"LEVEL", 57},       {"LEVEL_PLAYED", 57}, {"Life", 1},
      {"Achievement3", 1}, {"IsFirstTime", 1},   {"PlayerName", "ZOÉ"},
  };
  const std::map<std::string, nlohmann::json> restarted = {
      {"Life", 3}, {"videoCount", 0}, {"backMain", 0}};
  engine.SetPrefs(engine::PrefStore(file));
  prefs().SetString(keys::kPlayerName, "ZOÉ");
  OpenMenu();
  engine::Log::SetTracing(false);
  auto writeProgress = [&] {
    prefs().DeleteAll();  // the old store, as it was before the restart
    for (const auto& [k, v] : progress) {
      if (v.is_string())
        prefs().SetString(k, v.get<std::string>());
      else
        prefs().SetInt(k, v.get<int>());
    }
    prefs().Save();
  };
  writeProgress();
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        writeProgress();
        menu().OnRestartMenuYESClick();
        Step(2);
        prefs().Save();
      }
    }
    ::usleep(static_cast<useconds_t>(3000 + round * 1300));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": " << text.str();
    std::map<std::string, nlohmann::json> values;
    for (auto& [k, v] : doc["values"].items()) values[k] = v;
    EXPECT_TRUE(values == progress || values == restarted)
        << "round " << round << ": " << doc["values"].dump();
  }
}

TEST_F(MainMenuTest, TheNoInternetPanelComesBackOnTheFrameAfterOkWhileOffline) {
  OpenMenu();
  EXPECT_FALSE(Shown("internetMenu")) << "online";
  engine.app().SetReachability(engine::Reachability::NotReachable);
  Step();
  ASSERT_TRUE(Shown("internetMenu"));
  engine::SceneObject& ok = *FindAny("internetOk");
  Press("internetOk");
  const double pressed = engine.time().time;
  EXPECT_EQ(ok.transform().localScale(), glm::vec3(0.8f)) << "pressed in at once";
  EXPECT_EQ(Count("routine waitforinternetOkClick started"), 1);
  ASSERT_TRUE(StepUntil([&] { return ok.transform().localScale() == glm::vec3(1.f); }));
  EXPECT_NEAR(engine.time().time - pressed, 0.5, kOneFrame);
  EXPECT_TRUE(Shown("internetMenu"));
  ASSERT_TRUE(StepUntil([&] { return !Shown("internetMenu"); }));
  EXPECT_NEAR(engine.time().time - pressed, 0.7, kOneFrame);
  Step();
  EXPECT_TRUE(Shown("internetMenu")) << "still offline: shown again on the next frame";

  engine.app().SetReachability(engine::Reachability::ReachableViaCarrierDataNetwork);
  Press("internetOk");
  StepSeconds(0.8);
  EXPECT_FALSE(Shown("internetMenu")) << "online again: OK closes it for good";
}

TEST_F(MainMenuTest, HoldingBackStartsOneInterstitialRequestPerFrameAndMemoryStaysFlat) {
  OpenMenu();
  StepSeconds(0.5);  // past the menu's own request
  const int started = Count("routine waitforShow started");
  const int refused = Count("Interstitial Ad not loaded!");
  HoldBack(5);
  EXPECT_TRUE(Shown("exitMenu"));
  EXPECT_EQ(Count("routine waitforShow started"), started + 5);
  StepSeconds(2.0);
  EXPECT_EQ(Count("Interstitial Ad not loaded!"), refused + 5) << "one request per frame held";

  // A long press with ads that fill: requests go on, one a frame, and nothing piles up.
  ads().settings().fill = engine::AdFill::On;
  ads().settings().loadDelay = 0.5;
  engine::Log::SetTracing(false);
  engine.input().InjectKey(engine::Key::Escape, true);
  Step(300);
  const int routines = menu().routineCount();
  const std::size_t liveAds = ads().liveAds().size();
  const std::size_t objects = engine.objectCount();
  Step(300);
  EXPECT_EQ(menu().routineCount(), routines) << "two seconds of requests in flight, no more";
  EXPECT_LE(routines, 121);
  EXPECT_EQ(ads().liveAds().size(), liveAds);
  EXPECT_LE(liveAds, 4u);
  EXPECT_EQ(engine.objectCount(), objects);
  engine.input().InjectKey(engine::Key::Escape, false);
  Step();
}

TEST_F(MainMenuTest, ExitPanelNoOpensTheMenuAgainAndYesQuits) {
  prefs().SetInt(keys::AchievementKey(5), 1);
  prefs().SetInt(keys::kLevelCount, 37);
  OpenMenu();
  EXPECT_TRUE(Reached(GPGSIds::achievement_the_best));
  EXPECT_TRUE(services().authenticated()) << "signed in at the menu's first update";
  EXPECT_FALSE(Count("Update Score")) << "the first visit reports its score before sign-in";
  services().profile().achievements().clear();
  prefs().DeleteKey(keys::kIsFirstTime);

  HoldBack(1);
  const int loads = engine.sceneLoadCount();
  const int requests = Count("Interstitial Ad not loaded!");
  Press("OnexitMenuNOClick");
  StepSeconds(0.45);
  EXPECT_EQ(engine.sceneLoadCount(), loads);
  ASSERT_TRUE(StepUntil([&] { return engine.sceneLoadCount() > loads; }, 10));
  EXPECT_FALSE(Shown("exitMenu")) << "closed by the new menu";
  EXPECT_EQ(prefs().GetInt(keys::kIsFirstTime), 1) << "written again";
  EXPECT_TRUE(Reached(GPGSIds::achievement_the_best)) << "reported again";
  Step();
  EXPECT_TRUE(log.Contains("Update Score Success")) << "signed in now: the score goes";
  const auto& board = services().profile().leaderboards()[std::string(GPGSIds::leaderboard_level)];
  ASSERT_EQ(board.size(), 1u);
  EXPECT_EQ(board.begin()->second.score, 37);
  StepSeconds(2.05);
  EXPECT_GT(Count("Interstitial Ad not loaded!"), requests) << "its own request 2 s later";

  HoldBack(1);
  Press("OnexitMenuYESClick");
  StepSeconds(0.45);
  EXPECT_FALSE(engine.app().quitRequested());
  StepSeconds(0.1);
  EXPECT_TRUE(engine.app().quitRequested());
}

// Without a pointer, with the banner up over the menu: the keys reach the menu's buttons (Play
// first, the banner last), and on the exit panel its own two buttons and the banner.
TEST_F(MainMenuTest, TheKeysReachPlayAndTheExitPanelWithTheBannerUp) {
  ads().settings().fill = engine::AdFill::On;
  OpenMenu();
  ASSERT_TRUE(Shown("adBanner")) << "the banner has loaded";
  // The menu's interstitial comes 2 s after it opens: closed as a player closes it, and the
  // key that it interrupted pressed again.
  auto closeCard = [&] {
    if (!ads().showing()) return;
    StepUntil([&] {
      engine::SceneObject* close = engine.Find("adCloseButton");
      return close && close->GetComponent<engine::Button>()->interactable;
    });
    Press("adCloseButton");
    StepSeconds(0.1);
  };
  auto key = [&](engine::Key k) {
    engine::Button* b = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
      closeCard();
      engine.input().InjectKey(k, true);
      Step();
      engine.input().InjectKey(k, false);
      Step();
      auto* ui = engine.GetSystem<engine::UIEventSystem>();
      b = ui ? ui->focusedButton() : nullptr;
      if (!ads().showing()) break;
    }
    return b ? b->object().name() : std::string("(none)");
  };
  EXPECT_EQ(key(engine::Key::Tab), "OnPlayClick");
  std::vector<std::string> round;
  for (int i = 0; i < 20 && (round.empty() || round.back() != "OnPlayClick"); ++i)
    round.push_back(key(engine::Key::Tab));
  ASSERT_GE(round.size(), 2u);
  EXPECT_EQ(round[round.size() - 2], "adBanner") << "the banner last";
  EXPECT_EQ(key(engine::Key::Down), "OnResartClick") << "the arrows reach the rows below";
  EXPECT_EQ(key(engine::Key::Up), "OnPlayClick");

  closeCard();
  HoldBack(1);
  ASSERT_TRUE(Shown("exitMenu"));
  EXPECT_EQ(key(engine::Key::Tab), "OnexitMenuYESClick")
      << "the menu under the panel is out of reach";
  EXPECT_EQ(key(engine::Key::Tab), "OnexitMenuNOClick");
  EXPECT_EQ(key(engine::Key::Tab), "adBanner");
  EXPECT_EQ(key(engine::Key::Tab), "OnexitMenuYESClick");
  key(engine::Key::Confirm);
  StepSeconds(0.6);
  EXPECT_TRUE(engine.app().quitRequested()) << "Quit pressed from the keys";
}

TEST_F(MainMenuTest, EachVisitReportsEveryEarnedMarkAndNoOther) {
  for (int n : {2, 5, 10}) prefs().SetInt(keys::AchievementKey(n), 1);
  prefs().SetInt(keys::AchievementKey(3), 0);
  OpenMenu();
  std::vector<std::string> reached;
  for (const auto& [id, progress] : services().profile().achievements()) reached.push_back(id);
  EXPECT_EQ(reached, (std::vector<std::string>{std::string(GPGSIds::achievement_great),
                                               std::string(GPGSIds::achievement_the_best),
                                               std::string(GPGSIds::achievement_earn_life)}));
}

TEST_F(MainMenuTest, LinksOpenTheirAddressAndButtonsWithoutOneAreNotShown) {
  OpenMenu();
  Press("OnRateClick");
  Press("MoreGames");
  StepSeconds(0.4);
  EXPECT_TRUE(engine.app().openedUrls().empty()) << "after the wait";
  StepSeconds(0.15);
  EXPECT_EQ(engine.app().openedUrls(),
            (std::vector<std::string>{std::string(vorlix::Settings::kStorePageUrl),
                                      std::string(vorlix::Settings::kMoreGamesUrl)}));
  for (const char* social : {"Twitter", "GooglePlus", "facebook", "instagramClick"})
    EXPECT_EQ(engine.Find(social), nullptr) << social << ": this build has no address for it";
  menu().Twitter();
  menu().GooglePlus();
  menu().facebook();
  menu().instagramClick();
  StepSeconds(0.55);
  EXPECT_EQ(Count("no address is set"), 4);
  EXPECT_EQ(engine.app().openedUrls().size(), 2u);
}

TEST_F(MainMenuTest, ShareShowsTheShareCardAfterHalfASecondWhichShares) {
  OpenMenu();
  Press("shareClick");
  StepSeconds(0.45);
  EXPECT_FALSE(Shown("shareImage"));
  StepSeconds(0.1);
  EXPECT_TRUE(Shown("shareImage"));
  Step(2);
  EXPECT_TRUE(engine::ShareSheet::Of(engine).showing());
}

// A link the platform cannot open is said in the log.
TEST_F(MainMenuTest, ALinkThatCannotBeOpenedIsLogged) {
  OpenMenu();
  engine.app().SetUrlOpener([](std::string_view) { return false; });
  Press("OnRateClick");
  Press("MoreGames");
  StepSeconds(0.55);
  EXPECT_EQ(Count("could not be opened"), 2);
  EXPECT_TRUE(log.Contains(std::string(vorlix::Settings::kStorePageUrl)));
}

// Offline the no-internet panel comes back every frame; the exit panel and the restart
// question are drawn over it, so that a tap on their buttons reaches them.
TEST_F(MainMenuTest, OfflineTheExitPanelAndTheRestartQuestionStayAnswerable) {
  OpenMenu();
  Press("OnResartClick");
  StepSeconds(0.55);
  ASSERT_TRUE(Shown("restartMenu"));
  engine.app().SetReachability(engine::Reachability::NotReachable);
  Step();
  ASSERT_TRUE(Shown("internetMenu"));
  Press("OnRestartMenuNOClick");  // a tap at its centre: what is on top there takes it
  StepSeconds(0.55);
  EXPECT_FALSE(Shown("restartMenu"));

  HoldBack(1);
  ASSERT_TRUE(Shown("exitMenu"));
  Press("OnexitMenuYESClick");
  StepSeconds(0.55);
  EXPECT_TRUE(engine.app().quitRequested());
  EXPECT_TRUE(Shown("internetMenu")) << "it still comes back every frame";
}

// After the restart of all progress, the texts that show stored values show the new ones.
TEST_F(MainMenuTest, TheTextsOfStoredValuesFollowARestart) {
  prefs().SetInt(keys::kLevel, 42);
  prefs().SetInt(keys::kLevelPlayed, 41);
  prefs().SetString(keys::kPlayerName, "ZOE");
  OpenMenu();
  auto text = [&](std::string_view object) {
    engine::SceneObject* o = FindAny(object);
    if (o && !o->GetComponent<engine::Text>()) o = o->FindChild("Text");
    return o ? o->GetComponent<engine::Text>()->text() : std::string("(none)");
  };
  auto shareLine = [&] {
    std::vector<engine::Text*> texts;
    FindAny("shareImage")->GetComponentsInChildren(texts, true);
    for (engine::Text* t : texts)
      if (t->object().name() == "Message") return t->text();
    return std::string("(none)");
  };
  EXPECT_NE(text("playerNameButton").find("ZOE"), std::string::npos);
  EXPECT_EQ(text("scoreIngame"), "Level 41");
  Press("OnResartClick");
  StepSeconds(0.55);
  Press("OnRestartMenuYESClick");
  Step(2);
  ASSERT_FALSE(prefs().HasKey(keys::kLevel));
  EXPECT_EQ(text("playerNameButton").find("ZOE"), std::string::npos) << text("playerNameButton");
  EXPECT_EQ(text("scoreIngame"), "Level 1");
  // The name went too, and the name entry is over the menu; with a name stored behind it and
  // the entry put away, the menu shows its share card.
  ASSERT_TRUE(Shown("nameEntry"));
  prefs().SetString(keys::kPlayerName, "ZOE");
  FindAny("nameEntry")->SetActive(false);
  Step();
  Press("shareClick");
  StepSeconds(0.55);
  ASSERT_TRUE(Shown("shareImage"));
  EXPECT_EQ(shareLine(), "I reached level 1. Beat that!");
}

// The leaderboard is over the menu: Back closes it, and the menu under it hears nothing (no
// exit panel, no interstitial request), neither while it is up nor once it has closed.
TEST_F(MainMenuTest, BackOnTheLeaderboardClosesItAndTheMenuHearsNothing) {
  OpenMenu();
  StepSeconds(2.5);  // past the menu's own request
  Press("OnShowLeaderBoard");
  ASSERT_TRUE(StepUntil([&] { return services().screenShowing(); }, 5));
  Step();
  const int requests = Count("routine waitforShow started");
  HoldBack(5);
  StepSeconds(2.5);
  EXPECT_FALSE(services().screenShowing());
  EXPECT_FALSE(Shown("exitMenu"));
  EXPECT_EQ(Count("routine waitforShow started"), requests);
}

TEST_F(MainMenuTest, ServicesButtonsOpenTheirScreens) {
  OpenMenu();
  Press("OnShowLeaderBoard");
  EXPECT_TRUE(services().screenShowing());
  EXPECT_TRUE(log.Contains(std::string("leaderboard screen for \"") +
                           std::string(GPGSIds::leaderboard_level)));
  services().CloseScreen();
  Step();
  Press("OnShowAchievement");
  EXPECT_TRUE(log.Contains("achievements screen"));
}

// A press on each button, named for its operation, does what that operation does once its
// wait is over: what the player sees, what is stored, the scene loaded, the link opened.
TEST_F(MainMenuTest, EveryButtonIsNamedForItsOperationAndDoesIt) {
  const auto opened = [this](std::string_view url) {
    const auto& urls = engine.app().openedUrls();
    return std::find(urls.begin(), urls.end(), url) != urls.end();
  };
  int loads = 0;
  struct Case {
    const char* panel;  // shown first, if any
    const char* button;
    std::function<bool()> done;
  } cases[] = {
      {nullptr, "OnResartClick", [&] { return Shown("restartMenu"); }},
      {nullptr, "shareClick", [&] { return Shown("shareImage"); }},
      {nullptr, "OnRateClick", [&] { return opened(vorlix::Settings::kStorePageUrl); }},
      {nullptr, "MoreGames", [&] { return opened(vorlix::Settings::kMoreGamesUrl); }},
      {nullptr, "playerNameButton", [&] { return Shown("nameEntry"); }},
      {"restartMenu", "OnRestartMenuNOClick", [&] { return !Shown("restartMenu"); }},
      {"restartMenu", "OnRestartMenuYESClick",
       [&] {
         return !Shown("restartMenu") &&
                prefs().values() ==
                    engine::PrefStore::Values{{"Life", 3}, {"videoCount", 0}, {"backMain", 0}};
       }},
      {"exitMenu", "OnexitMenuNOClick", [&] { return engine.sceneLoadCount() > loads; }},
      {"exitMenu", "OnexitMenuYESClick", [&] { return engine.app().quitRequested(); }},
      {nullptr, "OnPlayClick", [&] { return engine.sceneName() == "GamePlay"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    OpenMenu();
    if (c.panel) FindAny(c.panel)->SetActive(true);
    loads = engine.sceneLoadCount();
    Press(c.button);
    EXPECT_TRUE(StepUntil(c.done, 60));
    // The share opens the share sheet over everything; the player closes it.
    if (engine::ShareSheet::Of(engine).showing()) engine::ShareSheet::Of(engine).Close();
  }
}

}  // namespace
}  // namespace vorlix_test
