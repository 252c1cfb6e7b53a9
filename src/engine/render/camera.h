#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/geometry/affine2.h"

namespace engine {

class Engine;

/// An orthographic camera looking down the z axis from its transform's position.
/// The view is `2 * orthographicSize` world units high and `aspect()` times that wide; it
/// fills the game area. The background colour fills the game area before anything is drawn.
class Camera : public Component {
 public:
  /// Half the view's height in world units.
  float orthographicSize = 5.f;

  glm::vec4 backgroundColor() const { return background_; }
  void SetBackgroundColor(glm::vec4 rgba) { background_ = rgba; }

  /// Width / height of the game area (engine.screen()).
  float aspect() const;
  /// Game pixels per world unit.
  float pixelsPerUnit() const;

  /// A world point in game pixels (origin at the bottom left of the game area, y up).
  glm::vec2 WorldToScreenPoint(glm::vec3 world) const;
  /// A point of the game area in world coordinates, on the plane z = 0.
  glm::vec3 ScreenToWorldPoint(glm::vec2 screen) const;
  /// The map that WorldToScreenPoint applies (world x, y to game pixels), as one Affine2.
  Affine2 worldToGame() const;

  /// The first camera, in creation order, that is enabled on an active object; nullptr when
  /// there is none.
  static Camera* main(Engine& engine);

 private:
  glm::vec4 background_{0.f, 0.f, 0.f, 1.f};
};

/// The main camera's worldToGame(), or nothing when there is no main camera: the view that
/// world-space canvases are drawn and hit through.
std::optional<Affine2> MainCameraWorldToGame(Engine& engine);

}  // namespace engine
