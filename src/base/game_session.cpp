#include "base/game_session.h"

#include "base/object_pooling_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "save/progress.h"

namespace Quorvel::ABC {

GameSession::GameSession() = default;
GameSession::~GameSession() = default;

GameSession& GameSession::Of(engine::Engine& engine) {
  if (auto* session = engine.GetSystem<GameSession>()) return *session;
  engine.AddSystem(std::make_unique<GameSession>());
  // Found once here, so that the engine remembers it: every later ask only reads, and other
  // threads may ask for the pool registry (pools()) once the session is made.
  return *engine.GetSystem<GameSession>();
}

// ---- The level in play ----------------------------------------------------------------------

void GameSession::PlayLevel(int level) {
  ShowLevel(level);
  Progress::Of(*engine_).StartLevel(level);
  CreateGame.RaiseIfSubscribed(level);
}

void GameSession::ShowLevel(int level) {
  level_ = level;
  Progress::Of(*engine_).ShowLevel(level);
}

int GameSession::lives() const {
  return Progress::Of(*engine_).lives();
}

// ---- The attempt --------------------------------------------------------------------------

void GameSession::SuccessStarted() {
  attempt_ = Attempt::Won;
  OnSuccessStart.RaiseIfSubscribed();
}

void GameSession::SuccessCompleted() {
  OnSuccessComplete.RaiseIfSubscribed();
}

void GameSession::FailStarted() {
  attempt_ = Attempt::Lost;
  OnFailStart.RaiseIfSubscribed();
}

void GameSession::FailCompleted() {
  OnFailComplete.RaiseIfSubscribed();
}

// ---- The intro ----------------------------------------------------------------------------

void GameSession::IntroMade(engine::SceneObject& intro) {
  intro_ = &intro;
}

bool GameSession::introShowing() const {
  return !intro_ || intro_->activeInHierarchy();
}

// ---- Kept across scene loads ----------------------------------------------------------------

ObjectPoolingManager& GameSession::pools() {
  if (ObjectPoolingManager* existing = pools_.load(std::memory_order_acquire)) return *existing;
  std::lock_guard<std::mutex> lock(poolsLock_);
  if (pools_.load(std::memory_order_relaxed) == nullptr) {
    poolsOwner_ = std::make_unique<ObjectPoolingManager>(ObjectPoolingManager::Key{});
    pools_.store(poolsOwner_.get(), std::memory_order_release);
  }
  return *pools_.load(std::memory_order_relaxed);
}

}  // namespace Quorvel::ABC
