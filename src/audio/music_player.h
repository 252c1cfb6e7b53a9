#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
}

/// Keeps the first music object alive across scene loads; every later one removes itself.
class MusicPlayer : public engine::Component {
 protected:
  void OnCreate() override;

 private:
  /// The kept MusicPlayer of `engine`'s game, or nothing: one per running game (the engine's
  /// GameSession holds it), a handle, so it tests false once its engine has destroyed it.
  static engine::Ref<MusicPlayer> instance(engine::Engine& engine);
};
