#pragma once

#include <string_view>

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace Quorvel::ABC {

/// The game's saved progress: each way the game changes what it keeps between runs, named
/// once, over the preference store. The keys, their values and their defaults are those of
/// save/pref_keys.h; the components keep deciding when a move happens (a routine's end, a
/// landing, a frame), and call the move at that moment.
///
/// A non-owning view of one store: it is made where it is used (`Progress::Of(engine())`) and
/// never kept, since the engine may be given another store between frames. Every move writes
/// to memory only, except where it says it saves; the file changes only by a whole save.
class Progress {
 public:
  explicit Progress(engine::PrefStore& store) : store_(store) {}
  static Progress Of(engine::Engine& engine);

  // ---- Reads --------------------------------------------------------------------------------
  /// "Life": lives left (absent reads 0).
  int lives() const;
  /// "LEVEL": the highest level opened (absent reads 1).
  int levelReached() const;
  /// "LEVEL_PLAYED": the level most recently started (absent reads 1).
  int levelPlayed() const;
  /// "LevelCount": the number of the level on screen as saved (absent reads 0); the game reads
  /// the level in play from its session, the leaderboard and the board read this.
  int levelCount() const;
  /// Achievement mark `mark` (1 to 10) has been earned.
  bool earned(int mark) const;

  // ---- The splash and the main menu ---------------------------------------------------------
  /// The splash's end: while the menu has never been shown ("IsFirstTime" 0 or less), three
  /// lives, "videoCount" 0 and "backMain" 0. Otherwise nothing.
  void FirstRun();
  /// The menu is enabled: "IsFirstTime" = 1, so that FirstRun happens once.
  void MenuShown();
  /// The menu's play: after a level was left or lost ("FromGamePlay" 1 or 2), one life and
  /// "FromGamePlay" 0, whatever the lives were; otherwise nothing.
  void PlayFromMenu();
  /// The menu's restart: every key deleted, then three lives, "videoCount" 0, "backMain" 0.
  void RestartAll();
  /// The name entry's Done: "PlayerName" = `name`.
  void NameEntered(std::string_view name);

  // ---- Levels -------------------------------------------------------------------------------
  /// The game scene's canvas is created: "LEVEL_PLAYED" and "LEVEL" 1 where missing; saves.
  void OpenLevelKeys();
  /// The level controller is created: "LEVEL" and "LEVEL_PLAYED" 1 where missing or not
  /// above 0.
  void KeepLevelKeysPositive();
  /// The level table is created: "LEVEL_PLAYED" lowered to `lastLevel` when above it.
  void CapLevelPlayed(int lastLevel);
  /// The texts of `level` are set up: "LevelCount" = `level`.
  void ShowLevel(int level);
  /// `level` starts: "LEVEL" raised to it (never lowered), "LEVEL_PLAYED" = it; saves.
  void StartLevel(int level);

  // ---- Outcomes -----------------------------------------------------------------------------
  /// The last pin of a level has landed: one more toward the next interstitial ("videoCount"
  /// + 1 while it is 2 or less, so that it stops at 3).
  void LevelCompleted();
  /// The level on screen, `levelCount`, is completed: the mark of that count is earned (1,
  /// whatever it held), when one is. Returns `levelCount`.
  int EarnLevelMark(int levelCount);
  /// The every-frame check: with "videoCount" at 3 it is 0 again and an interstitial is due
  /// (true), whether or not one is ready.
  bool InterstitialDue();
  /// A failed attempt: one life less (saturating, no lower bound). True when it was the last
  /// one (1 or less before), for which the caller then calls LastLifeLost.
  bool FailedAttempt();
  /// The last life is lost: "FromGamePlay" = 2, for the menu's one-life rule.
  void LastLifeLost();
  /// The rewarded continue: two lives, "FromGamePlay" 0, and the first continue's mark when it
  /// is not yet earned.
  void RewardedContinue();
  /// Back to the menu from the game-over panel: "backMain" = 1 and "FromGamePlay" = 1. The
  /// final panel's and the exit menu's ways back record nothing.
  void LeftForMenu();

  /// Lives of a first run and of a restart.
  static constexpr int kStartLives = 3;
  /// Lives after a rewarded continue (not the 3 of a first run).
  static constexpr int kContinueLives = 2;
  /// Lives of the menu's play after a level was left or lost.
  static constexpr int kReturnLives = 1;
  /// Completed levels per interstitial.
  static constexpr int kLevelsPerInterstitial = 3;

 private:
  engine::PrefStore& store_;
};

}  // namespace Quorvel::ABC
