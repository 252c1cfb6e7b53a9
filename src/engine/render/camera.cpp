/*
 * Maps between world units and game pixels for a view centred on the camera's position, and finds
 * the camera to view through. The mappings share pixelsPerUnit and the screen's centre, so a
 * change to one must be made in the others. The transform's rotation plays no part.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/fast_cast.h"
#include "engine/core/transform.h"

namespace engine {

float Camera::aspect() const {
  const Screen& s = engine().screen();
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.f;
}

float Camera::pixelsPerUnit() const {
  if (orthographicSize <= 0.f) return 0.f;
  // A screen 600 pixels high with orthographicSize 5 shows 10 units, so 60 pixels each.
  return static_cast<float>(engine().screen().height) / (2.f * orthographicSize);
}

glm::vec2 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const Screen& s = engine().screen();
  const glm::vec3 eye = transform().position();
  const float ppu = pixelsPerUnit();
  return {static_cast<float>(s.width) * 0.5f + (world.x - eye.x) * ppu,
          static_cast<float>(s.height) * 0.5f + (world.y - eye.y) * ppu};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec2 screen) const {
  const Screen& s = engine().screen();
  const glm::vec3 eye = transform().position();
  const float ppu = pixelsPerUnit();
  // A zero scale has no inverse; the camera's own x and y stand in, which avoids dividing by zero.
  if (ppu <= 0.f) return {eye.x, eye.y, 0.f};
  return {eye.x + (screen.x - static_cast<float>(s.width) * 0.5f) / ppu,
          eye.y + (screen.y - static_cast<float>(s.height) * 0.5f) / ppu, 0.f};
}

Affine2 Camera::worldToGame() const {
  const Screen& s = engine().screen();
  const glm::vec2 screen{static_cast<float>(s.width), static_cast<float>(s.height)};
  const glm::vec3 eye = transform().position();
  // Applied right to left: the eye moves to the origin, units become pixels, then the origin moves
  // to the screen's centre.
  return Affine2::Translate(screen * 0.5f) * Affine2::Scale(glm::vec2{pixelsPerUnit()}) *
         Affine2::Translate({-eye.x, -eye.y});
}

Camera* Camera::main(Engine& engine) {
  for (auto& o : engine.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (auto* cam = FastCast<Camera*>(c.get()); cam && cam->enabled()) return cam;
  }
  return nullptr;
}

std::optional<Affine2> MainCameraWorldToGame(Engine& engine) {
  if (const Camera* camera = Camera::main(engine)) return camera->worldToGame();
  return std::nullopt;
}

}  // namespace engine
