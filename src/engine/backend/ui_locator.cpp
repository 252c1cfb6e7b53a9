/*
 * Turns an object's name into a tap point, trying a freshly built UI tree first and the sprite
 * second, so an object with both is answered by its UI rectangle.
 */
#include "engine/backend/ui_locator.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_tree.h"

namespace engine {

std::optional<glm::vec2> LocateUIObject(Engine& engine, std::string_view name) {
  SceneObject* o = engine.Find(name);
  if (!o) return std::nullopt;
  Camera* camera = Camera::main(engine);
  UITree tree;
  // Without a main camera the tree is still built; only the sprite fallback is lost.
  tree.Build(engine, camera ? std::optional(camera->worldToGame()) : std::nullopt);
  if (const UITree::Node* n = tree.Find(*o)) return n->toGame(n->rect.center());
  if (auto* sprite = o->GetComponent<SpriteRenderer>(); sprite && camera)
    return camera->WorldToScreenPoint(sprite->bounds().center);
  return std::nullopt;
}

}  // namespace engine
