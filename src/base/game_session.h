#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "base/game_events.h"
#include "engine/core/engine_system.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

class MusicPlayer;  // audio/music_player.h: this floor knows it by name only

namespace Quorvel::ABC {

class ObjectPoolingManager;

/// One running game: what the game keeps per engine rather than per scene. It is made the
/// first time anything asks for it (`GameSession::Of(engine())`) and lives as long as its
/// engine, across scene loads, so engines that play at the same time (threads of one process)
/// share nothing of the game.
///
/// It holds the game's events (GameEvents, as members), the running state that the play and
/// menu code read directly (the level in play, the lives, the outcome of the attempt, whether
/// the intro shows), and what outlives a scene (the pool registry, the kept music). The saved
/// part of that state goes through Progress: the session writes the store's keys exactly when
/// and as the game always has, and reads them back only where a level is started from them.
class GameSession : public engine::EngineSystem, public GameEvents {
 public:
  /// Where the current attempt stands.
  enum class Attempt { None, InPlay, Won, Lost };

  GameSession();
  ~GameSession() override;
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// The engine's session, made on first use, on the engine's main thread; once it is made,
  /// any thread may ask for it.
  static GameSession& Of(engine::Engine& engine);

  // ---- The level in play ----------------------------------------------------------------------
  /// The level on screen: the one last started in this engine, 0 before any.
  int level() const { return level_; }
  /// Starts `level`: the session holds it, the store gets its keys ("LevelCount", then
  /// "LEVEL" and "LEVEL_PLAYED", saved; Progress::ShowLevel and StartLevel), and CreateGame is
  /// raised with it, in which the level controller builds it.
  void PlayLevel(int level);
  /// Only the number on screen changes ("LevelCount" with it), as after an edit of the store:
  /// for tests and the level on the label, no build.
  void ShowLevel(int level);
  /// Lives left, as saved ("Life").
  int lives() const;

  // ---- The attempt --------------------------------------------------------------------------
  Attempt attempt() const { return attempt_; }
  /// The level controller's moves, each announcing itself through its event.
  void AttemptInPlay() { attempt_ = Attempt::InPlay; }
  void SuccessStarted();
  void SuccessCompleted();
  void FailStarted();
  void FailCompleted();

  // ---- The intro ----------------------------------------------------------------------------
  /// The intro screen's object, told once it is made (it is made only while active).
  void IntroMade(engine::SceneObject& intro);
  /// The intro screen is showing, or none was made yet (or it has been destroyed since): taps
  /// are for play only once an intro was made and is now hidden.
  bool introShowing() const;

  // ---- Kept across scene loads ----------------------------------------------------------------
  /// The pool registry of this game, made on first use (the lock and the second test under it
  /// guard that making; every other use is the main thread's).
  ObjectPoolingManager& pools();
  /// MusicPlayer's `instance`: the music kept across scene loads, or nothing.
  engine::Ref<::MusicPlayer> keptMusic;

 protected:
  void Added(engine::Engine& engine) override { engine_ = &engine; }

 private:
  engine::Engine* engine_ = nullptr;
  int level_ = 0;
  Attempt attempt_ = Attempt::None;
  engine::Ref<engine::SceneObject> intro_;
  std::atomic<ObjectPoolingManager*> pools_{nullptr};
  std::unique_ptr<ObjectPoolingManager> poolsOwner_;
  std::mutex poolsLock_;
};

}  // namespace Quorvel::ABC
