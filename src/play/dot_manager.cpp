/*
 * Switches a pin between its resting and its rim state. Reset turns line and collider off and
 * restores colours and scale, ActivateLine turns both on, and all four contact handlers end in
 * GameOverLogic, which passes the failure to GameManager.
 */
#include "play/dot_manager.h"

#include <string>

#include "base/constant.h"
#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/text.h"
#include "play/game_manager.h"

namespace Quorvel::ABC {

GameManager* DotManager::gameManager() {
  if (!_gameManager) _gameManager = engine().FindFirst<GameManager>();
  return _gameManager.get();
}

engine::Collider2D& DotManager::collider() const {
  return engine::Required(GetComponent<engine::Collider2D>());
}

void DotManager::SetScale() {
  engine::Transform* parent = transform().parent();
  // The parent's x scale stands for all three axes and must not be 0; under a parent of scale 2
  // the pin gets 0.5.
  const float s = parent ? parent->localScale().x : 1.f;
  transform().SetLocalScale(glm::vec3(1.f / s));
}

void DotManager::SetLineScale(float width) {
  line->transform().SetLocalScale({defaultLineScale.x, width, 1.f});
}

void DotManager::ActivateNum(bool activate) {
  textNum->object().SetActive(activate);
}

void DotManager::SetNum(int num) {
  textNum->SetText(std::to_string(num));
}

void DotManager::ActivateLine() {
  SetScale();
  collider().set_enabled(true);
  line->SetActive(true);
  // The pin may be gone when the delayed call runs, so the call holds a Ref and tests it.
  engine::Ref<DotManager> self = this;
  engine::TweenEngine::Of(engine()).DelayedCall(
      0.01f,
      [self] {
        if (!self) return;
        self->collider().set_enabled(true);
        self->line->SetActive(true);
      },
      /*realTime=*/true);
}

void DotManager::DesactivateLine() {
  line->SetActive(false);
}

void DotManager::Reset() {
  if (line) {
    line->SetActive(false);
    if (auto* sprite = line->GetComponent<engine::SpriteRenderer>())
      sprite->SetColor(constant()->DotColor);
  }
  DotSprite->SetColor(constant()->DotColor);
  engine::Collider2D& c = collider();
  c.set_enabled(false);
  c.isTrigger = isTrigger;
  StopAllRoutines();
  if (!GetComponent<engine::Rigidbody2D>()) object().AddComponent<engine::Rigidbody2D>();
  SetScale();
  // Undoes a line width that a pulse of the rim left behind when it was stopped midway.
  line->transform().SetLocalScale(defaultLineScale);
  DesactivateLine();
}

void DotManager::GameOverLogic(engine::SceneObject& other) {
  GameManager* gm = gameManager();
  // Stay events repeat the same contact; once the attempt is over they end here.
  if (!gm || gm->isGameOver) return;
  if (other.name().find("Dot") == std::string::npos) return;
  collider().set_enabled(false);
  if (auto* otherCollider = other.GetComponent<engine::Collider2D>())
    otherCollider->set_enabled(false);
  gm->AnimationCameraGameOver();
}

}  // namespace Quorvel::ABC
