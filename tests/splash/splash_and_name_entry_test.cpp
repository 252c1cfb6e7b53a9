// The splash's timetable and first-run keys, and the name entry of the main menu: capitals,
// the length rule, confirming, any text a keyboard or a paste brings, and the exit panel.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menu/menu_fixture.h"
#include "save/pref_keys.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

// ---- Splash -------------------------------------------------------------------------------

using SplashTest = MenuFixture;

TEST_F(SplashTest, ObjectsShowOnTheTimetableAndTheMenuIsAskedForAtSixSeconds) {
  // With the player tapping and holding the back key all along, or doing nothing.
  for (bool busyPlayer : {false, true}) {
    SCOPED_TRACE(busyPlayer ? "a busy player" : "an idle player");
    Open("Splash");
    const double start = engine.time().time;
    const int loads = engine.sceneLoadCount();
    const char* names[] = {"brought", "myCompany", "myLogo", "develop"};
    const double due[] = {0.5, 1.5, 2.5, 4.5};
    std::vector<std::optional<double>> shown(4);
    std::optional<double> chime, menu;
    auto* source = FindAny("Splash")->GetComponent<engine::AudioSource>();
    EXPECT_FALSE(source->enabled()) << "the sound waits for the timetable";
    for (const char* n : names) EXPECT_FALSE(FindAny(n)->activeSelf()) << n << " starts hidden";
    while (!menu && engine.time().time < start + 8.0) {
      if (busyPlayer) {
        engine.input().InjectTap({270.f, 480.f});
        engine.input().InjectKey(engine::Key::Escape, true);
      }
      Step();
      const double t = engine.time().time - start;
      for (int i = 0; i < 4; ++i)
        if (!shown[i] && FindAny(names[i]) && FindAny(names[i])->activeSelf()) shown[i] = t;
      if (!chime && source->isPlaying()) chime = t;
      if (engine.sceneLoadCount() > loads) menu = t;
    }
    engine.input().InjectKey(engine::Key::Escape, false);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(shown[i]) << names[i];
      EXPECT_NEAR(*shown[i], due[i], kOneFrame) << names[i];
    }
    ASSERT_TRUE(chime);
    EXPECT_NEAR(*chime, 1.5, kOneFrame) << "the sound starts with the second object";
    ASSERT_TRUE(menu);
    // The load is asked for in the 6.0 s frame and carried out at the start of the next.
    EXPECT_NEAR(*menu, 6.0 + kFrame, kOneFrame);
    EXPECT_EQ(engine.sceneName(), "MainMenu");
  }
}

TEST_F(SplashTest, FirstRunKeysAreMadeOnlyBeforeTheMenuWasEverShown) {
  struct Case {
    std::optional<int> isFirstTime;
    bool initialised;
  } cases[] = {{std::nullopt, true}, {0, true}, {-4, true}, {1, false}, {7, false}};
  for (const Case& c : cases) {
    prefs().DeleteAll();
    if (c.isFirstTime) prefs().SetInt(keys::kIsFirstTime, *c.isFirstTime);
    prefs().SetInt(keys::kLife, 1);
    prefs().SetInt(keys::kVideoCount, 2);
    prefs().SetInt(keys::kBackMain, 1);
    Open("Splash");
    StepSeconds(5.9);
    EXPECT_EQ(prefs().GetInt(keys::kLife), 1) << "nothing is written before 6.0 s";
    StepSeconds(0.2);
    EXPECT_EQ(prefs().GetInt(keys::kLife), c.initialised ? 3 : 1) << c.isFirstTime.value_or(99);
    EXPECT_EQ(prefs().GetInt(keys::kVideoCount), c.initialised ? 0 : 2);
    EXPECT_EQ(prefs().GetInt(keys::kBackMain), c.initialised ? 0 : 1);
  }
}

TEST_F(SplashTest, AFreshInstallHasThreeLivesWhenTheMenuOpens) {
  Open("Splash");
  ASSERT_TRUE(StepUntil([&] { return engine.sceneName() == "MainMenu"; }, 7 * 60));
  EXPECT_EQ(prefs().GetInt(keys::kLife), 3);
  EXPECT_EQ(prefs().GetInt(keys::kVideoCount), 0);
  EXPECT_EQ(prefs().GetInt(keys::kBackMain), 0);
  EXPECT_EQ(prefs().GetInt(keys::kIsFirstTime), 1) << "written by the menu";
  EXPECT_TRUE(Shown("nameEntry")) << "no name is stored yet";
}

