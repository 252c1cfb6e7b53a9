#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

class Engine;

/// The centre, in game pixels (origin bottom left, y up: where a tap would go), of the first
/// active object with this name: a UI object's rectangle, or a sprite's bounds through the main
/// camera. Nothing when no active object has that name or it is neither.
/// It sees both the UI tree and the sprites, so it lives above ui/ and render/.
std::optional<glm::vec2> LocateUIObject(Engine& engine, std::string_view name);

}  // namespace engine
