#pragma once

#include <glm/vec3.hpp>

#include "base/scene_helper.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
class SpriteRenderer;
class Text;
class Collider2D;
}  // namespace engine

namespace Quorvel::ABC {

class GameManager;

/// One pin: the same pooled copy serves as a numbered pin waiting below the circle, the pin in
/// flight and a pin stuck in the rim. It resets its look whenever it comes into use, shows or
/// hides its number and line, keeps its own size under a scaled parent, and turns any contact
/// with another pin ("Dot" in the name) into the failure of the attempt.
///
/// The reset runs when the pin is enabled and again at its first update. For a fresh copy the
/// first update comes in the frame after it was placed, so the second reset hides the line and
/// turns off the collider of a rim pin; the 0.01 s real-time call of ActivateLine runs after
/// it in that same frame and turns both back on.
class DotManager : public SceneHelper {
 public:
  /// Given to the collider's trigger flag at every reset.
  bool isTrigger = true;
  /// The pin's line, a child object with a sprite renderer.
  engine::Ref<engine::SceneObject> line;
  engine::Ref<engine::SpriteRenderer> DotSprite;
  engine::Ref<engine::Text> textNum;

  /// Local scale 1/s with s the parent's local x scale (1 without a parent), so the pin keeps
  /// its size under a scaled parent.
  void SetScale();
  void SetLineScale(float width);
  void ActivateNum(bool activate);
  void SetNum(int num);
  /// Shows the line and enables the collider now, and once more 0.01 s of real time later.
  void ActivateLine();
  void DesactivateLine();

 protected:
  void OnEnable() override { Reset(); }
  void OnStart() override { Reset(); }
  void OnCollisionEnter(engine::SceneObject& other) override { GameOverLogic(other); }
  void OnCollisionStay(engine::SceneObject& other) override { GameOverLogic(other); }
  void OnTriggerEnter(engine::SceneObject& other) override { GameOverLogic(other); }
  void OnTriggerStay(engine::SceneObject& other) override { GameOverLogic(other); }

 private:
  GameManager* gameManager();
  engine::Collider2D& collider() const;
  void Reset();
  void GameOverLogic(engine::SceneObject& other);

  engine::Ref<GameManager> _gameManager;
  glm::vec3 defaultLineScale{500.f, 6.f, 1.f};
};

}  // namespace Quorvel::ABC