// ---- Name entry ---------------------------------------------------------------------------

using NameEntryTest = MenuFixture;

// The field takes six characters at most and shows them all; Done follows the UTF-16 length.
TEST_F(NameEntryTest, TheFieldShowsCapitalsAndDoneShowsForThreeToSixCodeUnits) {
  struct Case {
    const char* typed;
    const char* shown;
    bool done;
  } cases[] = {
      {"ab", "AB", false},
      {"abc", "ABC", true},
      {"abcdef", "ABCDEF", true},
      {"abcdefg", "ABCDEF", true},  // the seventh is not taken
      {"zoé", "ZOÉ", true},
      {"ñandúes", "ÑANDÚE", true},
      {"abcdefghijklmnop", "ABCDEF", true},
      {"αβγ", "ΑΒΓ", true},
      // What the font cannot draw, or the rule refuses, never enters nor takes a place.
      {"😀a", "A", false},
      {"日本語abcdef", "ABCDEF", true},
      {"e\u0301e\u0301", "EE", false},
      {"a\u202eb\u200bc", "ABC", true},
  };
  Open("MainMenu");
  ASSERT_TRUE(Shown("nameEntry")) << "shown while no name is stored";
  EXPECT_FALSE(Shown("nameDoneBtn")) << "hidden at the start";
  for (const Case& c : cases) {
    field().SetText("");
    Type(c.typed);
    EXPECT_EQ(field().text(), c.shown) << c.typed;
    EXPECT_EQ(Shown("nameDoneBtn"), c.done) << c.typed;
    EXPECT_EQ(field().textComponent->text(), c.shown) << "the whole name shows: " << c.typed;
  }
  // Backspace takes a character and the rule follows.
  field().SetText("");
  Type("abc");
  engine.input().InjectKey(engine::Key::Backspace, true);
  Step();
  engine.input().InjectKey(engine::Key::Backspace, false);
  Step();
  EXPECT_EQ(field().text(), "AB");
  EXPECT_FALSE(Shown("nameDoneBtn"));
}

// A name must have something to see: spaces of any kind, zero-width characters, controls and
// direction marks make no name, however many of them there are, and Done stays hidden.
TEST_F(NameEntryTest, ANameOfCharactersThatDrawNothingIsNoName) {
  const char* blanks[] = {
      "   ",                 // spaces
      "\u00A0\u00A0\u00A0",  // no-break spaces
      "\u200B\u200B\u200B",  // zero-width spaces
      "\u200E\u200F\u202E",  // direction marks and an override
      "\u2003\u3000\uFEFF",  // an em space, an ideographic space, a zero-width no-break
      "\u3164\u3164\u3164",  // Hangul fillers
      " \u200D\u2060 ",      // a joiner and a word joiner between spaces
  };
  Open("MainMenu");
  for (const char* b : blanks) {
    field().SetText(b);
    Step();
    EXPECT_FALSE(Shown("nameDoneBtn")) << ::testing::PrintToString(std::string(b));
  }
  field().SetText(" a\u00A0b ");  // blanks around letters: a name
  Step();
  EXPECT_TRUE(Shown("nameDoneBtn"));
}

TEST_F(NameEntryTest, DoneStoresTheFieldAsItIsAfterItsWaitAndReloadsTheMenu) {
  Open("MainMenu");
  Type("zoé");
  const int loads = engine.sceneLoadCount();
  Press("nameDoneBtn");
  Type("x");  // a tap on the field and a key during the wait: the field takes neither
  StepSeconds(0.1);
  EXPECT_FALSE(prefs().HasKey(keys::kPlayerName)) << "stored after 0.2 s, not before";
  ASSERT_TRUE(StepUntil([&] { return engine.sceneLoadCount() > loads; }, 30));
  EXPECT_EQ(prefs().GetString(keys::kPlayerName), "ZOÉ");
  EXPECT_EQ(engine.sceneName(), "MainMenu");
  Step();
  StepSeconds(0.3);
  EXPECT_EQ(engine.sceneLoadCount(), loads + 1) << "one press, one load of the menu";
  EXPECT_FALSE(Shown("nameEntry")) << "a name is stored now";
  auto* label = FindAny("playerNameButton")->FindChild("Text")->GetComponent<engine::Text>();
  EXPECT_NE(label->text().find("ZOÉ"), std::string::npos) << label->text();
}

