#pragma once

#include <string_view>

#include "save/achievements.h"

/// The keys of the saved preference store, the one place that spells them. Keys are
/// case-sensitive and are part of the saved file, so none of them ever changes. Every reader
/// passes the default named below; an int key that is absent reads as that default.
namespace Quorvel::ABC::PrefKeys {

/// int, the highest level opened so far (1..1200); absent reads as 1.
inline constexpr std::string_view kLevel = "LEVEL";
/// int, the level most recently started (1..1200); absent reads as 1.
inline constexpr std::string_view kLevelPlayed = "LEVEL_PLAYED";
/// int, the number of the level on screen, written whenever its texts are set; absent reads 0.
inline constexpr std::string_view kLevelCount = "LevelCount";
/// int, lives left (shown out of 3); absent reads as 0.
inline constexpr std::string_view kLife = "Life";
/// int, how the last attempt was left: 0 nothing pending, 1 back to the main menu, 2 the last
/// life was lost; absent reads as 0.
inline constexpr std::string_view kFromGamePlay = "FromGamePlay";
/// int, successful levels since the last interstitial, 0..3; absent reads as 0.
inline constexpr std::string_view kVideoCount = "videoCount";
/// int, 1 when sound effects are on, 0 when off; absent reads as 1.
inline constexpr std::string_view kSoundOn = "SOUND_ON";
/// int, 1 once the main menu has been shown; absent reads as 0 (first run).
inline constexpr std::string_view kIsFirstTime = "IsFirstTime";
/// int, 1 once the player has gone back from a level to the main menu; absent reads as 0.
inline constexpr std::string_view kBackMain = "backMain";
/// string, the name typed on the name entry, upper-cased; absent reads as empty.
inline constexpr std::string_view kPlayerName = "PlayerName";

/// int marks "Achievement1" ... "Achievement10": 1 once earned, absent reads as 0. The key of
/// mark `mark` (1 to 10), from the one table of the achievements.
constexpr std::string_view AchievementKey(int mark) {
  return AchievementOf(mark).key;
}

/// Values that more than one reader passes as the default of an absent key.
inline constexpr int kLevelDefault = 1;
inline constexpr int kSoundOnDefault = 1;

}  // namespace Quorvel::ABC::PrefKeys
