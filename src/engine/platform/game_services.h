#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"

namespace engine {

class Engine;

/// A result that arrives later: called on the main thread with true or false.
using ServicesResult = std::function<void(bool)>;

/// The game-services SDK as the game sees it: sign-in, achievements' progress, scores on
/// leaderboards, and the SDK's own screens for both. The local profile (local_game_services.h)
/// is today's implementation; the platform's table (platform_drivers.h) picks the one a run
/// gets.
///
/// Every result comes later, never inside the call: on the main thread, in phase 1 of a later
/// frame, and only while `owner` (when one is given: the calling component, whose members the
/// handler uses) is alive. Nothing succeeds silently: every call and every result is logged.
///
/// Finding it: `GameServices::Of(engine)` (or `engine.GetSystem<GameServices>()`, nullptr when
/// none is installed).
class GameServices {
 public:
  virtual ~GameServices() = default;

  /// The engine's game services; stops the program with a message when none was installed.
  static GameServices& Of(Engine& engine);

  /// Writes every call to the log in more detail (the SDK's debug logging).
  virtual void SetDebugLog(bool on) = 0;
  /// Makes these services the platform's social service. The other calls work without it.
  virtual void Activate() = 0;
  virtual void Authenticate(ServicesResult done, Ref<Object> owner = {}) = 0;
  virtual bool authenticated() const = 0;
  /// The signed-in player's name; empty when signed out.
  virtual const std::string& userName() const = 0;
  /// Progress of an achievement, in percent (100: reached).
  virtual void ReportProgress(std::string_view achievementId, double percent,
                              ServicesResult done = {}, Ref<Object> owner = {}) = 0;
  virtual void ReportScore(std::int64_t score, std::string_view leaderboardId,
                           ServicesResult done = {}, Ref<Object> owner = {}) = 0;
  /// Opens the leaderboard screen for `leaderboardId`.
  virtual void ShowLeaderboardUI(std::string_view leaderboardId) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void SignOut() = 0;
  /// What these services keep on this machine could not be kept (it was held unread, or a
  /// save of it failed; said in the log when it happened): the run ends with status 1.
  virtual bool keepingFailed() const = 0;
};

}  // namespace engine