// A paste of any length gives its first six characters, in capitals; one during Done's wait
// gives nothing.
TEST_F(NameEntryTest, AnyTextIsTakenAndStoredInCapitals) {
  std::string pasted;
  for (int i = 0; i < 5000; ++i) pasted += "é😀x ";
  Open("MainMenu");
  Type(pasted);
  EXPECT_EQ(field().text(), "ÉX ÉX ") << "six characters, capitals, no emoji";
  EXPECT_TRUE(Shown("nameDoneBtn"));
  field().SetText("");
  Type("abc");
  Press("nameDoneBtn");
  Type(pasted);
  ASSERT_TRUE(StepUntil([&] { return prefs().HasKey(keys::kPlayerName); }, 30));
  EXPECT_EQ(prefs().GetString(keys::kPlayerName), "ABC");
  Step(2);
  auto* label = FindAny("playerNameButton")->FindChild("Text")->GetComponent<engine::Text>();
  EXPECT_NE(label->text().find("ABC"), std::string::npos) << label->text();
}

// Typing while the menu's interstitial covers the name entry reaches the field no more.
TEST_F(NameEntryTest, TextTypedUnderAnAdStaysOutOfTheHiddenField) {
  ads().settings().fill = engine::AdFill::On;
  Open("MainMenu");
  Type("ab");
  ASSERT_TRUE(StepUntil([&] { return ads().showing() != nullptr; }, 60 * 4)) << "no ad came";
  Step();
  engine.input().InjectText("cdefgh");
  Step(2);
  EXPECT_EQ(field().text(), "AB");
  EXPECT_FALSE(Shown("nameDoneBtn"));
}

TEST_F(NameEntryTest, BackKeyShowsTheExitPanelNoHidesItAndYesQuits) {
  Open("MainMenu");
  HoldBack(3);
  EXPECT_TRUE(Shown("exitPanel"));
  Press("OnexitPanelNOClick");
  EXPECT_EQ(Count("routine waitForExitPanelNoBtn started"), 1);
  StepSeconds(0.25);
  EXPECT_TRUE(Shown("exitPanel")) << "hidden after 0.3 s";
  StepSeconds(0.1);
  EXPECT_FALSE(Shown("exitPanel"));
  HoldBack(1);
  EXPECT_TRUE(Shown("exitPanel")) << "back as soon as the key is held again";
  Press("OnexitPanelYESClick");
  StepSeconds(0.25);
  EXPECT_FALSE(engine.app().quitRequested());
  StepSeconds(0.1);
  EXPECT_TRUE(engine.app().quitRequested());
}

TEST_F(NameEntryTest, TheNameButtonShowsTheEntryAgainWithTheStoredName) {
  prefs().SetString(keys::kPlayerName, "ZOÉ");
  OpenMenu();
  EXPECT_FALSE(Shown("nameEntry"));
  Press("playerNameButton");
  EXPECT_EQ(Count("routine waitForNameClick started"), 1);
  StepSeconds(0.55);
  ASSERT_TRUE(Shown("nameEntry"));
  EXPECT_EQ(field().text(), "ZOÉ");
  EXPECT_TRUE(Shown("nameDoneBtn")) << "ready to confirm";
}

// A stored name the rule refuses (a store edited by hand) is no name: the entry asks for one,
// with what the rule keeps of it in the field; a stored name the rule takes is kept.
TEST_F(NameEntryTest, AStoredNameTheRuleRefusesIsAskedForAgain) {
  struct Case {
    const char* stored;
    bool asked;
    const char* field;
  } cases[] = {
      {"\u202eAB\u200bC", true, "ABC"},
      {"AB", true, "AB"},
      {"A\nBC", true, "ABC"},
      {"   ", true, "   "},
      {"ZOÉ", false, "ZOÉ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.stored)));
    prefs().SetString(keys::kPlayerName, c.stored);
    OpenMenu();
    EXPECT_EQ(Shown("nameEntry"), c.asked);
    EXPECT_EQ(field().text(), c.field);
    auto* label = FindAny("playerNameButton")->FindChild("Text")->GetComponent<engine::Text>();
    EXPECT_NE(label->text().find(c.field), std::string::npos) << label->text();
    EXPECT_EQ(prefs().GetString(keys::kPlayerName), c.stored) << "nothing stored until Done";
  }
}

}  // namespace
}  // namespace vorlix_test
