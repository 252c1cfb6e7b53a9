/*
 * Turns each game event into reads and writes of integer or string keys in the engine's preference
 * store. No progress is held here, so separate views of one store see each other's writes at once.
 * Outcomes are handed on through stored flags: a lost life or a return to the menu leaves a value
 * that the menu's next play consumes, and completed levels build up a count that the interstitial
 * check resets. Most moves stay in memory until a later save, such as the one made when a level
 * starts.
 */
#include "save/progress.h"

#include "engine/core/engine.h"
#include "engine/core/saturating.h"
#include "engine/prefs/pref_store.h"
#include "save/achievements.h"
#include "save/pref_keys.h"

namespace Quorvel::ABC {

namespace keys = PrefKeys;

Progress Progress::Of(engine::Engine& engine) {
  return Progress(engine.prefs());
}

// ---- Reads --------------------------------------------------------------------------------

int Progress::lives() const {
  return store_.GetInt(keys::kLife);
}

int Progress::levelReached() const {
  return store_.GetInt(keys::kLevel, keys::kLevelDefault);
}

int Progress::levelPlayed() const {
  return store_.GetInt(keys::kLevelPlayed, keys::kLevelDefault);
}

int Progress::levelCount() const {
  return store_.GetInt(keys::kLevelCount);
}

bool Progress::earned(int mark) const {
  return store_.GetInt(keys::AchievementKey(mark)) >= 1;
}

// ---- The splash and the main menu ---------------------------------------------------------

void Progress::FirstRun() {
  // "IsFirstTime" itself is the menu's to write.
  if (store_.GetInt(keys::kIsFirstTime) > 0) return;
  store_.SetInt(keys::kLife, kStartLives);
  store_.SetInt(keys::kVideoCount, 0);
  store_.SetInt(keys::kBackMain, 0);
}

void Progress::MenuShown() {
  store_.SetInt(keys::kIsFirstTime, 1);
}

void Progress::PlayFromMenu() {
  const int from = store_.GetInt(keys::kFromGamePlay);
  // Zeroing the flag below makes this a one-time exchange: a second play finds 0 and leaves the
  // lives alone.
  if (from != 1 && from != 2) return;
  store_.SetInt(keys::kLife, kReturnLives);
  store_.SetInt(keys::kFromGamePlay, 0);
}

void Progress::RestartAll() {
  // In memory, with no save between the steps: the store's file only ever changes by a whole
  // atomic save, so it holds the old keys or these, never a part of the way.
  store_.DeleteAll();
  // Needed after the wipe, because an absent life count reads as 0, not 3.
  store_.SetInt(keys::kLife, kStartLives);
  store_.SetInt(keys::kVideoCount, 0);
  store_.SetInt(keys::kBackMain, 0);
}

void Progress::NameEntered(std::string_view name) {
  store_.SetString(keys::kPlayerName, name);
}

// ---- Levels -------------------------------------------------------------------------------

void Progress::OpenLevelKeys() {
  if (!store_.HasKey(keys::kLevelPlayed)) store_.SetInt(keys::kLevelPlayed, keys::kLevelDefault);
  if (!store_.HasKey(keys::kLevel)) store_.SetInt(keys::kLevel, keys::kLevelDefault);
  store_.Save();
}

void Progress::KeepLevelKeysPositive() {
  for (std::string_view key : {keys::kLevel, keys::kLevelPlayed}) {
    if (!store_.HasKey(key)) store_.SetInt(key, keys::kLevelDefault);
    // Zero and negative values are replaced too: a saved -4 becomes 1, while 7 stays.
    if (store_.GetInt(key) <= 0) store_.SetInt(key, keys::kLevelDefault);
  }
}

void Progress::CapLevelPlayed(int lastLevel) {
  if (levelPlayed() > lastLevel) store_.SetInt(keys::kLevelPlayed, lastLevel);
}

void Progress::ShowLevel(int level) {
  store_.SetInt(keys::kLevelCount, level);
}

void Progress::StartLevel(int level) {
  // Replaying level 5 with level 12 reached keeps 12 here, and only the level played becomes 5.
  if (levelReached() < level) store_.SetInt(keys::kLevel, level);
  store_.SetInt(keys::kLevelPlayed, level);
  store_.Save();
}

// ---- Outcomes -----------------------------------------------------------------------------

void Progress::LevelCompleted() {
  const int videos = store_.GetInt(keys::kVideoCount);
  // The stop at 3 matters because InterstitialDue tests for exactly 3; a count that ran on to 4
  // would never match.
  if (videos < kLevelsPerInterstitial) store_.SetInt(keys::kVideoCount, videos + 1);
}

int Progress::EarnLevelMark(int count) {
  for (const Achievement& a : kAchievements)
    if (a.levelCount != kByFirstContinue && a.levelCount == count) store_.SetInt(a.key, 1);
  return count;
}

bool Progress::InterstitialDue() {
  if (store_.GetInt(keys::kVideoCount) != kLevelsPerInterstitial) return false;
  store_.SetInt(keys::kVideoCount, 0);
  return true;
}

bool Progress::FailedAttempt() {
  const int before = lives();
  // The stored count has no lower bound; it saturates rather than wrapping at the int range.
  store_.SetInt(keys::kLife, engine::SaturatingSub(before, 1));
  // Judged on the count before the loss: 3 stores 2 and gives false, 1 stores 0 and gives true.
  return before <= 1;
}

void Progress::LastLifeLost() {
  store_.SetInt(keys::kFromGamePlay, 2);
}

void Progress::RewardedContinue() {
  store_.SetInt(keys::kLife, kContinueLives);
  // Clears the 2 left by LastLifeLost; otherwise the next PlayFromMenu would cut these lives to
  // one.
  store_.SetInt(keys::kFromGamePlay, 0);
  const std::string_view firstContinue = keys::AchievementKey(kFirstContinueMark);
  if (store_.GetInt(firstContinue) == 0) store_.SetInt(firstContinue, 1);
}

void Progress::LeftForMenu() {
  store_.SetInt(keys::kBackMain, 1);
  store_.SetInt(keys::kFromGamePlay, 1);
}

}  // namespace Quorvel::ABC
