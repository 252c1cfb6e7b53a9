/*
 * Pins the shared constants and the saved keys to literal spellings, so a changed value fails
 * here. "LEVEL", "LEVEL_PLAYED" and "SOUND_ON" are defined in both headers; checking each side
 * against the same literal keeps the two from drifting apart.
 */
#include "base/constant.h"

#include <gtest/gtest.h>

#include "save/pref_keys.h"

namespace Quorvel::ABC {
namespace {

TEST(Constant, NamesTheSharedValues) {
  EXPECT_EQ(Constant::LINE_WIDHT, 6);
  EXPECT_EQ(Constant::LAST_LEVEL_PLAYED, "LEVEL_PLAYED");
  EXPECT_EQ(Constant::LEVEL_UNLOCKED, "LEVEL");
  EXPECT_EQ(Constant::SOUND_ON, "SOUND_ON");
  EXPECT_TRUE(Constant{}.AnimLineAtEachTurn);
}

// The keys are part of the saved file: a changed spelling loses every player's progress.
TEST(PrefKeys, SpellTheSavedKeys) {
  using namespace PrefKeys;
  EXPECT_EQ(kLevel, "LEVEL");
  EXPECT_EQ(kLevelPlayed, "LEVEL_PLAYED");
  EXPECT_EQ(kLevelCount, "LevelCount");
  EXPECT_EQ(kLife, "Life");
  EXPECT_EQ(kFromGamePlay, "FromGamePlay");
  EXPECT_EQ(kVideoCount, "videoCount");
  EXPECT_EQ(kSoundOn, "SOUND_ON");
  EXPECT_EQ(kIsFirstTime, "IsFirstTime");
  EXPECT_EQ(kBackMain, "backMain");
  EXPECT_EQ(kPlayerName, "PlayerName");
  // The number is appended without padding: 1 gives "Achievement1", 10 gives "Achievement10".
  for (int mark = 1; mark <= 10; ++mark)
    EXPECT_EQ(AchievementKey(mark), "Achievement" + std::to_string(mark));
}

}  // namespace
}  // namespace Quorvel::ABC
